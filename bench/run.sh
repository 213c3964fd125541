#!/usr/bin/env bash
# Times one draw and one add of a new word by the built program, and
# `wordguess-list check`, on a generated word list against `wc -w`,
# `grep -Fxq` and a plain read (`dd`) of the same file, as whole processes
# with the page cache warm, and their peak resident memory on a 1 MB and on
# the large list; the draw's private memory apart.  Prints the medians and
# the ratios, and the cost of the flush that makes an added line durable,
# and exits with status 1 when a target is missed.
#
# usage: bench/run.sh [BUILD_DIR]      (default: build)
#   SIZE_MB  size of the large list in MB of 10^6 bytes (default 100)
#   RUNS     runs of each command (default 11)
#   CHECK_RUNS  runs of the check, among the first of those (default 5)
#
# BUILD_DIR must be configured with -DWORDGUESS_BENCH=ON.
set -euo pipefail

build=${1:-build}
size_mb=${SIZE_MB:-100}
runs=${RUNS:-11}
check_runs=${CHECK_RUNS:-5}

die() {
    echo "bench/run.sh: $*" >&2
    exit 2
}

[[ $size_mb =~ ^[1-9][0-9]*$ ]] || die "SIZE_MB must be a whole number of MB"
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive number"
[[ $check_runs =~ ^[1-9][0-9]*$ ]] || die "CHECK_RUNS must be a positive number"
program=$(realpath "$build/wordguess")
list_tool=$(realpath "$build/wordguess-list")
maker=$(realpath "$build/bench/make_word_list")
timer=$(realpath "$build/bench/run_timed")
flusher=$(realpath "$build/bench/flush_cost")
memory=$(realpath "$build/bench/draw_memory")
for tool in "$program" "$list_tool" "$maker" "$timer" "$flusher" "$memory"; do
    [[ -x $tool ]] || die "$tool is missing: build with -DWORDGUESS_BENCH=ON"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/large" "$tmp/small"
large=$tmp/large/dic.txt
"$maker" "$large" "$size_mb"
"$maker" "$tmp/small/dic.txt" 1
printf '1\n' >"$tmp/input"
# The confirmation of an add, in CP949: "[WORD] ... 저장하였습니다".
saved=$(printf '\xC0\xFA\xC0\xE5\xC7\xCF\xBF\xB4')

# The lists on the disk before anything is timed, or the first add's flush
# would write all of the new file; then warm the page cache, and see that
# the program draws a word from each list (the board's prompt follows the
# draw) and adds one to it.  Added words hold digits, which no word of the
# lists does, so each add is of a new word and reads the whole list.
sync "$large" "$tmp/small/dic.txt"
cat "$large" "$tmp/small/dic.txt" >/dev/null
for dir in "$tmp/large" "$tmp/small"; do
    read -r _ _ status < <(cd "$dir" && "$timer" -i "$tmp/input" -o "$tmp/output" "$program")
    [[ $status == 1 ]] || die "the program ended with status $status, not 1"
    grep -q 'A - Z : ' "$tmp/output" || die "the program drew no word from $dir/dic.txt"
    printf '2\ncheck0\n' >"$tmp/add"
    read -r _ _ status < <(cd "$dir" && "$timer" -i "$tmp/add" -o "$tmp/output" "$program")
    [[ $status == 1 ]] || die "the program ended with status $status, not 1"
    LC_ALL=C grep -qF "$saved" "$tmp/output" || die "the program added no word to $dir/dic.txt"
done

# One run of a command: "MICROSECONDS PEAK_KIB STATUS".
timed() {
    local dir=$1
    shift
    (cd "$dir" && "$timer" "$@")
}

draw_us=() add_us=() wc_us=() grep_us=() dd_us=() check_us=()
rss_large=() rss_small=() rss_add_large=() rss_add_small=() rss_check_large=() rss_check_small=()
# Interleaved, so that a busy moment of the machine hits them all alike.
# grep looks for a line it never finds (the list's lines end in CR), so it
# reads the whole file, as the add does.
for ((run = 0; run < runs; run++)); do
    read -r us kib _ < <(timed "$tmp/large" -i "$tmp/input" "$program")
    draw_us+=("$us") rss_large+=("$kib")
    printf '2\nadd%dq\n' "$run" >"$tmp/add"
    read -r us kib _ < <(timed "$tmp/large" -i "$tmp/add" "$program")
    add_us+=("$us") rss_add_large+=("$kib")
    read -r us _ _ < <(timed "$tmp/large" env LC_ALL=C wc -w "$large")
    wc_us+=("$us")
    read -r us _ _ < <(timed "$tmp/large" env LC_ALL=C grep -Fxq ADDQ "$large")
    grep_us+=("$us")
    read -r us _ _ < <(timed "$tmp/large" dd if="$large" bs=1M of=/dev/null)
    dd_us+=("$us")
    if ((run < check_runs)); then
        read -r us kib _ < <(timed "$tmp/large" "$list_tool" check "$large")
        check_us+=("$us") rss_check_large+=("$kib")
        read -r _ kib _ < <(timed "$tmp/small" "$list_tool" check "$tmp/small/dic.txt")
        rss_check_small+=("$kib")
    fi
    read -r _ kib _ < <(timed "$tmp/small" -i "$tmp/input" "$program")
    rss_small+=("$kib")
    read -r _ kib _ < <(timed "$tmp/small" -i "$tmp/add" "$program")
    rss_add_small+=("$kib")
done
# The flush alone: a line appended to the large list, forced to the disk,
# taken back.
read -r flush flush_lo flush_hi < <("$flusher" "$large" "$runs")
# The draw's memory from inside: peak, resident and private, reading the
# list as the program does.
read -r _ read_peak read_resident read_private < <(cd "$tmp/large" && "$memory" draw)

median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
range() {
    printf '%s\n' "$@" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "-" hi }'
}

draw=$(median "${draw_us[@]}")
add=$(median "${add_us[@]}")
grep_=$(median "${grep_us[@]}")
wc=$(median "${wc_us[@]}")
dd=$(median "${dd_us[@]}")
peak_large=$(median "${rss_large[@]}")
peak_small=$(median "${rss_small[@]}")
add_large=$(median "${rss_add_large[@]}")
add_small=$(median "${rss_add_small[@]}")
check=$(median "${check_us[@]}")
check_large=$(median "${rss_check_large[@]}")
check_small=$(median "${rss_check_small[@]}")
words=$(LC_ALL=C wc -w <"$large")

awk -v draw="$draw" -v wc="$wc" -v dd="$dd" -v large="$peak_large" -v small="$peak_small" \
    -v large_range="$(range "${rss_large[@]}")" -v small_range="$(range "${rss_small[@]}")" \
    -v add="$add" -v grep_="$grep_" -v add_large="$add_large" -v add_small="$add_small" \
    -v add_large_range="$(range "${rss_add_large[@]}")" \
    -v add_small_range="$(range "${rss_add_small[@]}")" \
    -v flush="$flush" -v flush_lo="$flush_lo" -v flush_hi="$flush_hi" \
    -v check="$check" -v check_large="$check_large" -v check_small="$check_small" \
    -v read_peak="$read_peak" -v read_resident="$read_resident" -v read_private="$read_private" \
    -v size="$size_mb" -v words="$words" -v runs="$runs" '
function verdict(ok) { if (!ok) missed++; return ok ? "met" : "MISSED" }
# A goal not yet reached everywhere is shown, but fails no run.
function goal(ok) { return ok ? "met" : "not yet" }
function memory(what, small, small_range, large, large_range,    diff) {
    printf "peak resident memory of the %s (median of runs, range):\n", what
    printf "  %-18s %6d KiB   (%s)\n", "1 MB list", small, small_range
    printf "  %-18s %6d KiB   (%s)\n", size " MB list", large, large_range
    diff = large - small; if (diff < 0) diff = -diff
    printf "  difference         %6d KiB   target <= 256   %s\n", diff, verdict(diff <= 256)
    printf "  largest            %6d KiB   target < 4096   %s\n", (large > small ? large : small),
           verdict(large < 4096 && small < 4096)
}
BEGIN {
    printf "word list: %d MB, %d words, upper case, CR LF; %d runs each, page cache warm\n", size, words, runs
    printf "median time of one whole process:\n"
    printf "  draw (wordguess)   %9.1f ms\n", draw / 1000
    printf "  add of a new word  %9.1f ms   (flush included)\n", add / 1000
    printf "  wc -w (LC_ALL=C)   %9.1f ms\n", wc / 1000
    printf "  grep -Fxq (LC_ALL=C) %7.1f ms\n", grep_ / 1000
    printf "  wordguess-list check %7.1f ms\n", check / 1000
    printf "  dd bs=1M           %9.1f ms\n", dd / 1000
    printf "                       draw      add\n"
    printf "  / dd             %8.3f %8.3f   targets: draw <= 3 %s, add <= 2 %s; goal: draw <= 1 %s\n",
           draw / dd, add / dd, verdict(draw <= 3 * dd), verdict(add <= 2 * dd), goal(draw <= dd)
    printf "  / wc -w          %8.3f %8.3f   target: draw <= 0.1 %s\n", draw / wc, add / wc,
           verdict(draw * 10 <= wc)
    printf "  / grep -Fxq      %8.3f %8.3f   target: add < 1 %s\n", draw / grep_, add / grep_,
           verdict(add < grep_)
    printf "flush of one added line (fdatasync), median of %d: %.2f ms (%.2f to %.2f)\n", runs,
           flush / 1000, flush_lo / 1000, flush_hi / 1000
    printf "check / dd        %8.3f            goal: <= 5 %s\n", check / dd, goal(check <= 5 * dd)
    memory("draw", small, small_range, large, large_range)
    printf "memory of the draw from inside, %d MB list (KiB):  peak  resident  private\n", size
    printf "  reading the list as the program does     %8d %9d %8d\n", read_peak, read_resident,
           read_private
    memory("add", add_small, add_small_range, add_large, add_large_range)
    # The hashes of the words: at most 8 bytes each over what the check of the small list holds.
    printf "peak resident memory of check (median of runs): 1 MB list %d KiB, %d MB list %d KiB\n",
           check_small, size, check_large
    printf "  over the 1 MB list: %.1f bytes a word   target <= 8   %s\n",
           (check_large - check_small) * 1024 / words, verdict((check_large - check_small) * 1024 <= 8 * words)
    print (missed ? "targets: MISSED" : "targets: all met")
    exit missed ? 1 : 0
}'
