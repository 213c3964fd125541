#!/usr/bin/env bash
# For CI: builds the program and the measuring tools in a build folder of
# their own, then runs bench/run.sh, whose exit status says whether the
# speed and memory targets are met.  Installs what a fresh Debian machine
# lacks for this.
#
#   BENCH_BUILD_DIR  the build folder (default: build-bench)
#   SIZE_MB, RUNS    passed on to bench/run.sh
set -euo pipefail

cd "$(dirname "$0")/.."
build=${BENCH_BUILD_DIR:-build-bench}

. .ci/need.sh
need cmake=cmake g++=g++ make=make /usr/include/benchmark/benchmark.h=libbenchmark-dev

cmake -S . -B "$build" -DWORDGUESS_BENCH=ON -DWORDGUESS_TESTS=OFF
cmake --build "$build" -j2 --target wordguess wordguess-list make_word_list run_timed flush_cost draw_memory
bench/run.sh "$build"
