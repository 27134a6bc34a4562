# The two everyday commands: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# In CI every warning is an error.
CMAKE_EXTRA := $(if $(CI),-DVEMRA_WERROR=ON,)

.PHONY: all setup build run test build-sanitize test-sanitize bench package clean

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

test: build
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

bench: build
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf build
