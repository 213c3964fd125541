#!/bin/bash
# The manual pages in both languages, as the build fills them in: no
# blank line in a source, silent for mandoc (style included) and groff,
# every tag of a .TP list whole on its own line when rendered, and no word
# of a Korean page split by a hyphen at a line end at any width.  Then
# wordguess-list's Korean catalogue: made from the sources as they are,
# and every message translated.  Needs no compiler: the pages come from
# the configure.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/need.sh
need cmake=cmake mandoc=mandoc groff=groff-base msgfmt=gettext

fail() {
    echo "docs: $*" >&2
    exit 1
}

# A blank line in a page source is a paragraph break where roff meets it,
# in the middle of a sentence as often as not: paragraphs take .PP.
blank=$(grep -n '^[[:space:]]*$' docs/man/*.in docs/man/ko/*.in) || true
[ -z "$blank" ] || fail "a blank line in a manual page source (use .PP): $blank"

build=build-docs
cmake -S . -B "$build" -DWORDGUESS_TESTS=OFF >/dev/null
mapfile -t pages < <(find "$build/docs/man" -name '*.6' | sort)
[ "${#pages[@]}" -ge 4 ] || fail "only ${#pages[@]} pages in $build/docs/man"

render() {
    groff -man -K utf8 -T utf8 -P -cbou "$@"
}

for page in "${pages[@]}"; do
    echo "== $page"
    # Style messages too: mandoc's exit status stays 0 on them, so any
    # output at all is the failure.
    lint=$(mandoc -T lint -W style "$page" 2>&1) || fail "mandoc: $page: $lint"
    [ -z "$lint" ] || fail "mandoc: $page: $lint"
    warnings=$(groff -ww -man -z -K utf8 -T utf8 "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff: $page: $warnings"

    # Each tag marked at its start with a character no page uses; what
    # follows a tag on the next line must be its body, indented further: a
    # tag that wraps goes on at the tag's own indent.
    marked=$(sed '/^\.TP/{n;s/^/\\[u2043]\\c\n/}' "$page" | render)
    tags=$(grep -c '⁃' <<<"$marked") || true
    [ "$tags" -eq "$(grep -c '^\.TP' "$page")" ] || fail "$page: the tags could not be marked"
    awk -v page="$page" '
        function indent(line) { match(line, /^ */); return RLENGTH }
        after_tag && $0 != "" && indent($0) <= tag_indent {
            print page ": tag on two lines: " tag; bad = 1 }
        { after_tag = 0 }
        /⁃/ { tag_indent = indent($0); tag = $0; after_tag = 1 }
        END { exit bad }' <<<"$marked" || fail "$page: a tag does not stay on one line"

    # In Korean a sentence ends in -니다 and a stop; a tag split from its
    # second half leaves that verb alone at the start of the body.
    if LC_ALL=C grep -q $'[\x80-\xff]' "$page"; then
        stray=$(render "$page" | grep -nE '니다 +[^ (]') || true
        [ -z "$stray" ] || fail "$page: a sentence runs into the next: $stray"
        # Left-adjusted with hyphenation off, a Korean page splits no word at
        # a line end, at whatever width man renders it: no option or command
        # name goes on after a hyphen (roff's own, or a plain - in the
        # source) on the next line.
        for width in 60 70 80 90 100 120; do
            split=$(render -rLL="$width"n "$page" | grep -nE '[[:alnum:]][‐-]$') || true
            [ -z "$split" ] || fail "$page: a word split across lines at $width columns: $split"
        done
    fi
done
echo "== docs: ${#pages[@]} pages lint clean, every tag on one line, no Korean word split"

echo "== po/ko.po"
# The texts the sources mark now, against the catalogue's template.
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
cp po/wordguess-list.pot po/ko.po "$fresh/"
(cd "$fresh" && mkdir po src && cp -r "$OLDPWD/src/listtool" src/ && cp "$OLDPWD/po/update.sh" po/ &&
    mv wordguess-list.pot ko.po po/ && bash po/update.sh >/dev/null 2>&1) || fail "po/update.sh failed"
cmp -s po/wordguess-list.pot "$fresh/po/wordguess-list.pot" ||
    fail "po/wordguess-list.pot is not what the sources mark: run po/update.sh"
cmp -s po/ko.po "$fresh/po/ko.po" || fail "po/ko.po is not merged with the template: run po/update.sh"
statistics=$(msgfmt --check --statistics -o /dev/null po/ko.po 2>&1) || fail "msgfmt: $statistics"
echo "$statistics"
grep -Eq 'untranslated|fuzzy' <<<"$statistics" && fail "po/ko.po: not every message is translated"
echo "== docs: the catalogue translates every message"
