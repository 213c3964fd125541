#!/bin/bash
# Fuzzing: builds the fuzz targets with clang++ and libFuzzer, replays each
# target's seed corpus, then fuzzes each for FUZZ_SECONDS (default 60) and
# prints how many inputs ran and how large the corpus grew.  A failing input
# is kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=build-fuzz
targets=(word_reader scan_paths dialogue check lookup rewrite same_words)

fuzzer_links() {
    echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' |
        clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - 2>/dev/null
}

. .ci/need.sh
need cmake=cmake make=make clang++=clang
fuzzer_links || apt_install libclang-rt-dev

CXX=clang++ cmake -S . -B "$build" -DWORDGUESS_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

artifacts="$build/artifacts"
rm -rf "$artifacts"
mkdir -p "$artifacts"
summary=()
for target in "${targets[@]}"; do
    fuzzer="$build/fuzz/${target}_fuzz"
    seeds="fuzz/corpus/$target"
    grown="$build/corpus/$target"  # new inputs; the repository's seeds stay as they are
    rm -rf "$grown"
    mkdir -p "$grown"

    echo "== $target: the seed corpus"
    "$fuzzer" -artifact_prefix="$artifacts/$target-" "$seeds"/*

    echo "== $target: fuzzing for $seconds s"
    log="$build/$target.log"
    if ! "$fuzzer" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$target-" "$grown" "$seeds" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz: $target failed; the input is in $artifacts" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    corpus=$(($(ls "$seeds" | wc -l) + $(ls "$grown" | wc -l)))
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" || true
    summary+=("$(printf '%-12s %10s runs %6s/s  corpus %5s files (%s seeds)' \
        "$target" "$runs" "$rate" "$corpus" "$(ls "$seeds" | wc -l)")")
done

echo "== fuzzing: no failures"
printf '%s\n' "${summary[@]}"
