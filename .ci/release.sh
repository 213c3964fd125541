#!/bin/bash
# Release builds with the tests, as a distribution or a user builds them:
# g++ with Debian's hardening flags from dpkg-buildflags, and clang++; both
# with warnings as errors, then each one's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/need.sh
need cmake=cmake make=make g++=g++ clang++=clang iconv=libc-bin dpkg-buildflags=dpkg-dev \
    /usr/include/gtest/gtest.h=libgtest-dev

jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

release() {
    local build=$1
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWORDGUESS_TESTS=ON -DWORDGUESS_WERROR=ON >/dev/null
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" -j "$jobs" --output-on-failure >"$build/ctest.log" ||
        { cat "$build/ctest.log"; return 1; }
    grep -E "tests passed|Total Test time" "$build/ctest.log"
}

echo "== g++ Release with the tests and dpkg-buildflags' flags"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# CMake reads CXXFLAGS and LDFLAGS but not CPPFLAGS.
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
LDFLAGS=$(dpkg-buildflags --get LDFLAGS) CXX=g++ release build-release-gcc
echo "g++ done after $(elapsed)"

echo "== clang++ Release with the tests"
CXX=clang++ release build-release-clang
echo "release builds done in $(elapsed)"
