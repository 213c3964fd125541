#!/bin/sh
# Builds the game, the launcher and the list tool in build-play/, and plays
# as an installed copy does, through wordguess-start: in a folder of the
# player's own ($WORDGUESS_HOME, else $XDG_DATA_HOME/wordguess, else
# ~/.local/share/wordguess), which gets a copy of the starter list
# data/dic.txt the first time.  The starter list is never played in, so
# adding words never changes it.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
# A build folder of its own without the tests, so playing never needs
# GoogleTest, whatever an earlier configure of build/ left in its cache.
build=$repo/build-play
echo "play.sh: building wordguess, wordguess-start and wordguess-list in $build" \
    "(the first build takes a while)"
# The configure makes the launcher; the list tool is built beside the game
# so that it can be run from here before any install.  Everything else the
# build makes (the Korean catalogue) is built too, so that
# cmake --install "$build" works from here.
cmake -S "$repo" -B "$build" -DWORDGUESS_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
# The game takes this process's place, so the shell's job is the game
# itself: a Ctrl+Z stops the game, which gives the terminal back first,
# and not a script the shell would see stopped while the game still
# writes.  Choosing 3 in the menu ends it with status 1, as always.
exec "$build/wordguess-start"
