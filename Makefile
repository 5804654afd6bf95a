# Thin wrapper over CMake. `make run` starts the game, `make test` builds and tests everything,
# `make install` and `make package` install the game or build its .deb, `make web` and `make serve`
# build and serve the browser game, `make server` runs the daily board's server (with the browser game at /).
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_WEB  ?= build-web
BUILD_BENCH_WEB ?= build-bench-web
PORT       ?= 8080
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR  ?= Ninja
CMAKE_ARGS ?=
PREFIX     ?= /usr/local
DESTDIR    ?=
SERVER_PORT ?= 8080
SERVER_DATA ?= server-data
SERVER_ARGS ?=

.PHONY: all deps configure build run install package test test-normal test-asan test-fuzz test-package check-layers check-format \
        bench bench-web clean web serve test-web icon-tool server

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

# The daily board's server on http://127.0.0.1:$(SERVER_PORT)/ with its SQLite file in $(SERVER_DATA)/, serving
# the browser game at / when it has been built (`make web`). More: SERVER_ARGS="--help".
server: configure
	cmake --build $(BUILD) -j $(JOBS) --target halvane-server
	mkdir -p $(SERVER_DATA)
	./$(BUILD)/server/halvane-server --port $(SERVER_PORT) --data-dir $(SERVER_DATA) \
	  $(if $(wildcard $(BUILD_WEB)/web/site/index.html),--site $(BUILD_WEB)/web/site) $(SERVER_ARGS)

# The libraries include one way only (the core nothing of the others, render and audio only the core),
# nothing but the standard library from outside, and the shipped web page nothing of tools/; fails
# listing every include that breaks a rule. ctest runs the same checks.
check-layers:
	@./scripts/check-layers.sh

# Every C++ file laid out as .clang-format says; lists those that differ (`scripts/check-format.sh --fix`
# rewrites them).
check-format: deps
	@./scripts/check-format.sh

# Installs into $(DESTDIR)$(PREFIX): `make install DESTDIR=/tmp/stage PREFIX=/usr` stages a tree for a package.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# $(BUILD)/halvane_<version>_<arch>.deb, its dependencies read off the executable.
package: build
	cmake --build $(BUILD) --target package

test-normal: check-layers check-format build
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
	  -DHALVANE_BUILD_TESTS=OFF -DHALVANE_BUILD_BENCH=OFF -DHALVANE_BUILD_HOST=OFF -DHALVANE_BUILD_TOOLS=OFF \
	  -DHALVANE_BUILD_SERVER=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz-regression

# Validates the desktop entry and the metainfo, builds the .deb and runs the game unpacked from it.
test-package: build
	cmake --build $(BUILD) --target test-package

# The npm packages of the browser build and its test (acorn for emscripten's optimiser; puppeteer-core to
# drive Debian's chromium and firefox-esr; lighthouse for the page's audit), from the lock file; installed
# again only when the lock file changes.
web/node_modules/.package-lock.json: web/package-lock.json web/package.json
	cd web && npm ci --no-audit --no-fund

# The native developer tool, which draws the web app's icons.
ICON_TOOL = $(abspath $(BUILD))/tools/halvane-tool
icon-tool: configure
	cmake --build $(BUILD) -j $(JOBS) --target halvane-tool

WEB_CONFIGURE = emcmake cmake -S . -B $(BUILD_WEB) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
  -DHALVANE_ICON_TOOL=$(ICON_TOOL) $(CMAKE_ARGS)

# The browser game in $(BUILD_WEB)/web/site: a static site that any static file host can serve, with
# content-hashed names and precompressed copies (README: a static host's settings).
web: deps icon-tool web/node_modules/.package-lock.json
	$(WEB_CONFIGURE) -DHALVANE_BUILD_TESTS=OFF
	cmake --build $(BUILD_WEB) -j $(JOBS) --target web

# Serves the browser game on http://127.0.0.1:$(PORT)/ (PORT=0 picks a free port), compressed, with
# validators and long-lived caching for the hashed names.
serve: web
	node web/tools/serve.mjs --root $(BUILD_WEB)/web/site --port $(PORT)

# The browser build with its tests: the core, render, audio and browser-host test programs as
# WebAssembly under node, then the page in Debian's chromium and firefox-esr (tests/web/browser.mjs).
test-web: deps build web/node_modules/.package-lock.json
	$(WEB_CONFIGURE) -DHALVANE_BUILD_TESTS=ON
	cmake --build $(BUILD_WEB) -j $(JOBS)
	cd $(BUILD_WEB) && ctest --output-on-failure -j $(JOBS)
	node tests/web/browser.mjs --site $(BUILD_WEB)/web/site --test-site $(BUILD_WEB)/tests/web/test-site \
	  --tool $(BUILD)/tools/halvane-tool

# The test command of the README: a normal build and a sanitizer build, each with the whole suite,
# the fuzz corpora replayed in a clang build, the package checked, and the browser build and its tests.
test: test-normal test-asan test-fuzz test-package test-web

# The canvas, frame and screen benchmarks as WebAssembly, for node: bench/README.md compares them with the
# native ones (node $(BUILD_BENCH_WEB)/bench/bench_render.js …).
bench-web: deps icon-tool web/node_modules/.package-lock.json
	emcmake cmake -S . -B $(BUILD_BENCH_WEB) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DHALVANE_BUILD_TESTS=OFF \
	  -DHALVANE_BUILD_BENCH=ON -DHALVANE_ICON_TOOL=$(ICON_TOOL) $(CMAKE_ARGS)
	cmake --build $(BUILD_BENCH_WEB) -j $(JOBS) --target bench_canvas bench_render bench_screens

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_WEB) $(BUILD_BENCH_WEB)
