#!/bin/bash
# Runs the tick benchmark once per screen size, each on a private Xvfb server
# whose screen has that size, so the frame is what the saver draws there.
#   bench/tick_benchmark.sh [BUILD_DIR] [ITERATIONS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
iterations=${2:-1000}
for size in 1920x1080 3840x2160; do
    "$here/../tests/tools/with_xvfb.sh" "${size}x24" -- "$build/bench/tick_benchmark" "$iterations"
done
