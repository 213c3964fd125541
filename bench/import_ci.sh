#!/usr/bin/env bash
# For CI: builds wordguess-list and the measuring tools in the benchmarks'
# build folder, then runs bench/import_run.sh on Debian's English
# dictionary.  Installs what a fresh Debian machine lacks for this,
# the dictionary (wamerican) included.  Prints figures; fails when a run
# does or a target is missed (bench/import_run.sh says which are targets
# and which goals).
#
#   BENCH_BUILD_DIR  the build folder (default: build-bench)
#   SIZE_MB, RUNS    passed on to bench/import_run.sh
set -euo pipefail

cd "$(dirname "$0")/.."
build=${BENCH_BUILD_DIR:-build-bench}

. .ci/need.sh
need cmake=cmake g++=g++ make=make /usr/include/benchmark/benchmark.h=libbenchmark-dev \
    /usr/share/dict/words=wamerican

cmake -S . -B "$build" -DWORDGUESS_BENCH=ON -DWORDGUESS_TESTS=OFF
cmake --build "$build" -j2 --target wordguess-list make_word_list run_timed
bench/import_run.sh "$build"
