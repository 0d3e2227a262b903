# The two commands of the README, `make run` and `make test`, and the benchmarks.
BUILD ?= build
GENERATOR := -G Ninja
CLANG := CC=clang CXX=clang++
FUZZ_SECONDS ?= 20

# The build folder's options, the same for `make run` and `make test`, so that either builds on
# what the other built; `make run` configures it with the tests off, so that it needs none of the
# tests' packages, and `make test` turns them on, which rebuilds nothing of the program.
BUILD_OPTIONS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVRNK_WERROR=ON
RUN_OPTIONS := $(BUILD_OPTIONS) -DTVRNK_TESTS=OFF

.PHONY: run test build-unit test-unit test-fresh test-sanitize test-fuzz test-style test-package \
    windows test-windows bench deps build-deps clean

run: build-deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) $(GENERATOR) $(RUN_OPTIONS)
	cmake --build $(BUILD) --target tvrnk
	$(abspath $(BUILD))/tvrnk

# Every check: the tests, the program built without the tests' packages, the same tests with
# AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzzing run, the style checks, the
# Debian package and the Windows build's tests.
test: deps test-unit test-fresh test-sanitize test-fuzz test-style test-package test-windows

build-unit:
	cmake -S . -B $(BUILD) $(GENERATOR) $(BUILD_OPTIONS) -DTVRNK_TESTS=ON
	cmake --build $(BUILD)

test-unit: build-unit
	ctest --test-dir $(BUILD) --output-on-failure --timeout 300 -j 4

# What `make run` configures and builds, in a scratch folder where no test package can be found.
test-fresh:
	scripts/check-fresh-build $(GENERATOR) $(RUN_OPTIONS)

test-sanitize:
	$(CLANG) cmake -S . -B $(BUILD)-sanitize $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	    -DTVRNK_WERROR=ON -DTVRNK_SANITIZE=address,undefined
	cmake --build $(BUILD)-sanitize
	ctest --test-dir $(BUILD)-sanitize --output-on-failure --timeout 600 -j 4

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
	ctest --test-dir $(BUILD)-windows --output-on-failure --timeout 300 -j 4
	TVRNK_WINDOWS_BINARY=$(CURDIR)/$(BUILD)-windows/tvrnk.exe $(BUILD)/tests/wine/wine_tests
	scripts/check-package-windows $(BUILD)-windows
	scripts/check-style-windows $(BUILD)-windows

# The Windows build's program is measured under wine beside the one built here.
bench: deps windows
	cmake -S . -B $(BUILD)-bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DTVRNK_BENCH=ON -DTVRNK_TESTS=OFF
	cmake --build $(BUILD)-bench
	TVRNK_WINDOWS_BINARY=$(CURDIR)/$(BUILD)-windows/tvrnk.exe $(abspath $(BUILD)-bench)/bench/run_benchmarks

deps:
	@scripts/install-test-deps

# The build's own tools, for `make run`: installed as root, else named with the command to run.
build-deps:
	@scripts/install-build-deps

clean:
	rm -rf $(BUILD) $(BUILD)-*
