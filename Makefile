# Pictavo: `make run` builds and starts the program, `make test` builds with
# AddressSanitizer and UBSan and runs every test headless. Both install what is
# missing first.
JOBS ?= $(shell nproc)
ARGS ?=
RELEASE_DIR := build/release
TEST_DIR := build/test
FUZZ_DIR := build/fuzz
MEMCHECK_DIR := build/memcheck
TSAN_DIR := build/tsan
GENERATOR := -G Ninja

# The compiler cache keys on paths relative to the checkout, so a fresh clone
# elsewhere (CI, a second work tree) reuses what an earlier build compiled.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_MAXSIZE ?= 20G

.PHONY: setup run build test tsan memcheck bench fuzz fuzz-run format clean

setup:
	@bash scripts/setup.sh

build: setup
	cmake -S . -B $(RELEASE_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DPICTAVO_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build
	./$(RELEASE_DIR)/pictavo $(ARGS)

# Line tables (-g1) are all the sanitizers' reports need, at a fifth less compile time.
test: setup
	cmake -S . -B $(TEST_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DPICTAVO_SANITIZE=ON -DPICTAVO_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1"
	cmake --build $(TEST_DIR) -j $(JOBS)
	@mkdir -p $(TEST_DIR)/runtime && chmod 700 $(TEST_DIR)/runtime
	cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$(CURDIR)/$(TEST_DIR)/runtime \
	  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

# The tests that run work on threads of their own (named *Threaded*), built
# with ThreadSanitizer in a build of their own. Qt is not built with it, so
# what it does inside itself is left out by scripts/tsan.supp.
TSAN_FLAGS := -fsanitize=thread -O1 -g1 -fno-omit-frame-pointer
TSAN_TESTS := controls_tests
tsan: setup
	cmake -S . -B $(TSAN_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DPICTAVO_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS_DEBUG="$(TSAN_FLAGS)" -DCMAKE_C_FLAGS_DEBUG="$(TSAN_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
	@# The build's own tools (the art renderer, the suite lister) run unwatched.
	TSAN_OPTIONS=report_bugs=0 cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_TESTS)
	@mkdir -p $(TSAN_DIR)/runtime && chmod 700 $(TSAN_DIR)/runtime
	@status=0; for t in $(TSAN_TESTS); do \
	  (cd $(TSAN_DIR) && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$(CURDIR)/$(TSAN_DIR)/runtime \
	    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/scripts/tsan.supp" \
	    ./tests/$$t --gtest_filter='*Threaded*') || status=1; done; exit $$status

# Every test program under valgrind's memcheck, which sees what the sanitizers
# do not: memory read before anything wrote it. An optimised build with line
# tables, one process per suite; what lies outside our code is left out by
# scripts/memcheck.supp.
memcheck: setup
	cmake -S . -B $(MEMCHECK_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTAVO_BENCH=OFF -DPICTAVO_TESTS=ON
	cmake --build $(MEMCHECK_DIR) -j $(JOBS)
	bash scripts/memcheck.sh $(MEMCHECK_DIR) $(JOBS)

# Five repetitions of every benchmark, interleaved at random with the others,
# so that the ratios come with their spread: make bench BENCH_ARGS= for one run.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

bench: build
	@status=0; for b in $(RELEASE_DIR)/bench/*_bench; do echo "== $$b"; \
	  QT_QPA_PLATFORM=offscreen $$b $(BENCH_ARGS) || { echo "FAILED $$b"; status=1; }; done; exit $$status

fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPICTAVO_FUZZ=ON -DPICTAVO_TESTS=ON -DPICTAVO_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $$(ls fuzz/*_fuzzer.cpp | xargs -n1 basename | sed 's/\.cpp$$//')

# Every fuzz target for FUZZ_SECONDS each, FUZZ_PARALLEL at a time, from the kept inputs.
FUZZ_SECONDS ?= 240
FUZZ_PARALLEL ?= 2
fuzz-run: fuzz
	bash scripts/fuzz_run.sh $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

# Every C++ file of ours laid out by .clang-format (the text tables' X-macros
# keep their own alignment between clang-format off and on).
format: setup
	git ls-files '*.h' '*.cpp' | xargs clang-format -i --style=file

clean:
	rm -rf build
