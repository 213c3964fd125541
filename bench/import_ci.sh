#!/usr/bin/env bash
# For CI: builds wordguess-list and the measuring tools in the benchmarks'
# build folder, then runs bench/import_run.sh on Debian's English
# dictionary.  Installs what a fresh Debian machine lacks for this,
# the dictionary (wamerican) included.  Prints figures; no targets.
#
#   BENCH_BUILD_DIR  the build folder (default: build-bench)
#   SIZE_MB, RUNS    passed on to bench/import_run.sh
set -euo pipefail

cd "$(dirname "$0")/.."
build=${BENCH_BUILD_DIR:-build-bench}

missing=()
for tool in cmake g++ make; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -f /usr/include/benchmark/benchmark.h ]] || missing+=(libbenchmark-dev)
[[ -e /usr/share/dict/words ]] || missing+=(wamerican)
if ((${#missing[@]} > 0)); then
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
        "${missing[@]}"
fi

cmake -S . -B "$build" -DWORDGUESS_BENCH=ON -DWORDGUESS_TESTS=OFF
cmake --build "$build" -j2 --target wordguess-list make_word_list run_timed
bench/import_run.sh "$build"
