# The two everyday commands: `make run` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# In CI every warning is an error.
CMAKE_EXTRA := $(if $(CI),-DVEMRA_WERROR=ON,)

.PHONY: all setup build run test build-sanitize test-sanitize bench clean

all: build

setup:
	@scripts/setup.sh

build/release/CMakeCache.txt: | setup
	cmake --preset release $(CMAKE_EXTRA)

build: setup build/release/CMakeCache.txt
	cmake --build --preset release -j $(JOBS)

run: build
	cd examples && ../build/release/vemra

test: build
	ctest --preset release -j $(JOBS)

build/sanitize/CMakeCache.txt: | setup
	cmake --preset sanitize $(CMAKE_EXTRA)

build-sanitize: setup build/sanitize/CMakeCache.txt
	cmake --build --preset sanitize -j $(JOBS)

test-sanitize: build-sanitize
	ctest --preset sanitize -j $(JOBS)

bench: build
	@bench/run.sh build/release

clean:
	rm -rf build
