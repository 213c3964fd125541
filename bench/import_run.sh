#!/usr/bin/env bash
# Times `wordguess-list import` of a dictionary of about 100,000 words into
# an empty list and into a large generated list, beside `LC_ALL=C sort -u`
# of the same input and a plain read (`dd`) of the large list, as whole
# processes with the page cache warm, and prints the peak resident memory
# of each; the cost of the input alone (read, filtered, no list: a dry run)
# is measured apart.  Then imports 100,000 and 2,000,000 generated words
# into an empty list, once each, to show that the peak stays the same
# whatever the input's size.  Exits with status 1 when the import into an
# empty list takes more than 1.5 times sort -u; the import into the large
# list, less the input alone, within 3 times dd is a goal, shown but never
# failed.
#
# usage: bench/import_run.sh [BUILD_DIR]      (default: build)
#   WORDS    the input (default /usr/share/dict/words; without it, a
#            generated list of about 100,000 words)
#   SIZE_MB  size of the large list in MB of 10^6 bytes (default 100)
#   RUNS     runs of each command (default 5)
#
# BUILD_DIR must be configured with -DWORDGUESS_BENCH=ON.
set -euo pipefail

build=${1:-build}
size_mb=${SIZE_MB:-100}
runs=${RUNS:-5}
words=${WORDS:-/usr/share/dict/words}

die() {
    echo "bench/import_run.sh: $*" >&2
    exit 2
}

[[ $size_mb =~ ^[1-9][0-9]*$ ]] || die "SIZE_MB must be a whole number of MB"
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive number"
tool=$(realpath "$build/wordguess-list")
maker=$(realpath "$build/bench/make_word_list")
timer=$(realpath "$build/bench/run_timed")
for program in "$tool" "$maker" "$timer"; do
    [[ -x $program ]] || die "$program is missing: build with -DWORDGUESS_BENCH=ON"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [[ -r $words ]]; then
    cp "$words" "$tmp/words"
    source_name=$words
else
    # About 100,000 words of the generated shape, one a line.
    "$maker" "$tmp/words" 1
    source_name="generated (no $words)"
fi
"$maker" "$tmp/large.txt" "$size_mb"
mkdir "$tmp/run"

# One run of a command in the run folder: "MICROSECONDS PEAK_KIB STATUS".
timed() {
    (cd "$tmp/run" && "$timer" -o "$tmp/output" "$@")
}

empty_us=() empty_kib=() large_us=() large_kib=() sort_us=() sort_kib=() dd_us=() input_us=()
for ((run = 0; run < runs; run++)); do
    rm -f "$tmp/run/dic.txt"
    read -r us kib status < <(timed "$tool" import "$tmp/words")
    [[ $status == 0 ]] || die "import into an empty list ended with status $status"
    empty_us+=("$us") empty_kib+=("$kib")
    empty_summary=$(cat "$tmp/output")
    empty_bytes=$(wc -c <"$tmp/run/dic.txt")

    # Flushed before it is timed, or the import's own flush would write
    # the whole copy.
    cp "$tmp/large.txt" "$tmp/run/dic.txt"
    sync "$tmp/run/dic.txt"
    cat "$tmp/run/dic.txt" >/dev/null
    read -r us kib status < <(timed "$tool" import "$tmp/words")
    [[ $status == 0 ]] || die "import into the large list ended with status $status"
    large_us+=("$us") large_kib+=("$kib")
    large_summary=$(cat "$tmp/output")

    read -r us kib _ < <(timed env LC_ALL=C sort -u -o "$tmp/sorted" "$tmp/words")
    sort_us+=("$us") sort_kib+=("$kib")

    read -r us _ _ < <(timed dd if="$tmp/run/dic.txt" bs=1M of=/dev/null)
    dd_us+=("$us")
    rm -f "$tmp/run/dic.txt"
    read -r us _ status < <(timed "$tool" import --dry-run "$tmp/words")
    [[ $status == 0 ]] || die "the dry run ended with status $status"
    input_us+=("$us")
done
read -r _ floor_kib _ < <(timed true)

median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

missed=0
input_words=$(LC_ALL=C wc -w <"$tmp/words")
large_words=$(LC_ALL=C wc -w <"$tmp/large.txt")
echo "input: $source_name, $input_words words, $(wc -c <"$tmp/words") bytes"
echo "large list: $size_mb MB, $large_words words; $runs runs each, page cache warm"
echo "import into an empty list: $empty_summary"
echo "  (the list then holds $empty_bytes bytes)"
echo "import into the large list: $large_summary"
awk -v e="$(median "${empty_us[@]}")" -v l="$(median "${large_us[@]}")" \
    -v s="$(median "${sort_us[@]}")" -v ek="$(median "${empty_kib[@]}")" \
    -v dd="$(median "${dd_us[@]}")" -v input="$(median "${input_us[@]}")" \
    -v lk="$(median "${large_kib[@]}")" -v sk="$(median "${sort_kib[@]}")" \
    -v fk="$floor_kib" -v size="$size_mb" '
function verdict(ok) { if (!ok) missed++; return ok ? "met" : "MISSED" }
# A goal not yet reached everywhere is shown, but fails no run.
function goal(ok) { return ok ? "met" : "not yet" }
BEGIN {
    printf "median time of one whole process, and its peak resident memory:\n"
    printf "  %-32s %9.1f ms %8d KiB\n", "import into an empty list", e / 1000, ek
    printf "  %-32s %9.1f ms %8d KiB\n", "import into the " size " MB list", l / 1000, lk
    printf "  %-32s %9.1f ms %8d KiB\n", "LC_ALL=C sort -u of the input", s / 1000, sk
    printf "  %-32s %9.1f ms\n", "the input alone (--dry-run)", input / 1000
    printf "  %-32s %9.1f ms\n", "dd bs=1M of the " size " MB list", dd / 1000
    printf "  %-32s %12s %8d KiB\n", "(a process that does nothing)", "", fk
    printf "import into an empty list / sort -u  %6.2f   target <= 1.5   %s\n", e / s,
           verdict(e <= 1.5 * s)
    printf "import into the large list / dd      %6.2f\n", l / dd
    printf "  less the input alone, / dd         %6.2f   goal <= 3       %s\n", (l - input) / dd,
           goal(l - input <= 3 * dd)
    exit missed ? 1 : 0
}' || missed=1


# The same generated words, 100,000 and 2,000,000 of them (about 20 MB).
"$maker" "$tmp/generated" 21
echo "peak resident memory of an import into an empty list, by the input's size:"
for count in 100000 2000000; do
    head -n "$count" "$tmp/generated" >"$tmp/input"
    rm -f "$tmp/run/dic.txt"
    read -r us kib status < <(timed "$tool" import "$tmp/input")
    [[ $status == 0 ]] || die "import of $count words ended with status $status"
    awk -v n="$count" -v us="$us" -v kib="$kib" -v summary="$(cat "$tmp/output")" \
        'BEGIN { printf "  %9d words %9.1f ms %8d KiB   %s\n", n, us / 1000, kib, substr(summary, 1, 40) }'
done
if ((missed)); then
    echo "targets: MISSED"
    exit 1
fi
echo "targets: all met"
