# The two commands of the README: `make play` and `make test`.
BUILD ?= build
# make play builds only the game, without the tests, in a folder of its own.
PLAY_BUILD ?= build-play
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# make world: the world hall of fame's service on this port.
WORLD_PORT ?= 8080
WORLD_BENCH_SECONDS ?= 10

# The clang build of the quality gates (docs/quality.md): the tests under the
# sanitizers and the fuzz targets. Its debug information is line tables, all
# a sanitizer's report needs (file, line and inlined calls), and lld links
# its many executables in half the time of the system's linker.
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
# The WebAssembly build (emscripten): the site, and the game under node for
# the tests.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
# make test runs each fuzz target this long: 30 s with four jobs or more,
# less with fewer cores to share them (7.5 s a job; 10 s with one or two);
# make fuzz as long as asked.
FUZZ_TEST_SECONDS ?= $(shell s=$$(( $(JOBS) * 15 / 2 )); [ $$s -lt 20 ] && s=10; [ $$s -gt 30 ] && s=30; echo $$s)
FUZZ_SECONDS ?= 600
# The soak's time limit for each of its seeds (it stops earlier when it has
# played all its passes).
SOAK_SECONDS ?= 120
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
CLANG_FLAGS = -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORDIX_SDL=OFF \
              '-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG' -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld

.PHONY: all deps deps-game build build-play play test test-unit test-web test-sanitize test-fuzz test-soak \
        build-asan fuzz bench bench-instructions web serve-web world bench-world clean

all: build

# What the game needs (make play), and that with what the tests need.
deps-game:
	@bash scripts/install-deps.sh game

deps:
	@bash scripts/install-deps.sh test

# The game's code in the tests' build keeps line tables as its debug
# information (functions and lines: what a failure's stack trace shows),
# not its variables, for a quarter off its compile time. The machine code is
# the same as with full debug information.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo '-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG' \
	  -DVORDIX_WEB_BUILD_DIR=$(abspath $(WEB_BUILD)) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

# The game in a window, in the player's data folder (~/.local/share/vordix,
# filled from the build's data/ on the first run). Options: make play ARGS="--integer-scale".
play: build-play
	$(PLAY_BUILD)/vordix $(ARGS)

# The game, its pictures and its first high-score table, and nothing else.
build-play: deps-game
	cmake -S . -B $(PLAY_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORDIX_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(PLAY_BUILD) -j$(JOBS) --target vordix vordix_pictures vordix_high_scores vordix_man

# Every gate in turn; the first that fails stops the run with its status.
# The WebAssembly and sanitizer builds are made ahead, at the lowest
# priority, on what the g++ and web tests leave of the cores, and then the
# sanitizer tests begin ahead at nice 19 beside the web tests
# (scripts/run-gates.sh).
test:
	@bash scripts/run-gates.sh

# Each gate builds what it needs first, unless TESTS_ONLY=1 says it is built
# (scripts/run-gates.sh builds once for all the gates).
ifneq ($(TESTS_ONLY),1)
test-unit: build
test-web: build web
test-sanitize test-fuzz test-soak: build-asan
endif

# g++: every GoogleTest and end-to-end test (the soak runs under the
# sanitizers, the web tests need the WebAssembly build).
test-unit:
	@echo "== unit and end-to-end tests (g++) =="
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -LE 'soak|web'

# The WebAssembly build against the native one, and the page in a browser.
test-web:
	@echo "== the web build: the same game under node, the page in chromium =="
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -L web

# The world hall of fame's service on http://127.0.0.1:$(WORLD_PORT)/api/v1/,
# in the foreground, with SQLite in its data folder (docs/world.md).
# Options: make world ARGS="--workers 4".
world:
	@bash scripts/install-deps.sh world
	cmake -S . -B $(PLAY_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORDIX_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(PLAY_BUILD) -j$(JOBS) --target vordix-server vordix vordix_pictures
	$(PLAY_BUILD)/vordix-server --port $(WORLD_PORT) $(ARGS)

# The world service under load on 127.0.0.1 (bounded; not in make test):
# replay CPU, board reads, runs accepted, arrival-to-board latency, on SQLite
# and PostgreSQL (docs/world.md has the figures).
bench-world: build
	python3 bench/world_load.py $(BUILD) $(WORLD_BENCH_SECONDS)

# The site in $(WEB_BUILD)/site/ (index.html and what it loads), built with
# emscripten; the game and the picture tool also run under node there.
web: deps
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DVORDIX_SDL=OFF -DVORDIX_TESTS=OFF \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node
	cmake --build $(WEB_BUILD) -j$(JOBS)

# The site on http://127.0.0.1:$(WEB_PORT)/ for a person to try.
serve-web: web
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/site

# clang, AddressSanitizer and UndefinedBehaviorSanitizer: the same tests, halting
# on the first report; leaks fail too. The fuzz targets are built in the same
# folder.
build-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CLANG_FLAGS) -DVORDIX_SANITIZE=ON -DVORDIX_FUZZ=ON
	cmake --build $(ASAN_BUILD) -j$(JOBS)

test-sanitize:
	@echo "== the same tests under AddressSanitizer and UndefinedBehaviorSanitizer (clang) =="
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j$(JOBS) -LE 'soak|web'

# libFuzzer: every fuzz target for a bounded time on a copy of its seed corpus.
test-fuzz:
	@echo "== fuzzing, $(FUZZ_TEST_SECONDS) s for each target =="
	bash scripts/run-fuzz.sh $(ASAN_BUILD) $(FUZZ_TEST_SECONDS) $(JOBS)

fuzz: build-asan
	bash scripts/run-fuzz.sh $(ASAN_BUILD) $(FUZZ_SECONDS) $(JOBS)

# Whole games over millions of passes under the sanitizers, with the game's
# invariants checked after every pass.
test-soak:
	@echo "== soak: whole games under the sanitizers, invariants checked after every pass =="
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) VORDIX_SOAK_SECONDS=$(SOAK_SECONDS) \
	  ctest --output-on-failure -j$(JOBS) -L soak
	@grep -h '^seed ' $(ASAN_BUILD)/Testing/Temporary/LastTest.log | sort -n -k2

# Google Benchmark: the cost of one pass of the main loop (docs/quality.md).
bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORDIX_SDL=OFF -DVORDIX_BENCH=ON -DVORDIX_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	VORDIX_DATA_DIR=$(CURDIR)/$(BENCH_BUILD)/data $(BENCH_BUILD)/bench/pass_bench

# callgrind: instructions per pass over a long scripted game, and where they go.
bench-instructions: bench
	bash scripts/pass-instructions.sh $(BENCH_BUILD)

clean:
	rm -rf $(BUILD) $(PLAY_BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(WEB_BUILD)
