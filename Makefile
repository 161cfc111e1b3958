# A thin wrapper over the CMake build in build/.
BUILD ?= build
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run run16 install bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

run: build
	@scripts/run-editor $(BUILD)/vexa32

run16: build
	@scripts/run-editor $(BUILD)/vexa16

# Benchmarks: a Release build of its own; the figures go to build/bench.json.
bench: deps
	@cmake -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release -DVEXA_TESTS=OFF -DVEXA_BENCH=ON >/dev/null
	@cmake --build $(BUILD)/release -j $(JOBS)
	@$(BUILD)/release/bench/vexa_bench $(BUILD)/bench.json $(BUILD)/release/bench/bench_timed_vexa32 \
		$(BUILD)/release/bench/bench_minimal_qt

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	@rm -rf $(BUILD)
