#!/bin/bash
# Hardening checks beside the test suite: one scripted session (a game and
# two additions through a pipe) under valgrind memcheck, which must report
# no error, and the program's peak memory when huge lines are typed.
set -euo pipefail
cd "$(dirname "$0")/.."

. .ci/need.sh
need cmake=cmake make=make g++=g++ valgrind=valgrind iconv=libc-bin setsid=util-linux \
    /usr/include/gtest/gtest.h=libgtest-dev

build=build
cmake -S . -B "$build" -DWORDGUESS_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target wordguess memory_figures
program=$(realpath "$build/wordguess")

fail() {
    echo "hardening: $*" >&2
    exit 1
}

echo "== a session under valgrind memcheck"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'CAT\r\n' >"$dir/dic.txt"
# A miss, two hits each followed by an empty whole-word guess, the last
# letter; then a new word, a word the list holds, a line too long; quit.
session='1\nz\nc\n\na\n\nt\n2\nowl\n2\ncat\n2\naaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n3\n'
status=0
(cd "$dir" && printf "$session" | setsid -w valgrind --error-exitcode=99 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect --log-file=memcheck.log "$program" >transcript) ||
    status=$?
grep -E 'ERROR SUMMARY|in use at exit' "$dir/memcheck.log" || true
[ "$status" -eq 99 ] && { cat "$dir/memcheck.log"; fail "memcheck found errors"; }
[ "$status" -eq 1 ] || fail "the session ended with status $status, not 1"
[ "$(od -An -tx1 "$dir/dic.txt" | tr -d ' \n')" = "$(printf 'CAT\r\nOWL\r\n' | od -An -tx1 | tr -d ' \n')" ] ||
    fail "dic.txt after the session: $(od -c "$dir/dic.txt")"
grep -q "ERROR SUMMARY: 0 errors" "$dir/memcheck.log" || fail "memcheck reported errors"
for text in '축하합니다... 단어를 맞추셨습니다' '[OWL] 단어를 저장하였습니다' '입력하신 단어는 존재합니다' \
    '입력하신 단어가 너무 깁니다'; do
    grep -qF "$(printf '%s' "$text" | iconv -f UTF-8 -t CP949)" "$dir/transcript" ||
        fail "the session did not print: $text"
done

echo "== peak memory with huge lines at each prompt"
"$build/tests/shell/memory_figures"
