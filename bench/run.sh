#!/usr/bin/env bash
# Times one draw of the built program on a generated word list against
# `wc -w` and a plain read (`dd`) of the same file, as whole processes
# with the page cache warm, and the program's peak resident memory on a
# 1 MB and on the large list.  Prints the medians and the ratios, and
# exits with status 1 when a target is missed.
#
# usage: bench/run.sh [BUILD_DIR]      (default: build)
#   SIZE_MB  size of the large list in MB of 10^6 bytes (default 100)
#   RUNS     runs of each command (default 11)
#
# BUILD_DIR must be configured with -DWORDGUESS_BENCH=ON.
set -euo pipefail

build=${1:-build}
size_mb=${SIZE_MB:-100}
runs=${RUNS:-11}

die() {
    echo "bench/run.sh: $*" >&2
    exit 2
}

[[ $size_mb =~ ^[1-9][0-9]*$ ]] || die "SIZE_MB must be a whole number of MB"
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive number"
program=$(realpath "$build/wordguess")
maker=$(realpath "$build/bench/make_word_list")
timer=$(realpath "$build/bench/run_timed")
for tool in "$program" "$maker" "$timer"; do
    [[ -x $tool ]] || die "$tool is missing: build with -DWORDGUESS_BENCH=ON"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/large" "$tmp/small"
large=$tmp/large/dic.txt
"$maker" "$large" "$size_mb"
"$maker" "$tmp/small/dic.txt" 1
printf '1\n' >"$tmp/input"

# Warm the page cache, and see that the program draws a word from each
# list: the board's prompt follows the draw.
cat "$large" "$tmp/small/dic.txt" >/dev/null
for dir in "$tmp/large" "$tmp/small"; do
    read -r _ _ status < <(cd "$dir" && "$timer" -i "$tmp/input" -o "$tmp/output" "$program")
    [[ $status == 1 ]] || die "the program ended with status $status, not 1"
    grep -q 'A - Z : ' "$tmp/output" || die "the program drew no word from $dir/dic.txt"
done

# One run of a command: "MICROSECONDS PEAK_KIB STATUS".
timed() {
    local dir=$1
    shift
    (cd "$dir" && "$timer" "$@")
}

draw_us=() wc_us=() dd_us=() rss_large=() rss_small=()
# Interleaved, so that a busy moment of the machine hits all three alike.
for ((run = 0; run < runs; run++)); do
    read -r us kib _ < <(timed "$tmp/large" -i "$tmp/input" "$program")
    draw_us+=("$us") rss_large+=("$kib")
    read -r us _ _ < <(timed "$tmp/large" env LC_ALL=C wc -w "$large")
    wc_us+=("$us")
    read -r us _ _ < <(timed "$tmp/large" dd if="$large" bs=1M of=/dev/null)
    dd_us+=("$us")
    read -r _ kib _ < <(timed "$tmp/small" -i "$tmp/input" "$program")
    rss_small+=("$kib")
done

median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
range() {
    printf '%s\n' "$@" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "-" hi }'
}

draw=$(median "${draw_us[@]}")
wc=$(median "${wc_us[@]}")
dd=$(median "${dd_us[@]}")
peak_large=$(median "${rss_large[@]}")
peak_small=$(median "${rss_small[@]}")
words=$(LC_ALL=C wc -w <"$large")

awk -v draw="$draw" -v wc="$wc" -v dd="$dd" -v large="$peak_large" -v small="$peak_small" \
    -v large_range="$(range "${rss_large[@]}")" -v small_range="$(range "${rss_small[@]}")" \
    -v size="$size_mb" -v words="$words" -v runs="$runs" '
function verdict(ok) { if (!ok) missed++; return ok ? "met" : "MISSED" }
BEGIN {
    printf "word list: %d MB, %d words, upper case, CR LF; %d runs each, page cache warm\n", size, words, runs
    printf "median time of one whole process:\n"
    printf "  draw (wordguess)   %9.1f ms\n", draw / 1000
    printf "  wc -w (LC_ALL=C)   %9.1f ms\n", wc / 1000
    printf "  dd bs=1M           %9.1f ms\n", dd / 1000
    printf "draw / dd            %9.3f   target <= 3     %s\n", draw / dd, verdict(draw <= 3 * dd)
    printf "draw / wc -w         %9.3f   target <= 0.1   %s\n", draw / wc, verdict(draw * 10 <= wc)
    printf "peak resident memory of the program (median of runs, range):\n"
    printf "  %-18s %6d KiB   (%s)\n", "1 MB list", small, small_range
    printf "  %-18s %6d KiB   (%s)\n", size " MB list", large, large_range
    diff = large - small; if (diff < 0) diff = -diff
    printf "  difference         %6d KiB   target <= 256   %s\n", diff, verdict(diff <= 256)
    printf "  largest            %6d KiB   target < 4096   %s\n", (large > small ? large : small),
           verdict(large < 4096 && small < 4096)
    print (missed ? "targets: MISSED" : "targets: all met")
    exit missed ? 1 : 0
}'
