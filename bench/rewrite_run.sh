#!/usr/bin/env bash
# Times `wordguess-list fix --dry-run`, `fix` and `remove` of a word the
# list does not hold, beside `wordguess-list check` and `grep -vxF` of the
# same word into a file, on a generated list with 5 % of its lines
# repeating an earlier word and 5 % in lower case, as whole processes with
# the page cache warm, and prints the median time and peak resident memory
# of each and how they stand against the targets: fix within 3 times the
# check's time and the check's memory + 16 MiB, remove within 2 times
# grep's time and 16 MiB.  With BIG_MB, remove runs once more on a list of
# that size, whose peak must stay under the same 16 MiB.  Exits with status
# 1 when a target is missed.
#
# usage: bench/rewrite_run.sh [BUILD_DIR]      (default: build)
#   SIZE_MB  size of the list in MB of 10^6 bytes (default 100)
#   RUNS     runs of each command (default 3)
#   BIG_MB   size of the list remove runs on once more (default: none)
#
# BUILD_DIR must be configured with -DWORDGUESS_BENCH=ON.
set -euo pipefail

build=${1:-build}
size_mb=${SIZE_MB:-100}
runs=${RUNS:-3}
big_mb=${BIG_MB:-}

die() {
    echo "bench/rewrite_run.sh: $*" >&2
    exit 2
}

[[ $size_mb =~ ^[1-9][0-9]*$ ]] || die "SIZE_MB must be a whole number of MB"
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "RUNS must be a positive number"
[[ -z $big_mb || $big_mb =~ ^[1-9][0-9]*$ ]] || die "BIG_MB must be a whole number of MB"
tool=$(realpath "$build/wordguess-list")
maker=$(realpath "$build/bench/make_word_list")
timer=$(realpath "$build/bench/run_timed")
for program in "$tool" "$maker" "$timer"; do
    [[ -x $program ]] || die "$program is missing: build with -DWORDGUESS_BENCH=ON"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/list" "$tmp/fix"

# The maker's list, every 20th line in lower case and after every 20th
# line one of the last thousand words kept again: 5 % each.
messy() {
    "$maker" "$tmp/plain" "$1"
    LC_ALL=C awk '
        BEGIN { srand(7) }
        { w = $0; if (NR % 20 == 7) w = tolower(w); print w }
        NR % 20 == 13 { kept[count++ % 1000] = w }
        NR % 20 == 3 && count > 0 { print kept[int(rand() * (count < 1000 ? count : 1000))] }
    ' "$tmp/plain" >"$2"
    rm "$tmp/plain"
}
messy "$size_mb" "$tmp/list/dic.txt"
list=$tmp/list/dic.txt
words=$(LC_ALL=C wc -w <"$list")
bytes=$(stat -c %s "$list")
cat "$list" >/dev/null

# One run of a command in a folder: "MICROSECONDS PEAK_KIB STATUS".
timed() {
    local dir=$1
    shift
    (cd "$dir" && "$timer" "$@")
}

check_us=() dry_us=() fix_us=() remove_us=() grep_us=()
check_kib=() dry_kib=() fix_kib=() remove_kib=() grep_kib=()
# Interleaved, so that a busy moment of the machine hits them all alike.
for ((run = 0; run < runs; run++)); do
    read -r us kib _ < <(timed "$tmp/list" "$tool" check)
    check_us+=("$us") check_kib+=("$kib")
    read -r us kib _ < <(timed "$tmp/list" "$tool" fix --dry-run)
    dry_us+=("$us") dry_kib+=("$kib")
    cp "$list" "$tmp/fix/dic.txt"
    cat "$tmp/fix/dic.txt" >/dev/null
    read -r us kib status < <(timed "$tmp/fix" "$tool" fix)
    [[ $status == 0 ]] || die "fix ended with status $status"
    fix_us+=("$us") fix_kib+=("$kib")
    read -r us kib status < <(timed "$tmp/list" "$tool" remove ZZZZZQ)
    [[ $status == 1 ]] || die "remove ended with status $status, not 1"
    remove_us+=("$us") remove_kib+=("$kib")
    read -r us kib _ < <(timed "$tmp/list" -o "$tmp/grep.out" env LC_ALL=C grep -vxF ZZZZZQ dic.txt)
    grep_us+=("$us") grep_kib+=("$kib")
done
rm -f "$tmp/grep.out" "$tmp/fix/dic.txt"
cmp -s "$list" <(LC_ALL=C grep -vxF ZZZZZQ "$list") || die "grep changed the list"

big_kib=0 big_us=0
if [[ -n $big_mb ]]; then
    rm -f "$list"
    messy "$big_mb" "$list"
    cat "$list" >/dev/null
    read -r big_us big_kib _ < <(timed "$tmp/list" "$tool" remove ZZZZZQ)
fi

median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

awk -v size="$size_mb" -v words="$words" -v bytes="$bytes" -v runs="$runs" \
    -v check="$(median "${check_us[@]}")" -v check_kib="$(median "${check_kib[@]}")" \
    -v dry="$(median "${dry_us[@]}")" -v dry_kib="$(median "${dry_kib[@]}")" \
    -v fix="$(median "${fix_us[@]}")" -v fix_kib="$(median "${fix_kib[@]}")" \
    -v remove="$(median "${remove_us[@]}")" -v remove_kib="$(median "${remove_kib[@]}")" \
    -v grep_="$(median "${grep_us[@]}")" -v grep_kib="$(median "${grep_kib[@]}")" \
    -v big="$big_mb" -v big_us="$big_us" -v big_kib="$big_kib" '
function verdict(ok) { if (!ok) missed++; return ok ? "met" : "MISSED" }
function line(name, us, kib) { printf "  %-30s %9.2f s %9d KiB\n", name, us / 1e6, kib }
BEGIN {
    printf "list: %d MB (%d bytes), %d words, 5 %% repeated, 5 %% lower case; median of %d runs, page cache warm\n",
           size, bytes, words, runs
    line("wordguess-list check", check, check_kib)
    line("wordguess-list fix --dry-run", dry, dry_kib)
    line("wordguess-list fix", fix, fix_kib)
    line("wordguess-list remove ZZZZZQ", remove, remove_kib)
    line("grep -vxF ZZZZZQ > file", grep_, grep_kib)
    printf "targets:\n"
    printf "  fix --dry-run time  %5.2f x check   <= 3          %s\n", dry / check, verdict(dry <= 3 * check)
    printf "  fix time            %5.2f x check   <= 3          %s\n", fix / check, verdict(fix <= 3 * check)
    printf "  fix --dry-run memory %+7d KiB vs check <= +16384  %s\n", dry_kib - check_kib,
           verdict(dry_kib <= check_kib + 16384)
    printf "  fix memory          %+7d KiB vs check <= +16384  %s\n", fix_kib - check_kib,
           verdict(fix_kib <= check_kib + 16384)
    printf "  remove time         %5.2f x grep    <= 2          %s\n", remove / grep_, verdict(remove <= 2 * grep_)
    printf "  remove memory       %7d KiB         <= 16384      %s\n", remove_kib, verdict(remove_kib <= 16384)
    if (big != "") {
        line("remove ZZZZZQ, " big " MB list", big_us, big_kib)
        printf "  remove memory, %d MB %7d KiB       <= 16384      %s\n", big, big_kib, verdict(big_kib <= 16384)
    }
    exit missed > 0
}'
