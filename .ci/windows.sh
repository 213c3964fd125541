#!/bin/bash
# The Windows program: cross-builds it with MinGW-w64, checks that the
# 32-bit build is a PE32 console executable, packs and checks the ZIP that
# Windows players download, and runs the end-to-end tests through pipes,
# comparing the bytes exactly as for the native build: against the 64-bit
# build under wine64 (with the console tests), and against the 32-bit build,
# the one shipped, under wine's 32-bit loader in qemu user-mode emulation.
# Needs no terminal and no display.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/need.sh

WINE64=/usr/lib/wine/wine64
WINESERVER64=/usr/lib/wine/wineserver64

need cmake=cmake make=make g++=g++ iconv=libc-bin file=file unzip=unzip \
    i686-w64-mingw32-g++=g++-mingw-w64-i686 x86_64-w64-mingw32-g++=g++-mingw-w64-x86-64 \
    /usr/include/gtest/gtest.h=libgtest-dev "$WINE64=wine64"

jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

echo "== Windows builds"
for arch in i686 x86_64; do
    cmake -S . -B "build-win-$arch" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-w64-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DWORDGUESS_WERROR=ON --no-warn-unused-cli >/dev/null
    cmake --build "build-win-$arch" -j "$jobs"
done

fail() {
    echo "windows: $*" >&2
    exit 1
}

echo "== the ZIP for Windows players"
start=$SECONDS
(cd build-win-i686 && cpack -G ZIP >/dev/null)
zip=$(echo build-win-i686/wordguess-*-win32.zip)
[ -f "$zip" ] || fail "no ZIP built"
unzip -l "$zip"
unpacked=$(mktemp -d)
unzip -q "$zip" -d "$unpacked"
folder=$(echo "$unpacked"/wordguess-*-win32)
exe=$folder/wordguess.exe
[ -f "$exe" ] || fail "the ZIP lacks wordguess.exe"
# Every program in it: a stripped 32-bit console program that needs only the
# system's own DLLs.
for program in "$folder"/*.exe; do
    described=$(file -b "$program")
    echo "${program##*/}: $described"
    case "$described" in
    "PE32 executable (console) Intel 80386"*) ;;
    *) fail "${program##*/} is not a 32-bit Windows console program" ;;
    esac
    imports=$(i686-w64-mingw32-objdump -p "$program")
    grep -qx $'\tsymbols stripped' <<<"$imports" || fail "${program##*/} is not stripped"
    dlls=$(sed -n 's/^\tDLL Name: //p' <<<"$imports" | sort | tr '\n' ' ')
    echo "${program##*/} imports: $dlls"
    [ "$dlls" = "KERNEL32.dll msvcrt.dll " ] || fail "${program##*/} imports $dlls"
done
# The draw reads the 64-bit clock: msvcrt's 32-bit time runs out in 2038.
imports=$(i686-w64-mingw32-objdump -p "$exe")
grep -qE '^\s+[0-9a-f]+\s+[0-9]+\s+_time64$' <<<"$imports" || fail "wordguess.exe does not read _time64"
grep -qE '^\s+[0-9a-f]+\s+[0-9]+\s+_?time(32)?$' <<<"$imports" && fail "wordguess.exe reads a 32-bit clock"
cmp data/dic.txt "$folder/dic.txt" || fail "dic.txt differs from data/dic.txt"
for text in README.txt LICENSE.txt; do
    [ -f "$folder/$text" ] || fail "the ZIP lacks $text"
    # Every line ends in CR LF.
    grep -qv $'\r$' "$folder/$text" && fail "$text has lines without CR LF"
done
grep -q 'wordguess' "$folder/README.txt" && grep -q '한국어' "$folder/README.txt" ||
    fail "README.txt does not carry both languages"
grep -q 'wordguess-list\.exe' "$folder/README.txt" || fail "README.txt does not tell of wordguess-list.exe"
echo "ZIP $(stat -c %s "$zip") bytes, wordguess.exe $(stat -c %s "$exe") bytes (unstripped $(stat -c %s build-win-i686/wordguess.exe)); checked in $((SECONDS - start)) s"
rm -rf "$unpacked"

echo "== the tests, built natively"
cmake -S . -B build -DWORDGUESS_TESTS=ON -DWORDGUESS_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

echo "== the end-to-end tests under wine64"
# A prefix of our own, quiet, with no prompts for Mono or Gecko.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/wordguess-wine-XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINELOADER="$WINE64"
unset DISPLAY WAYLAND_DISPLAY
WINE64_PREFIX=$WINEPREFIX
WINE32_ROOT=
WINE32_PREFIX=
cleanup() {
    local prefix
    for prefix in "$WINE64_PREFIX" "$WINE32_PREFIX"; do
        [ -z "$prefix" ] || WINEPREFIX=$prefix "$WINESERVER64" -k 2>/dev/null || true
    done
    rm -rf "$WINE64_PREFIX" "$WINE32_PREFIX" "$WINE32_ROOT"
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
timeout 600 ctest --test-dir build --timeout 300 --output-on-failure -L '^windows-console$'
# Then everything else through pipes.  Tests labelled terminal compare what
# a POSIX terminal shows: they stay native.  The tests of files the program
# may not write or read run it as another user (other-user), and wine runs
# for the owner of the prefix alone (run as root, the file's permissions
# would bind nobody): they stay native too.  So do the list tool's tests
# and the fault injection (native-only).
timeout 1800 ctest --test-dir build -j "$jobs" --timeout 300 --output-on-failure \
    -LE '^(terminal|windows-console|other-user|native-only)$'
echo "tests under wine64 in $(($(date +%s) - start)) s"

echo "== wordguess-list.exe in Korean when the display language is Korean"
# Wine takes the display language from the locale, which must be installed.
if ! locale -a | grep -qx 'ko_KR.utf8'; then
    need /usr/share/i18n/locales/ko_KR=locales
    localedef -i ko_KR -f UTF-8 ko_KR.UTF-8
fi
list_help() {
    env -u LC_ALL -u LC_MESSAGES LANG="$1" "$WINE64" build-win-x86_64/wordguess-list.exe --help |
        head -n 1 | tr -d '\r' | iconv -f CP949 -t UTF-8
}
[ "$(list_help ko_KR.UTF-8)" = "사용법: wordguess-list check [파일]" ] ||
    fail "wordguess-list.exe --help is not in Korean (CP949) under a Korean display language"
[ "$(list_help C.UTF-8)" = "usage: wordguess-list check [FILE]" ] ||
    fail "wordguess-list.exe --help is not in English under an English display language"
echo "wordguess-list.exe: Korean and English as the display language asks"

echo "== the 32-bit program under wine's 32-bit loader in qemu"
# Debian's wine64 has no 32-bit Windows DLLs, and these machines may refuse
# 32-bit code altogether; wine's 32-bit loader runs under qemu-i386 instead.
# qemu 10 from bookworm-backports starts it in a fraction of a second;
# bookworm's own qemu 7.2 works too but takes over a minute for each start.
start=$SECONDS
qemu_new_enough() {
    qemu-i386 --version 2>/dev/null | grep -qE 'version ([89]|[1-9][0-9])\.'
}
if ! dpkg --print-foreign-architectures | grep -qx i386 || [ ! -x /usr/lib/wine/wine ] ||
    ! qemu_new_enough; then
    dpkg --add-architecture i386
    if ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        apt-get update
        mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' | awk '$2 == "bookworm" { print $1; exit }')
        [ -n "$mirror" ] || fail "no bookworm suite in the apt sources to add bookworm-backports beside"
        printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: %s\n' \
            "$mirror" /usr/share/keyrings/debian-archive-keyring.gpg >/etc/apt/sources.list.d/bookworm-backports.sources
    fi
    apt_install wine32:i386
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends -t bookworm-backports qemu-user
fi
qemu-i386 --version | head -n 1

# The loader finds its libraries beside its own folder and starts itself
# again through wine-preloader there, which the kernel cannot run: a folder
# of its own with copies of the loaders, links to the rest, and a
# wine-preloader that hands its arguments to qemu-i386.
WINE32_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/wordguess-wine32-XXXXXX")
mkdir -p "$WINE32_ROOT/lib/wine"
cp /usr/lib/wine/wine /usr/lib/wine/wine64 "$WINE32_ROOT/lib/wine/"
for f in /usr/lib/wine/*; do
    [ -e "$WINE32_ROOT/lib/wine/${f##*/}" ] || ln -s "$f" "$WINE32_ROOT/lib/wine/"
done
ln -s /usr/lib/i386-linux-gnu /usr/lib/x86_64-linux-gnu "$WINE32_ROOT/lib/"
ln -s /usr/share "$WINE32_ROOT/share"
printf '#!/bin/sh\nexec qemu-i386 "$@"\n' >"$WINE32_ROOT/lib/wine/wine-preloader"
chmod +x "$WINE32_ROOT/lib/wine/wine-preloader"

WINE32_PREFIX=$(mktemp -d "${TMPDIR:-/tmp}/wordguess-wine32-prefix-XXXXXX")
export WINEPREFIX=$WINE32_PREFIX
unset WINELOADER
"$WINESERVER64" -p
timeout 300 qemu-i386 "$WINE32_ROOT/lib/wine/wine" wineboot --init </dev/null >/dev/null 2>&1 ||
    fail "wineboot did not set up the 32-bit prefix"
echo "32-bit wine ready in $((SECONDS - start)) s"

export WORDGUESS_RUNNER="qemu-i386 $WINE32_ROOT/lib/wine/wine"
export WORDGUESS_PROGRAM="$PWD/build-win-i686/wordguess.exe"
# The console tests first, as for the 64-bit program, each in a ctest of
# its own: run together in one, they have been seen to lose keys under the
# emulation, and after the pipe tests one lost the keys typed every time.
start=$SECONDS
for test in $(ctest --test-dir build -N -L '^windows-console$' | sed -n 's/^ *Test *#[0-9]*: //p'); do
    timeout 600 ctest --test-dir build --timeout 120 --repeat until-pass:3 --output-on-failure -R "^$test\$"
done
echo "console tests against the 32-bit program in $((SECONDS - start)) s"
# The same tests through pipes as for the 64-bit program.  Under emulation a
# start of the program has been seen to hang once in a few hundred, so a
# test gets a second try; ctest names any that needed it.
start=$SECONDS
timeout 1800 ctest --test-dir build -j "$jobs" --timeout 120 --repeat until-pass:2 --output-on-failure \
    -LE '^(terminal|windows-console|other-user|native-only)$' | tee build/ctest-i686.log | sed -n '/tests passed/,$p'
echo "pipe tests against the 32-bit program in $((SECONDS - start)) s"
