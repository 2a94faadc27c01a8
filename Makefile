# The two commands: `make run` and `make test`. Both set up what is missing first.
# For the edit-test loop, `make check` builds build/ and runs its tests only.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLANYUE_WERROR=ON
FUZZ_SECONDS ?= 60
FUZZERS := fuzz_int_parse fuzz_float_parse fuzz_settings_file fuzz_calculation fuzz_curve_range \
	fuzz_display_settings fuzz_share_code

.PHONY: run test check setup format build build-asan build-fuzz fuzz bench bench-stall package clean \
	setup-windows windows windows-test

setup:
	@bash scripts/setup

build: setup
	cmake -S . -B build $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

run: build
	./build/lanyue

build-asan: setup
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLANYUE_SANITIZE=ON -DLANYUE_BENCH=OFF -DLANYUE_WERROR=ON
	cmake --build build-asan -j $(JOBS)

build-fuzz: setup
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLANYUE_FUZZ=ON -DLANYUE_GUI=OFF -DLANYUE_WERROR=ON
	cmake --build build-fuzz -j $(JOBS)

# Every test, then again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the fuzz targets over their seed corpora.
test: build build-asan build-fuzz
	bash scripts/check-format
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)
	@for f in $(FUZZERS); do \
	  echo "replay $$f"; \
	  ./build-fuzz/fuzz/$$f -runs=0 -artifact_prefix=build-fuzz/ fuzz/corpus/$$f || exit 1; \
	done

# The quick loop while editing: the build in build/ and its tests (ctest), no
# format check, sanitizer or fuzz trees. `make test` stays the full gate.
check: build
	cd build && ctest --output-on-failure -j $(JOBS)

# A settings file is under 1 KiB; longer inputs only slow the search down.
FUZZ_FLAGS_fuzz_settings_file := -max_len=1024
# A chat line with a code, or a sheet's values, is a few hundred bytes.
FUZZ_FLAGS_fuzz_share_code := -max_len=512

# What a fuzzer finds (crash-, leak-, timeout-, slow-unit- files) is kept under
# build-fuzz/artifacts/<target>/, never in the working folder.
fuzz: build-fuzz
	@set -e; $(foreach f,$(FUZZERS), \
	  mkdir -p build-fuzz/corpus/$(f) build-fuzz/artifacts/$(f); \
	  ./build-fuzz/fuzz/$(f) -max_total_time=$(FUZZ_SECONDS) $(FUZZ_FLAGS_$(f)) \
	    -artifact_prefix=build-fuzz/artifacts/$(f)/ build-fuzz/corpus/$(f) fuzz/corpus/$(f);)

# The Debian package, build/lanyue_<version>_amd64.deb.
package: build
	cd build && cpack

bench: build
	./build/bench/lanyue_bench

# How long the windows' thread does not listen while typing with each tab of
# 分析 in front, 历史's first show and a press of 计算 (bench/stall/); a few
# minutes while a tab takes its full minute to show.
bench-stall: build
	./build/bench/stall/lanyue_stall

# Rewrites every C++ source to follow .clang-format.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The Windows build, cross-compiled with MinGW-w64 against a Qt for Windows
# that scripts/setup-windows builds once into a cache folder (most of an hour
# the first time): build-win/lanyue.exe, build-win/lanyue-cli.exe, the zip
# build-win/lanyue-<version>-windows-x86_64.zip and beside it the source of
# the commit, build-win/lanyue-<version>-source.zip.
WINDOWS_FLAGS ?= -DCMAKE_BUILD_TYPE=Release -DLANYUE_WERROR=ON

setup-windows: setup
	@bash scripts/setup-windows

windows: setup-windows
	cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_FIND_ROOT_PATH="$$(bash scripts/setup-windows --prefix)" -DQT_HOST_PATH=/usr \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$(CURDIR)/scripts/wine-run -DLANYUE_BENCH=OFF $(WINDOWS_FLAGS)
	cmake --build build-win -j $(JOBS)
	cmake --build build-win --target windows_zip

# The core, lanyue-cli and window tests built for Windows and run under Wine
# (the window tests offscreen), then the zip's contents and licences, and one
# start of the zip's lanyue.exe on a virtual screen.
# The tests' Wine session gets a virtual screen: a Windows console (the
# lanyue-cli console tests make one) needs a display under Wine.
windows-test: windows
	bash scripts/wine-run --stop
	cd build-win && xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
	  ctest --output-on-failure -j $(JOBS)
	bash tests/windows/zip.sh build-win
	bash tests/windows/start.sh build-win build-win/lanyue-*-windows-x86_64.zip

clean:
	rm -rf build build-asan build-fuzz build-win
