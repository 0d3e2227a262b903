# The commands of the README, `make run`, `make check` and `make test`, and the benchmarks.
BUILD ?= build
GENERATOR := -G Ninja
CLANG := CC=clang CXX=clang++
FUZZ_SECONDS ?= 20
# Tests run side by side, as many as the machine has processors.
JOBS ?= $(shell nproc)
CTEST := ctest --output-on-failure -j $(JOBS)

.PHONY: run check test build-unit test-unit test-sanitize test-fuzz test-style test-package windows \
    test-windows bench deps clean

run:
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) --target tvrnk
	$(abspath $(BUILD))/tvrnk

# Every check: the tests, the same tests with AddressSanitizer and UndefinedBehaviorSanitizer,
# a bounded fuzzing run, the style checks, the Debian package and the Windows build's tests.
test: deps test-unit test-sanitize test-fuzz test-style test-package test-windows

build-unit:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVRNK_WERROR=ON
	cmake --build $(BUILD)

test-unit: build-unit
	$(CTEST) --test-dir $(BUILD) --timeout 300

# The everyday loop: the program and the tests built once, then the unit and end-to-end tests
# and the layer check. `make test` stays the whole gate.
check: deps test-unit

test-sanitize:
	$(CLANG) cmake -S . -B $(BUILD)-sanitize $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	    -DTVRNK_WERROR=ON -DTVRNK_SANITIZE=address,undefined
	cmake --build $(BUILD)-sanitize
	$(CTEST) --test-dir $(BUILD)-sanitize --timeout 600

test-fuzz:
	$(CLANG) cmake -S . -B $(BUILD)-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTVRNK_FUZZ=ON -DTVRNK_TESTS=OFF
	cmake --build $(BUILD)-fuzz
	scripts/run-fuzzers $(BUILD)-fuzz $(FUZZ_SECONDS)

test-style: test-unit
	scripts/check-style $(BUILD)

test-package: test-unit
	scripts/check-package $(BUILD)

# The Windows console build, cross-compiled with mingw-w64: one static tvrnk.exe and its ZIP
# package. Its tests run under wine: the unit tests; the dialogues beside the program built here
# and on a pseudo-terminal; the package's contents.
windows:
	cmake -S . -B $(BUILD)-windows $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVRNK_WERROR=ON \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake
	cmake --build $(BUILD)-windows
	cd $(BUILD)-windows && cpack -G ZIP >/dev/null && ls tvrnk-*-win64.zip

test-windows: deps windows build-unit
	$(CTEST) --test-dir $(BUILD)-windows --timeout 300
	TVRNK_WINDOWS_BINARY=$(CURDIR)/$(BUILD)-windows/tvrnk.exe $(BUILD)/tests/wine/wine_tests
	scripts/check-package-windows $(BUILD)-windows
	scripts/check-style-windows $(BUILD)-windows

bench: deps
	cmake -S . -B $(BUILD)-bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DTVRNK_BENCH=ON -DTVRNK_TESTS=OFF
	cmake --build $(BUILD)-bench
	$(abspath $(BUILD)-bench)/bench/run_benchmarks

deps:
	@scripts/install-test-deps

clean:
	rm -rf $(BUILD) $(BUILD)-*
