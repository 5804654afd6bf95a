# Thin wrapper over CMake. `make run` starts the game, `make test` builds and tests everything.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR  ?= Ninja
CMAKE_ARGS ?=

.PHONY: all deps configure build run test test-normal test-asan test-fuzz check-layers bench clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the game itself is built here, so a player does not wait for the tests and benchmarks.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target halvane
	./$(BUILD)/host/halvane $(ARGS)

# The libraries include one way only (the core nothing of the others, render and audio only the core);
# fails listing every include that points the wrong way. ctest runs the same check.
check-layers:
	@./scripts/check-layers.sh

test-normal: check-layers build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DHALVANE_SANITIZE=ON \
	  -DHALVANE_BUILD_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# A clang build with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer: every committed fuzz
# corpus file is replayed once, and the clang build's determinism fingerprint is checked.
test-fuzz: deps
	cmake -S . -B $(BUILD_FUZZ) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DHALVANE_BUILD_FUZZ=ON \
	  -DHALVANE_BUILD_TESTS=OFF -DHALVANE_BUILD_BENCH=OFF -DHALVANE_BUILD_HOST=OFF -DHALVANE_BUILD_TOOLS=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz-regression

# The test command of the README: a normal build and a sanitizer build, each with the whole suite,
# and the fuzz corpora replayed in a clang build.
test: test-normal test-asan test-fuzz

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
