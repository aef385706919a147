# The two commands people need: `make demo` and `make test`.
.PHONY: all deps build asan tsan test test-default test-asan test-tsan demo bench fuzz install package release clean

PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

all: build

deps:
	@tools/install-deps.sh

build/default/build.ninja: | deps
	cmake --preset default >/dev/null

build/asan/build.ninja: | deps
	cmake --preset asan >/dev/null

build/tsan/build.ninja: | deps
	cmake --preset tsan >/dev/null

build: deps build/default/build.ninja
	cmake --build --preset default -j $(JOBS)

asan: deps build/asan/build.ninja
	cmake --build --preset asan -j $(JOBS)

# The library and the tests that run threads, under ThreadSanitizer.
tsan: deps build/tsan/build.ninja
	cmake --build --preset tsan -j $(JOBS)

# A test still running after five minutes (the presets' limit; the slowest takes under one
# minute) is stopped, reported, and run once more.
test-default: build
	ctest --preset default -j $(JOBS) --repeat after-timeout:2

test-asan: asan
	ctest --preset asan -j $(JOBS) --repeat after-timeout:2

test-tsan: tsan
	ctest --preset tsan -j $(JOBS) --repeat after-timeout:2

# The three test builds, then every fuzz target for a minute.
test: test-default test-asan test-tsan
	$(MAKE) fuzz FUZZ_SECONDS=60

demo: build
	@tools/demo.sh build/default

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	tools/bench.sh build/bench

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	tools/fuzz.sh build/fuzz $(or $(FUZZ_SECONDS),300)

install: build
	cmake --install build/default --prefix $(PREFIX)

# A Debian package of the default build: build/default/album_<version>_<architecture>.deb.
package: build
	cd build/default && cpack -G DEB

# What a packager builds: plain Release with GCC and with clang, warning-free; the staged
# install and the Debian package of the GCC build checked.
release: deps
	JOBS=$(JOBS) tools/release-check.sh

clean:
	rm -rf build
