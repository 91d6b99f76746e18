#!/bin/bash
# Installs what is missing, builds Kalvo and its tests, and runs them all:
# unit tests, tests on real X servers, and the Windows side under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/packages.sh"

kalvo_install $KALVO_BUILD_PACKAGES $KALVO_TEST_PACKAGES $KALVO_WINDOWS_PACKAGES

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$top/build" -j"$(nproc)"
(cd "$top/build" && ctest --output-on-failure -j"$(nproc)")

# What needs no Qt for Windows, cross-built and run under Wine.
"$top/tests/windows/run_windows_tests.sh" "$top/build-windows"
