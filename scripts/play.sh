#!/bin/sh
# Builds the program and plays it in a folder of the player's own, which is
# seeded with a starter word list the first time: the installed one when
# wordguess is installed, the repository's otherwise.  Neither copy is ever
# played in, so adding words never changes them.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
# A first configure leaves the tests out, so playing needs no GoogleTest; a
# build folder configured already keeps its settings.
tests=
[ -f "$repo/build/CMakeCache.txt" ] || tests=-DWORDGUESS_TESTS=OFF
cmake -S "$repo" -B "$repo/build" $tests >/dev/null
cmake --build "$repo/build" --target wordguess -j "$(nproc)" >/dev/null

# The starter list of an installed wordguess lies in share/wordguess beside
# the bin/ or games/ folder that holds the program.  /usr/games is not on
# root's PATH, so it is looked in as well.
installed_list() {
    for prog in "$(command -v wordguess || true)" /usr/games/wordguess; do
        [ -x "$prog" ] || continue
        list=$(dirname "$(dirname "$(readlink -f "$prog")")")/share/wordguess/dic.txt
        if [ -f "$list" ]; then
            echo "$list"
            return 0
        fi
    done
    return 1
}

# Not the data folder itself: installing with the prefix ~/.local puts the
# starter list there, and a later install would overwrite the player's words.
data=${XDG_DATA_HOME:-$HOME/.local/share}/wordguess
home=${WORDGUESS_HOME:-$data/play}
mkdir -p "$home"
if [ ! -e "$home/dic.txt" ]; then
    if [ -z "${WORDGUESS_HOME:-}" ] && [ -f "$data/dic.txt" ]; then
        seed=$data/dic.txt  # the words of an earlier version, played there
    elif ! seed=$(installed_list); then
        seed=$repo/data/dic.txt
    fi
    cp "$seed" "$home/dic.txt"
    echo "wordguess: word list $home/dic.txt, copied from $seed" >&2
fi
cd "$home"
# Choosing 3 in the menu ends the game with status 1; that is no failure.
"$repo/build/wordguess" || [ $? -eq 1 ]
