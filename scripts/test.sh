#!/bin/bash
# Installs what is missing, builds Kalvo and its tests, and runs them all:
# unit tests, tests on real X servers, the same suite once more under the
# sanitizers, and the Windows side under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/packages.sh"

# Each stage reports how long it took, to keep an eye on the time CI needs.
stage_start=$SECONDS
stage_done() {
    echo "== $1: $((SECONDS - stage_start)) s"
    stage_start=$SECONDS
}

kalvo_install $KALVO_BUILD_PACKAGES $KALVO_TEST_PACKAGES $KALVO_SANITIZER_PACKAGES $KALVO_WINDOWS_PACKAGES
stage_done "packages"

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$top/build" -j"$(nproc)"
stage_done "build"
(cd "$top/build" && ctest --output-on-failure -j"$(nproc)")
stage_done "tests"

# The whole suite again, built with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer; any report fails the test in which it happens.
cmake -S "$top" -B "$top/build-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVO_SANITIZE=ON
cmake --build "$top/build-sanitize" -j"$(nproc)"
stage_done "sanitizer build"
(cd "$top/build-sanitize" && ctest --output-on-failure -j"$(nproc)")
stage_done "sanitizer tests"

# The Windows side, cross-built and run under Wine: Kalvo.scr itself when
# KALVO_WINDOWS_QT names a static Qt for Windows (see the README), otherwise
# what needs no Qt.
KALVO_LINUX_PROGRAM="$top/build/Kalvo" "$top/tests/windows/run_windows_tests.sh" "$top/build-windows"
stage_done "Windows stage"
