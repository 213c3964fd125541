#!/bin/sh
# Builds the program and plays it in a folder of the player's own, which is
# seeded with the starter word list the first time.  The repository's copy
# of the list is never played in, so adding words never changes it.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$repo" -B "$repo/build" >/dev/null
cmake --build "$repo/build" -j "$(nproc)" >/dev/null

home=${WORDGUESS_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/wordguess}
mkdir -p "$home"
if [ ! -e "$home/dic.txt" ]; then
    cp "$repo/data/dic.txt" "$home/dic.txt"
fi
cd "$home"
# Choosing 3 in the menu ends the game with status 1; that is no failure.
"$repo/build/wordguess" || [ $? -eq 1 ]
