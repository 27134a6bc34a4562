# The two everyday commands: `make run` and `make test`. Every build goes through a
# preset of CMakePresets.json; this file only picks the preset and the package list.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# In CI every warning is an error.
CMAKE_EXTRA := $(if $(CI),-DVEMRA_WERROR=ON,)

.PHONY: all setup build run test build-sanitize test-sanitize bench package clean web web-tests web-run

all: build

# Which of scripts/setup.sh's package lists: `run` needs only what building and running
# need, `web` that and emscripten; everything else also needs the tests' tools.
SETUP_LIST ?= test
setup:
	@scripts/setup.sh $(SETUP_LIST)

build/release/CMakeCache.txt: | setup
	cmake --preset release $(CMAKE_EXTRA)

build: setup build/release/CMakeCache.txt
	cmake --build --preset release -j $(JOBS)

build/run/CMakeCache.txt: | setup
	cmake --preset run $(CMAKE_EXTRA)

run: SETUP_LIST = run
run: setup build/run/CMakeCache.txt
	cmake --build --preset run -j $(JOBS)
	cd examples && ../build/run/vemra

test: build web-tests
	ctest --preset release -j $(JOBS)

build/sanitize/CMakeCache.txt: | setup
	cmake --preset sanitize $(CMAKE_EXTRA)

build-sanitize: setup build/sanitize/CMakeCache.txt
	cmake --build --preset sanitize -j $(JOBS)

test-sanitize: build-sanitize
	ctest --preset sanitize -j $(JOBS)

# The Debian package, build/release/vemra_<version>_<arch>.deb.
package: build
	cmake --build --preset release --target package

bench: build web
	@bench/run.sh build/release

# The web page, built by emscripten into build/web/page.
build/web/CMakeCache.txt: | setup
	cmake --preset web $(CMAKE_EXTRA)

web: SETUP_LIST = web
web: setup build/web/CMakeCache.txt
	cmake --build --preset web -j $(JOBS)

# The page and the reader's tests under node, for `make test`.
web-tests: setup build/web/CMakeCache.txt
	cmake --build --preset web-tests -j $(JOBS)

WEB_PORT ?= 8000
web-run: web
	@echo "vemra on http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C ends the server)"
	python3 -m http.server --bind 127.0.0.1 --directory build/web/page $(WEB_PORT)

clean:
	rm -rf build
