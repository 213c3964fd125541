#!/bin/sh
# Plants faults one at a time in the C++ lines under src/ that a change
# touched, runs the tests on each, and names the faults no test caught.
#
#   scripts/mutate.sh [-b BUILD] [-n MAX] [-j JOBS] [BASE]
#
# BASE is what the change is measured from, as in git diff BASE (so
# uncommitted lines count too, and new files once git add has seen them).
# Without it: the commit where HEAD left main, or on main itself the commit
# before HEAD.
# -b  the build folder (default build, configured as scripts/test.sh does
#     when it has not been yet);  -n  plant at most MAX faults;
# -j  parallel jobs for the build and for ctest (default 2).
#
# The faults (scripts/mutants.awk): a comparison reversed or made
# strict/loose, a constant one more or one less, a call's failure or value
# ignored, a statement dropped, a condition negated, && and || swapped.
# For each: the file is saved, the fault written in, the build brought up
# to date; the tests of the matching folder (CTest label tests/FOLDER) run,
# then, if they pass, all the others.  A fault the build refuses is not
# counted.  The file is put back from its saved copy after each fault, on
# an interrupt, and at the start of a run after one that was killed.
set -eu

usage() {
    echo "usage: scripts/mutate.sh [-b BUILD] [-n MAX] [-j JOBS] [BASE]" >&2
    exit 2
}

build=build
max=0
jobs=2
while getopts b:n:j: option; do
    case $option in
    b) build=$OPTARG ;;
    n) max=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -le 1 ] || usage
case $max$jobs in *[!0-9]*) usage ;; esac

cd "$(git rev-parse --show-toplevel)"
here=$(pwd)
case $build in /*) ;; *) build=$here/$build ;; esac

if [ $# -eq 1 ]; then
    base=$1
else
    base=$(git merge-base main HEAD 2>/dev/null || true)
    if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
        base=HEAD~1
    fi
fi
git rev-parse --verify --quiet "$base^{commit}" >/dev/null || {
    echo "mutate: no commit $base" >&2
    exit 2
}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DWORDGUESS_TESTS=ON -DWORDGUESS_WERROR=ON >/dev/null
fi
state=$build/mutate
mkdir -p "$state"

# The file under a fault, and its saved copy; "active" exists exactly
# while a fault is written in.
saved=$state/saved
active=$state/active

# The tests running in the background, as a process group of their own.
tests=

restore() {
    if [ -n "$tests" ]; then
        kill -s TERM -- "-$tests" "$tests" 2>/dev/null || true
        tests=
    fi
    if [ -f "$active" ]; then
        target=$(cat "$active")
        [ "${1-}" = stale ] && echo "mutate: putting back $target, left with a fault by a run that was killed" >&2
        cat "$saved" >"$target"
        if ! cmp -s "$saved" "$target"; then
            echo "mutate: could not put back $target; its original is $saved" >&2
            exit 1
        fi
        rm -f "$active"
    fi
}
restore stale
trap restore EXIT
trap 'restore; trap - EXIT; exit 130' INT
trap 'restore; trap - EXIT; exit 143' TERM
trap 'restore; trap - EXIT; exit 129' HUP

sources() {
    git diff "$@" --no-color --no-ext-diff --src-prefix=a/ --dst-prefix=b/ "$base" -- \
        'src/*.cpp' 'src/*.cc' 'src/*.c' 'src/*.h' 'src/*.hpp'
}
# What the run must leave as it found.
sources >"$state/before.diff"

# The touched lines: "FILE<TAB>LINE", from the hunks of git diff -U0.
sources -U0 |
    awk '
        /^\+\+\+ / { file = substr($0, 7); if ($0 == "+++ /dev/null") file = ""; next }
        /^@@ / && file != "" {
            split($3, new, ",")
            first = substr(new[1], 2)
            count = (new[2] == "") ? 1 : new[2]
            for (i = 0; i < count; i++)
                print file "\t" (first + i)
        }' >"$state/lines"
awk -f scripts/mutants.awk "$state/lines" >"$state/mutants"
total=$(wc -l <"$state/mutants")
echo "mutate: $(wc -l <"$state/lines") lines touched since $(git rev-parse --short "$base"), $total faults to plant"
[ "$total" -gt 0 ] || exit 0
if [ "$max" -gt 0 ] && [ "$max" -lt "$total" ]; then
    total=$max
fi

build_all() {
    cmake --build "$build" -j "$jobs" >"$state/build.log" 2>&1
}

# ctest in the build folder, cut off at $limit seconds: a fault can make a
# program loop, and every test has minutes before ctest gives up on it.
# timeout makes a process group of its own, which an interrupt ends whole;
# the shell waits for it in a way a signal breaks into.
run_tests() {
    cd "$build"
    timeout -k 10 "$limit" ctest -j "$jobs" "$@" >"$state/test.log" 2>&1 </dev/null &
    tests=$!
    cd "$here"
    status=0
    wait "$tests" || status=$?
    tests=
    return "$status"
}

# The CTest label of the tests that match FILE's folder, or nothing.
label_for() {
    folder=${1#src/}
    case $folder in
    */*) folder=${folder%%/*} ;;
    *) folder=command_line ;;
    esac
    if (cd "$build" && ctest -N -L "^tests/$folder\$") | grep -q '^ *Test *#'; then
        echo "tests/$folder"
    fi
}

echo "mutate: the build and every test, unchanged"
build_all || { echo "mutate: the build fails before any fault; see $state/build.log" >&2; exit 1; }
start=$(date +%s)
limit=3600
run_tests || { echo "mutate: tests fail before any fault; see $state/test.log" >&2; exit 1; }
limit=$((3 * ($(date +%s) - start) + 60))

tab=$(printf '\t')
caught=0
survived=0
refused=0
n=0
: >"$state/survivors"
while IFS= read -r record && [ "$n" -lt "$total" ]; do
    n=$((n + 1))
    file=${record%%"$tab"*}
    rest=${record#*"$tab"}
    line=${rest%%"$tab"*}
    rest=${rest#*"$tab"}
    operator=${rest%%"$tab"*}
    text=${rest#*"$tab"}

    cp "$file" "$saved"
    echo "$file" >"$active"
    MUTANT=$text awk -v n="$line" 'FNR == n { print ENVIRON["MUTANT"]; next } { print }' "$saved" >"$file"

    label=$(label_for "$file")
    if ! build_all; then
        verdict="not built"
        refused=$((refused + 1))
    elif [ -n "$label" ] && ! run_tests --stop-on-failure -L "^$label\$"; then
        verdict=caught
    elif ! run_tests --stop-on-failure ${label:+-LE "^$label\$"}; then
        verdict=caught
    else
        verdict=SURVIVED
        printf '%s:%s: %s:\n    %s\n' "$file" "$line" "$operator" "$text" >>"$state/survivors"
    fi
    case $verdict in caught) caught=$((caught + 1)) ;; SURVIVED) survived=$((survived + 1)) ;; esac
    restore
    echo "[$n/$total] $verdict  $file:$line  $operator"
done <"$state/mutants"

# The build folder made whole again from the sources as they are.
echo "mutate: rebuilding without faults"
build_all || echo "mutate: the final build failed; see $state/build.log" >&2

if ! sources | cmp -s - "$state/before.diff"; then
    echo "mutate: git diff $base differs from before the run" >&2
    exit 1
fi

echo
if [ "$survived" -gt 0 ]; then
    echo "Survivors:"
    cat "$state/survivors"
fi
planted=$((caught + survived))
if [ "$planted" -gt 0 ]; then
    echo "mutate: $caught of $planted faults caught ($((100 * caught / planted)) %), $refused more not built"
else
    echo "mutate: no fault built ($refused not built)"
fi
