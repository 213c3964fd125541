#!/bin/bash
# The Debian package is reproducible: two fresh clones of this commit, in
# folders of different names and depths, built a year apart (faketime moves
# the second build's clock), give the same bytes with nothing set by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/need.sh
need git=git cmake=cmake make=make g++=g++ gzip=gzip dpkg-shlibdeps=dpkg-dev file=file \
    faketime=faketime

unset SOURCE_DATE_EPOCH
umask 022
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
git clone -q . "$top/first"
git clone -q . "$top/second/a/deeper/folder"

build() {
    (cd "$1" && cmake --workflow --preset deb >"$1.log" 2>&1) || { cat "$1.log"; exit 1; }
    echo "$1/build-deb/"*.deb
}
first=$(build "$top/first")
second=$(faketime -f '+365d' bash -c "$(declare -f build); build '$top/second/a/deeper/folder'")
ls -l "$first" "$second"
if ! cmp "$first" "$second"; then
    need diffoscope=diffoscope-minimal
    diffoscope "$first" "$second" | head -n 60 || true
    echo "reproducible: the two packages differ" >&2
    exit 1
fi
echo "reproducible: identical, $(sha256sum <"$first" | cut -c1-16)..., in $(elapsed)"
