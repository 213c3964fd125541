#!/bin/sh
# Builds the program and plays it in a folder of the player's own, which is
# seeded with a starter word list the first time: the installed one when
# wordguess is installed, the repository's otherwise.  Neither copy is ever
# played in, so adding words never changes them.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
# A build folder of its own without the tests, so playing never needs
# GoogleTest, whatever an earlier configure of build/ left in its cache.
build=$repo/build-play
cmake -S "$repo" -B "$build" -DWORDGUESS_TESTS=OFF >/dev/null
cmake --build "$build" --target wordguess -j "$(nproc)" >/dev/null

# The starter list of an installed wordguess lies in share/games/wordguess
# (share/wordguess in earlier builds) beside the bin/ or games/ folder
# that holds the program.  /usr/games is not on root's PATH, so it is looked
# in as well.
installed_list() {
    for prog in "$(command -v wordguess || true)" /usr/games/wordguess; do
        [ -x "$prog" ] || continue
        share=$(dirname "$(dirname "$(readlink -f "$prog")")")/share
        for list in "$share/games/wordguess/dic.txt" "$share/wordguess/dic.txt"; do
            if [ -f "$list" ]; then
                echo "$list"
                return 0
            fi
        done
    done
    return 1
}

# Not the data folder itself: earlier builds installed with the prefix
# ~/.local put the starter list there, and an install would overwrite the
# player's words.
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
"$build/wordguess" || [ $? -eq 1 ]
