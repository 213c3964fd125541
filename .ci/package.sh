#!/bin/bash
# Builds the Debian package, installs it, plays the installed program once
# through a pipe and removes the package again.  Runs as root on a fresh
# machine with no terminal; leaves no wordguess behind.
set -euo pipefail
cd "$(dirname "$0")/.."

pkg=wordguess
bin=/usr/games/wordguess
start=/usr/games/wordguess-start
starter=/usr/share/games/wordguess/dic.txt
# The Korean manual pages: every one the package has is named here.
korean_pages=(
    /usr/share/man/ko/man6/wordguess.6.gz
    /usr/share/man/ko/man6/wordguess-start.6.gz
    /usr/share/man/ko/man6/wordguess-list.6.gz
)
files=(
    "$bin"
    "$start"
    "$starter"
    /usr/share/man/man6/wordguess.6.gz
    /usr/share/man/man6/wordguess-start.6.gz
    "${korean_pages[@]}"
    /usr/games/wordguess-list
    /usr/share/man/man6/wordguess-list.6.gz
    /usr/share/locale/ko/LC_MESSAGES/wordguess-list.mo
    /usr/share/doc/wordguess/README.md.gz
    /usr/share/doc/wordguess/changelog.gz
    /usr/share/doc/wordguess/copyright
)

fail() {
    echo "package: $*" >&2
    exit 1
}

installed() {
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q ' installed$'
}

# Slim images tell dpkg to leave out manual pages and documents
# (path-exclude in /etc/dpkg/dpkg.cfg.d); such files are not looked for.
left_out_by_dpkg() {
    local rule glob excluded=1
    while read -r rule glob; do
        # shellcheck disable=SC2053  # the rule is a glob
        [[ $1 == $glob ]] || continue
        [ "$rule" = path-exclude ] && excluded=0
        [ "$rule" = path-include ] && excluded=1
    done < <(cat /etc/dpkg/dpkg.cfg /etc/dpkg/dpkg.cfg.d/* 2>/dev/null | grep -E '^path-(ex|in)clude')
    return $excluded
}

# Someone's own wordguess is never replaced, nor removed afterwards.
installed && fail "$pkg is installed already; remove it first"
[ -e "$bin" ] && fail "$bin exists and belongs to no package of this run"

. .ci/need.sh
need cmake=cmake make=make g++=g++ gzip=gzip dpkg-shlibdeps=dpkg-dev file=file msgfmt=gettext \
    mandoc=mandoc groff=groff-base man=man-db lintian=lintian hardening-check=devscripts setsid=util-linux \
    desktop-file-validate=desktop-file-utils appstreamcli=appstream iconv=libc-bin

echo "== build the package"
rm -rf build-deb
cmake --workflow --preset deb
deb=$(echo build-deb/${pkg}_*.deb)
[ -f "$deb" ] || fail "no package built"
# The desktop entry, the icon and the metainfo are named after the AppStream ID.
app_id=$(sed -n 's/^WORDGUESS_APP_ID:[A-Z]*=//p' build-deb/CMakeCache.txt)
[ -n "$app_id" ] || fail "no WORDGUESS_APP_ID in the build's cache"
desktop=/usr/share/applications/$app_id.desktop
metainfo=/usr/share/metainfo/$app_id.metainfo.xml
files+=("$desktop" "$metainfo" "/usr/share/icons/hicolor/scalable/apps/$app_id.svg")

echo "== check the package"
dpkg-deb --info "$deb"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = "$pkg" ] || fail "wrong Package field"
[ "$(field Section)" = games ] || fail "Section is not games"
[[ $(field Description) == "word-guessing game"* ]] || fail "no description"
[[ $(field Depends) == "libc6 (>= "* ]] || fail "Depends not worked out from the program"
listing=$(dpkg-deb --contents "$deb" | awk '{ print $NF }')
for f in "${files[@]}"; do
    grep -qxF ".$f" <<<"$listing" || fail "the package lacks $f"
done

echo "== lintian"
# Every tag, info and pedantic ones included; an error or a warning fails.
status=0
tags=$(lintian -EvIL +pedantic --show-overrides --fail-on error,warning "$deb" 2>&1) || status=$?
grep -v 'with root privileges' <<<"$tags" || true
[ "$status" -eq 0 ] || fail "lintian found errors or warnings"
echo "lintian: no error, no warning"

echo "== hardening of the program"
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
# Control flow protection is not among bookworm's dpkg-buildflags.
for program in "$bin" /usr/games/wordguess-list; do
    hardening-check --nocfprotection "$unpacked$program" || fail "$program lacks a hardening feature"
    readelf -S "$unpacked$program" | grep -qE ' \.(comment|note) ' &&
        fail "$program keeps .comment or .note"
done
echo "package $(stat -c %s "$deb") bytes, program $(stat -c %s "$unpacked$bin") bytes"

echo "== check the desktop entry and the metainfo"
desktop-file-validate "$unpacked$desktop" || fail "desktop-file-validate: $desktop"
# From the menu a failure waits for Enter, so that its terminal stays open.
grep -qx "Exec=$start --wait-on-error" "$unpacked$desktop" ||
    fail "$desktop does not run $start --wait-on-error"
appstreamcli validate --pedantic --no-net --explain "$unpacked$metainfo" || fail "appstreamcli: $metainfo"
# The metainfo with the desktop entry and the icon it names, as installed.
appstreamcli validate-tree --pedantic --no-net --explain "$unpacked" || fail "appstreamcli: the installed tree"
rm -rf "$unpacked"

echo "== check the manual pages"
for page in build-deb/docs/man/wordguess.6 build-deb/docs/man/ko/wordguess.6 \
    build-deb/docs/man/wordguess-list.6 build-deb/docs/man/ko/wordguess-list.6 \
    build-deb/docs/man/wordguess-start.6 build-deb/docs/man/ko/wordguess-start.6; do
    mandoc -T lint "$page" || fail "mandoc: $page"
    warnings=$(groff -ww -man -z -K utf8 -T utf8 "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff: $page: $warnings"
done

tmp=$(mktemp -d)
cleanup() {
    rm -rf "$tmp"
    if installed; then dpkg -r "$pkg" >/dev/null; fi
}
trap cleanup EXIT

echo "== install"
dpkg -i "$deb"
for f in "${files[@]}"; do
    [ -f "$f" ] || left_out_by_dpkg "$f" || fail "$f not installed"
done
cmp data/dic.txt /usr/share/games/wordguess/dic.txt || fail "the starter list differs"
if command -v man >/dev/null && [ -f /usr/share/man/man6/wordguess.6.gz ]; then
    [ "$(man -w wordguess)" = /usr/share/man/man6/wordguess.6.gz ] || fail "man -w does not find the page"
    # man follows the locale only when it is installed.
    if ! locale -a | grep -qx 'ko_KR.utf8'; then
        need /usr/share/i18n/locales/ko_KR=locales
        localedef -i ko_KR -f UTF-8 ko_KR.UTF-8
    fi
    [ "$(LANG=ko_KR.UTF-8 man -w wordguess)" = /usr/share/man/ko/man6/wordguess.6.gz ] ||
        fail "man does not find the Korean page under a Korean locale"
    LANG=ko_KR.UTF-8 man wordguess 2>/dev/null | head -n 4
fi

echo "== the installed wordguess-list in Korean under a Korean locale, in English under C"
if ! locale -a | grep -qx 'ko_KR.utf8'; then
    need /usr/share/i18n/locales/ko_KR=locales
    localedef -i ko_KR -f UTF-8 ko_KR.UTF-8
fi
list() { (cd "$tmp" && env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$1" /usr/games/wordguess-list "${@:2}"); }
printf 'CAT\r\nCAT\r\n' >"$tmp/dic.txt"
[ "$(list ko_KR.UTF-8 --help | head -n 1)" = "사용법: wordguess-list check [파일]" ] ||
    fail "wordguess-list --help is not in Korean under LANG=ko_KR.UTF-8"
[ "$(list ko_KR.UTF-8 check | tail -n 1)" = "dic.txt: 고칠 것: 중복 1" ] ||
    fail "the check report's summary is not in Korean under LANG=ko_KR.UTF-8"
[ "$(list C --help | head -n 1)" = "usage: wordguess-list check [FILE]" ] ||
    fail "wordguess-list --help is not in English under LANG=C"
[ "$(list C check | tail -n 1)" = "dic.txt: to fix: duplicates 1" ] ||
    fail "the check report's summary is not in English under LANG=C"
list ko_KR.UTF-8 check || true
rm "$tmp/dic.txt"

echo "== --help and --version answer and touch no file"
mkdir "$tmp/untouched"
for program in "$bin" "$start"; do
    for option in --help --version; do
        (cd "$tmp/untouched" && env -u XDG_DATA_HOME -u WORDGUESS_HOME HOME="$tmp/untouched" \
            "$program" "$option" </dev/null >"$tmp/answer") ||
            fail "$program $option ended with status $?"
        [ -s "$tmp/answer" ] || fail "$program $option printed nothing"
        [ -z "$(ls -A "$tmp/untouched")" ] || fail "$program $option left $(ls -A "$tmp/untouched")"
    done
done
rm -r "$tmp/untouched" "$tmp/answer"
[ "$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE -u HOME -u WORDGUESS_HOME LANG=ko_KR.UTF-8 "$start" 2>&1)" = \
    "wordguess-start: HOME이 설정되어 있지 않습니다. 게임할 폴더를 WORDGUESS_HOME으로 정하십시오" ] ||
    fail "the launcher does not speak Korean under LANG=ko_KR.UTF-8"

echo "== play the installed program through a pipe, with no terminal"
# The menu after the form feed that stands for the cleared screen, in CP949
# with CR LF: "*** MENU ***", "1. 게임시작", "2. 단어추가", "3. 종    료", "선 택 : ".
printf '\f*** MENU ***\r\n1. \xB0\xD4\xC0\xD3\xBD\xC3\xC0\xDB\r\n2. \xB4\xDC\xBE\xEE\xC3\xDF\xB0\xA1\r\n3. \xC1\xBE    \xB7\xE1\r\n\xBC\xB1 \xC5\xC3 : ' >"$tmp/menu"
mkdir "$tmp/play"
status=0
(cd "$tmp/play" && printf '3\n' | PATH=/usr/games:$PATH setsid -w wordguess >"$tmp/out") || status=$?
[ "$status" -eq 1 ] || fail "exit status $status after choice 3, not 1"
cmp "$tmp/menu" "$tmp/out" || fail "the menu differs: $(od -c "$tmp/out" | head)"
[ -z "$(ls -A "$tmp/play")" ] || fail "the program wrote files of its own"

echo "== start the installed launcher as a new player, through a pipe"
# A game of a few letters, then 3s: a miss at the letter prompt, no answer
# at the word prompt, and at the menu the end.  Choosing 3 ends with status 1.
mkdir "$tmp/home"
status=0
(cd "$tmp" && { printf '1\n'; printf '%s\n' E A R I O T; printf '3\n%.0s' {1..16}; } |
    env -u XDG_DATA_HOME -u WORDGUESS_HOME HOME="$tmp/home" setsid -w "$start" \
        >"$tmp/start-out" 2>"$tmp/start-err") || status=$?
cat "$tmp/start-err"
[ "$status" -eq 1 ] || fail "the launcher ended with status $status, not 1"
folder=$tmp/home/.local/share/wordguess
[ "$(ls -A "$folder")" = dic.txt ] || fail "the player's folder holds $(ls -A "$folder"), not dic.txt alone"
cmp "$starter" "$folder/dic.txt" || fail "the player's list is no copy of the starter list"
grep -qxF "wordguess-start: word list $folder/dic.txt, copied from $starter" "$tmp/start-err" ||
    fail "the launcher did not say where the list came from"
in_output() { LC_ALL=C grep -qaF -- "$(printf '%s' "$1" | iconv -f UTF-8 -t CP949)" "$tmp/start-out"; }
in_output $'\t\tA - Z : ' || fail "no game was played: $(head -c 300 "$tmp/start-out" | od -c | head)"
in_output '축하합니다... 단어를 맞추셨습니다...' || in_output '아쉽습니다... 기회를 다 소진하셨습니다...' ||
    fail "the game came to no end"

echo "== remove"
dpkg -r "$pkg"
installed && fail "$pkg still installed"
for f in "${files[@]}"; do
    [ ! -e "$f" ] || fail "$f left behind"
done
[ ! -e /usr/share/games/wordguess ] || fail "/usr/share/games/wordguess left behind"
[ ! -e /usr/share/doc/wordguess ] || fail "/usr/share/doc/wordguess left behind"
echo "== package: built, installed, played and removed"
