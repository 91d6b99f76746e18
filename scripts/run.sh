#!/bin/bash
# Installs what is missing, builds Kalvo and starts it with the arguments given
# ("/s", "/p ID", or none for the configuration dialog).
# Without a display it starts a virtual X server instead, runs the saver for a
# few seconds and saves a screenshot of it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/packages.sh"

if [ -n "${DISPLAY:-}" ]; then
    kalvo_install $KALVO_BUILD_PACKAGES
else
    kalvo_install $KALVO_BUILD_PACKAGES $KALVO_HEADLESS_PACKAGES
fi
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$top/build" -j"$(nproc)" --target Kalvo

if [ -n "${DISPLAY:-}" ]; then
    exec "$top/build/Kalvo" "$@"
fi

shot="$top/build/kalvo-screenshot.png"
echo "No display: running the saver on a virtual 1920x1080 screen for 5 seconds."
"$top/tests/tools/with_xvfb.sh" 1920x1080x24 -- bash -c '
    "$1" /s & pid=$!
    sleep 5
    import -window root "$2"
    kill $pid; wait $pid 2>/dev/null || true' _ "$top/build/Kalvo" "$shot"
echo "Screenshot saved to $shot"
