# The two everyday commands: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# In CI every warning is an error.
CMAKE_EXTRA := $(if $(CI),-DVEMRA_WERROR=ON,)

.PHONY: all setup build run test build-sanitize test-sanitize bench package clean web web-run

all: build

# Which of scripts/setup.sh's package lists: `run` needs only what building and running
# need, and builds in its own folder without tests or benchmarks; everything else also
# needs the tests' tools.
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

test: build web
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

# The web page, built by emscripten into build/web; its glyph table comes from the native
# build. Debian's emscripten needs NODE_PATH to find its acorn.
WEB_ENV := NODE_PATH=/usr/share/nodejs
web: build
	$(WEB_ENV) emcmake cmake -S src/platform/hosts/web -B build/web-cmake $(CMAKE_EXTRA) \
	  -DVEMRA_FONT_CPP=$(CURDIR)/build/release/generated/font_table.cpp -DVEMRA_WEB_OUT=$(CURDIR)/build/web
	$(WEB_ENV) cmake --build build/web-cmake -j $(JOBS)

WEB_PORT ?= 8000
web-run: web
	@echo "vemra on http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C ends the server)"
	python3 -m http.server --bind 127.0.0.1 --directory build/web $(WEB_PORT)

clean:
	rm -rf build
