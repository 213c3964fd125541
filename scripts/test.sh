#!/bin/sh
# Builds the program and its tests, then runs every test.
# WORDGUESS_SANITIZE=ON builds them with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own.
set -eu
cd "$(dirname "$0")/.."
sanitize=${WORDGUESS_SANITIZE:-OFF}
build=build
[ "$sanitize" = ON ] && build=build-sanitize
cmake -S . -B "$build" -DWORDGUESS_TESTS=ON -DWORDGUESS_WERROR=ON -DWORDGUESS_SANITIZE="$sanitize"
cmake --build "$build" -j "$(nproc)"
cd "$build" && ctest -j "$(nproc)" --output-on-failure
