#!/bin/bash
# The Windows program: cross-builds it with MinGW-w64, checks that the
# 32-bit build is a PE32 console executable, and runs the end-to-end tests
# through pipes against the 64-bit build under wine64, comparing the bytes
# exactly as for the native build.  Needs no terminal and no display.
set -euo pipefail
cd "$(dirname "$0")/.."

WINE64=/usr/lib/wine/wine64
WINESERVER64=/usr/lib/wine/wineserver64

need=()
for tool in cmake:cmake g++:g++ iconv:libc-bin file:file \
    i686-w64-mingw32-g++:g++-mingw-w64-i686 x86_64-w64-mingw32-g++:g++-mingw-w64-x86-64; do
    command -v "${tool%%:*}" >/dev/null || need+=("${tool##*:}")
done
[ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -x "$WINE64" ] || need+=(wine64)
if [ ${#need[@]} -gt 0 ]; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi

jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

echo "== Windows builds"
for arch in i686 x86_64; do
    cmake -S . -B "build-win-$arch" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-w64-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DWORDGUESS_TESTS=OFF --no-warn-unused-cli >/dev/null
    cmake --build "build-win-$arch" -j "$jobs"
done

echo "== the 32-bit program"
described=$(file -b build-win-i686/wordguess.exe)
echo "$described"
case "$described" in
"PE32 executable (console) Intel 80386"*) ;;
*) echo "build-win-i686/wordguess.exe is not a 32-bit Windows console program" >&2; exit 1 ;;
esac

echo "== the tests, built natively"
cmake -S . -B build -DWORDGUESS_TESTS=ON >/dev/null
cmake --build build -j "$jobs"

echo "== the end-to-end tests under wine64"
# A prefix of our own, quiet, with no prompts for Mono or Gecko.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/wordguess-wine-XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINELOADER="$WINE64"
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
    "$WINESERVER64" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

start=$(date +%s)
# One server for the whole run rather than one per program started.
"$WINESERVER64" -p
timeout 300 "$WINE64" wineboot --init </dev/null >/dev/null 2>&1 || {
    echo "wineboot did not set up the prefix" >&2
    exit 1
}
echo "prefix ready in $(($(date +%s) - start)) s"

start=$(date +%s)
export WORDGUESS_RUNNER="$WINE64"
export WORDGUESS_PROGRAM="$PWD/build-win-x86_64/wordguess.exe"
# The program in wine's console, one at a time: in a new prefix, two
# consoles opened at once have been seen to lose the keys typed.
timeout 600 ctest --test-dir build --timeout 300 --output-on-failure -R '^WindowsConsole\.'
# Then everything else through pipes.  Suites named Pty* compare what a
# POSIX terminal shows: they stay native.  The tests of files the program
# may not write or read run it as another user, and wine runs for the owner
# of the prefix alone (run as root, the file's permissions would bind
# nobody): they stay native too.
as_another_user='/AddWordReadOnly\.|^DicFile\.(UnreadableHasNoWordsAndTakesNone|ReadOnlyStillAnswersTheDuplicateCheck)$'
# The word list tool's suites (ListTool*) run the native wordguess-list.
timeout 1800 ctest --test-dir build -j "$jobs" --timeout 300 --output-on-failure \
    -E "(^|/)Pty|^WindowsConsole\.|$as_another_user|(^|/)ListTool"
echo "tests under wine64 in $(($(date +%s) - start)) s"
