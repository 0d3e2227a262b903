# The commands of the README, `make run`, `make check` and `make test`, and the benchmarks.
BUILD ?= build
GENERATOR := -G Ninja
CLANG := CC=clang CXX=clang++
FUZZ_SECONDS ?= 20
# Tests run side by side, as many as the machine has processors.
JOBS ?= $(shell nproc)
CTEST := ctest --output-on-failure -j $(JOBS)

# The build folder's options, the same for `make run` and `make test`, so that either builds on
# what the other built; `make run` configures it with the tests off, so that it needs none of the
# tests' packages, and `make test` turns them on, which rebuilds nothing of the program.
BUILD_OPTIONS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVRNK_WERROR=ON
RUN_OPTIONS := $(BUILD_OPTIONS) -DTVRNK_TESTS=OFF

.PHONY: run check test build-unit test-unit test-fresh test-sanitize build-fuzz test-fuzz test-style test-package \
    deb rpm test-rpm test-terminals windows test-windows bench deps build-deps clean

run: build-deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) $(GENERATOR) $(RUN_OPTIONS)
	cmake --build $(BUILD) --target tvrnk
	$(abspath $(BUILD))/tvrnk

# Every check: the tests, the program built without the tests' packages, the same tests with
# AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzzing run, the style checks, the
# Debian and RPM packages, the Windows builds' tests, the ARM builds' tests and the real
# terminals.
test: deps test-unit test-fresh test-sanitize test-fuzz test-style test-package test-rpm \
    test-windows test-windows32 test-arm test-terminals

build-unit:
	cmake -S . -B $(BUILD) $(GENERATOR) $(BUILD_OPTIONS) -DTVRNK_TESTS=ON
	cmake --build $(BUILD)

test-unit: build-unit
	$(CTEST) --test-dir $(BUILD) --timeout 300

# The everyday loop: the program and the tests built once, then the unit and end-to-end tests
# and the layer check. `make test` stays the whole gate.
check: deps test-unit

# What `make run` configures and builds, in a scratch folder where no test package can be found.
test-fresh:
	scripts/check-fresh-build $(GENERATOR) $(RUN_OPTIONS)

test-sanitize:
	$(CLANG) cmake -S . -B $(BUILD)-sanitize $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	    -DTVRNK_WERROR=ON -DTVRNK_SANITIZE=address,undefined
	cmake --build $(BUILD)-sanitize
	$(CTEST) --test-dir $(BUILD)-sanitize --timeout 600

build-fuzz:
	$(CLANG) cmake -S . -B $(BUILD)-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTVRNK_FUZZ=ON -DTVRNK_TESTS=OFF
	cmake --build $(BUILD)-fuzz

test-fuzz: build-fuzz
	scripts/run-fuzzers $(BUILD)-fuzz $(FUZZ_SECONDS)

# The program in real terminal emulators on virtual X displays, keys typed by xdotool: the cursor
# shows at the name question, nothing stray before the next prompt, the cursor as before after
# the end; in each terminal's default theme and a second one.
test-terminals: build-unit
	@scripts/install-terminal-deps
	scripts/check-terminals $(BUILD)/tvrnk

test-style: test-unit
	scripts/check-style $(BUILD)

# The packages, built from the committed source as the distributions build them: the Debian
# source package and this machine's binary packages in build-deb/, the RPMs in build-rpm/ (with
# BUILD=build).
DEBS := $(BUILD)-deb
RPMS := $(BUILD)-rpm
DEB_VERSION = $(shell dpkg-parsechangelog -l debian/changelog -S Version)
DEB_ARCH = $(shell dpkg --print-architecture)

deb:
	scripts/build-deb $(DEBS)

rpm:
	scripts/build-rpm $(RPMS)

# The Debian package: lintian on the .changes, blhc on the build log, hardening-check and the
# packaged program; built again elsewhere and compared byte for byte; built with DEB_BUILD_OPTIONS
# noopt, nostrip, nocheck and parallel=2, each seen honoured; its autopkgtests on the installed
# program in a bookworm chroot. The RPM: rpmlint, its Requires, %check and the program.
test-package: deps deb
	scripts/check-package $(DEBS)/tvrnk_$(DEB_VERSION)_$(DEB_ARCH).changes
	scripts/check-reproducible $(DEBS)
	scripts/check-build-options $(DEBS)
	scripts/run-autopkgtest $(DEBS)

test-rpm: deps rpm
	scripts/check-rpm $(RPMS)

# The Windows console build, cross-compiled with mingw-w64: one static tvrnk.exe and its ZIP
# package. Its tests run under wine: the unit tests; the dialogues beside the program built here
# and on a pseudo-terminal; the package's contents.
windows:
	@scripts/install-tools windows
	cmake -S . -B $(BUILD)-windows $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVRNK_WERROR=ON \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake
	cmake --build $(BUILD)-windows
	cd $(BUILD)-windows && cpack -G ZIP >/dev/null && ls tvrnk-*-win64.zip

# The tests under wine share one wine session, kept alive from the first to the last and ended
# then (scripts/wine-session).
test-windows: deps windows build-unit
	scripts/wine-session $(BUILD)-windows/tvrnk.exe $(MAKE) --no-print-directory wine-tests-windows

wine-tests-windows:
	$(CTEST) --test-dir $(BUILD)-windows --timeout 300
	TVRNK_WINDOWS_BINARY=$(CURDIR)/$(BUILD)-windows/tvrnk.exe $(BUILD)/tests/wine/wine_tests
	scripts/check-package-windows $(BUILD)-windows
	scripts/check-style-windows $(BUILD)-windows

# The 32-bit Windows console build, for the Windows that still runs DOS programs: the same
# program and ZIP package, built with the i686 compilers and tested under 32-bit wine.
# It and the ARM builds are optimised as the others (-O2) but have no debug information: their
# packages leave it out anyway, and it would take the compilers longer than the code itself.
CROSS_BUILD_TYPE := -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"

windows32:
	@scripts/install-tools windows32
	cmake -S . -B $(BUILD)-windows32 $(GENERATOR) $(CROSS_BUILD_TYPE) \
	    -DTVRNK_WERROR=ON -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-i686.cmake
	cmake --build $(BUILD)-windows32
	cd $(BUILD)-windows32 && cpack -G ZIP >/dev/null && ls tvrnk-*-win32.zip

test-windows32: deps windows32 build-unit
	scripts/wine-session $(BUILD)-windows32/tvrnk.exe $(MAKE) --no-print-directory wine-tests-windows32

wine-tests-windows32:
	$(CTEST) --test-dir $(BUILD)-windows32 --timeout 300
	TVRNK_WINDOWS_BINARY=$(CURDIR)/$(BUILD)-windows32/tvrnk.exe $(BUILD)/tests/wine/wine_tests
	scripts/check-package-windows $(BUILD)-windows32

# Linux on ARM boards: the arm64 and the armhf Debian packages, cross-built from the same source
# by dpkg-buildpackage -a into build-deb/. Their tests run under qemu-user: the unit tests of the
# project's own cross build (build-arm64/, build-armhf/, with the cross compilers' toolchain
# files); the dialogues of the packaged program beside the program built here and on a
# pseudo-terminal; the package's checks.
ARM_ARCHS := arm64 armhf
arm_triple_arm64 := aarch64-linux-gnu
arm_triple_armhf := arm-linux-gnueabihf
arm_qemu_arm64 := qemu-aarch64
arm_qemu_armhf := qemu-arm
arm_emulator = $(shell command -v $(arm_qemu_$*)) -L /usr/$(arm_triple_$*)

.PHONY: windows32 test-windows32 wine-tests-windows wine-tests-windows32 arm arm-tools bench-tools test-arm $(ARM_ARCHS:%=arm-%) $(ARM_ARCHS:%=test-arm-%)

# Each of `make windows`, `windows32`, `arm` and `bench` checks its own tools first: as root it
# installs what is missing, otherwise it names the apt-get command and stops.
arm-tools:
	@scripts/install-tools arm

bench-tools:
	@scripts/install-tools bench

arm: $(ARM_ARCHS:%=arm-%)

$(ARM_ARCHS:%=arm-%): arm-%: arm-tools
	scripts/build-deb -a $* $(DEBS)

test-arm: $(ARM_ARCHS:%=test-arm-%)

$(ARM_ARCHS:%=test-arm-%): test-arm-%: deps arm-% build-unit
	cmake -S . -B $(BUILD)-$* $(GENERATOR) $(CROSS_BUILD_TYPE) -DTVRNK_WERROR=ON \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/$(arm_triple_$*).cmake
	cmake --build $(BUILD)-$*
	$(CTEST) --test-dir $(BUILD)-$* --timeout 300
	rm -rf $(BUILD)-$*/package
	dpkg-deb -x $(DEBS)/tvrnk_$(DEB_VERSION)_$*.deb $(BUILD)-$*/package
	TVRNK_FOREIGN_BINARY=$(CURDIR)/$(BUILD)-$*/package/usr/bin/tvrnk TVRNK_EMULATOR="$(arm_emulator)" \
	    $(BUILD)/tests/qemu/qemu_tests
	scripts/check-package $(DEBS)/tvrnk_$(DEB_VERSION)_$*.changes $(arm_emulator)

# The Windows build's program is measured under wine beside the one built here, and the line
# editor's fuzz target in the fuzz build. The program measured is built as `make run` builds it,
# with its build type and the hardening, so that the figures are those of the program shipped.
bench: bench-tools windows build-fuzz
	cmake -S . -B $(BUILD)-bench $(GENERATOR) $(RUN_OPTIONS) -DTVRNK_BENCH=ON
	cmake --build $(BUILD)-bench
	TVRNK_WINDOWS_BINARY=$(CURDIR)/$(BUILD)-windows/tvrnk.exe \
	TVRNK_LINE_EDITOR_FUZZ=$(CURDIR)/$(BUILD)-fuzz/tests/fuzz/line_editor_fuzz \
	    $(abspath $(BUILD)-bench)/bench/run_benchmarks

deps:
	@scripts/install-test-deps

# The build's own tools, for `make run`: installed as root, else named with the command to run.
build-deps:
	@scripts/install-build-deps

clean:
	rm -rf $(BUILD) $(BUILD)-*
