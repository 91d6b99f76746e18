#!/bin/sh
# The Windows stage: cross-builds what needs no Qt for Windows (the Win32
# backend and the executable's resources) with mingw-w64, and runs its tests
# under Wine, headless, in a fresh Wine prefix inside the build directory.
#
#   tests/windows/run_windows_tests.sh [BUILD_DIR]    (default: build-windows)
#
# Needs: cmake, g++-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64, wine,
# wine64, python3-pefile. Exit code: CTest's.
set -eu

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:-$source_dir/build-windows}

cmake -S "$source_dir" -B "$build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64.cmake"
cmake --build "$build_dir" -j"$(nproc)"

export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko to install, no menu entries or file associations written
# into the user's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# Wine's null graphics driver: real windows and messages, no display. It must
# be in the registry before the wineserver loads it, so the prefix starts
# with it.
cat >"$WINEPREFIX/user.reg" <<'EOF'
WINE REGISTRY Version 2
;; All keys relative to \\User\\S-1-5-21-0-0-0-1000

#arch=win64

[Software\\Wine\\Drivers]
"Graphics"="null"
EOF

stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap stop_wine EXIT

# One server for the whole stage: otherwise each test's server lingers for a
# few seconds, holding CTest's output pipe open.
wineserver -p >/dev/null 2>&1
start=$(date +%s)
if ! wineboot -i >"$build_dir/wineboot.log" 2>&1; then
    cat "$build_dir/wineboot.log"
    exit 1
fi
echo "Wine prefix ready in $(($(date +%s) - start)) s"

cd "$build_dir"
ctest --output-on-failure --no-tests=error
