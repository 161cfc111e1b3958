# A thin wrapper over the CMake build in build/.
BUILD ?= build
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test format format-check fuzz fuzz-build run run16 install package bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Sanitizer reports end the run: every test again under AddressSanitizer and UBSan (LeakSanitizer
# included), then each fuzz target for a few seconds.
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
FUZZ_SECONDS ?= 60

test: build format-check
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@cmake -S . -B $(BUILD)/asan -DCMAKE_BUILD_TYPE=Debug -DVEXA_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)/asan -j $(JOBS)
	@cd $(BUILD)/asan && env $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-build
	@cd $(BUILD)/fuzz && ctest --output-on-failure -j $(JOBS)

# The tree keeps .clang-format's layout: the sources, not the generated references and seeds.
FORMATTED = { git ls-files '*.cpp' '*.h' 2>/dev/null \
	|| find src programs tests bench -name '*.cpp' -o -name '*.h'; } \
	| grep -v -e '^tests/data/' -e '^tests/fuzz/corpus/'

format-check: deps
	@$(FORMATTED) | xargs clang-format --dry-run -Werror
	@echo "clang-format: the tree keeps its layout"

format: deps
	@$(FORMATTED) | xargs clang-format -i

fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DVEXA_WINDOW=OFF -DVEXA_TESTS=OFF -DVEXA_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)/fuzz -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS (60 by default).
fuzz: fuzz-build
	@tests/fuzz/run-fuzz $(BUILD)/fuzz $(FUZZ_SECONDS)

run: build
	@scripts/run-editor $(BUILD)/vexa32

run16: build
	@scripts/run-editor $(BUILD)/vexa16

# Benchmarks: a Release build of its own; the figures go to build/bench.json.
bench: deps
	@scripts/install-bench-tools $(BUILD)/npm
	@cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release -DVEXA_TESTS=OFF -DVEXA_BENCH=ON >/dev/null
	@cmake --build $(BUILD)/release -j $(JOBS)
	@LV_FONT_CONV=$(abspath $(BUILD))/npm/node_modules/.bin/lv_font_conv \
		$(BUILD)/release/bench/vexa_bench $(BUILD)/bench.json $(BUILD)/release/bench \
		$(BUILD)/release/vexa-glyph

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of everything: build/vexa_VERSION_ARCH.deb.
package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls vexa_*.deb

clean:
	@rm -rf $(BUILD)
