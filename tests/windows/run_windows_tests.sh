#!/bin/bash
# The Windows stage: cross-builds with mingw-w64 and tests under Wine.
#
#   tests/windows/run_windows_tests.sh [BUILD_DIR]    (default: build-windows)
#
# KALVO_WINDOWS_QT names a static Qt 5.15 for mingw-w64: its prefix directory,
# or a .tar.xz holding one such directory, which is unpacked into BUILD_DIR.
# With it the stage builds the whole program, BUILD_DIR/Kalvo.scr, and runs
# it under Wine as a Windows host does, on X servers of the tests' own
# (tests/windows/wine/). Without it, it builds and tests what needs no Qt: the
# Win32 backend of the platform layer and the executable's resources.
#
# KALVO_LINUX_PROGRAM may name the Linux program that Kalvo.scr's about panel is
# compared with, when a build of it exists already; otherwise one is built.
#
# Needs: cmake, g++-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64, wine,
# wine64, python3-pefile; for Kalvo.scr's tests also what the Linux tests need
# (scripts/packages.sh). Writes nothing outside BUILD_DIR. Exit code 0 when
# every test passed.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build_dir=${1:-$source_dir/build-windows}
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
jobs=$(nproc)
start=$SECONDS

# The Qt to build Kalvo.scr against, if any.
qt_prefix=
if [ -n "${KALVO_WINDOWS_QT:-}" ]; then
    if [ -d "$KALVO_WINDOWS_QT" ]; then
        qt_prefix=$(cd "$KALVO_WINDOWS_QT" && pwd)
    elif [ -f "$KALVO_WINDOWS_QT" ]; then
        archive=$(cd "$(dirname "$KALVO_WINDOWS_QT")" && pwd)/$(basename "$KALVO_WINDOWS_QT")
        unpacked=$build_dir/qt-windows
        # Unpacked again only when the archive is another or has changed.
        stamp="$archive $(stat -c '%s %Y' "$archive")"
        if [ "$(cat "$unpacked.stamp" 2>/dev/null)" != "$stamp" ]; then
            rm -rf "$unpacked" "$unpacked.stamp"
            mkdir -p "$unpacked"
            tar -xJf "$archive" -C "$unpacked"
            echo "$stamp" >"$unpacked.stamp"
        fi
        qt_prefix=$(find "$unpacked" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    fi
    if [ -z "$qt_prefix" ] || [ ! -f "$qt_prefix/lib/cmake/Qt5/Qt5Config.cmake" ]; then
        echo "KALVO_WINDOWS_QT=$KALVO_WINDOWS_QT is no Qt 5 prefix, nor a .tar.xz of one" >&2
        exit 1
    fi
else
    rm -f "$build_dir/Kalvo.scr"
    echo "Kalvo.scr is not built: KALVO_WINDOWS_QT names no Qt 5 for Windows to build it against (see the README, Windows)."
fi

# Wine and the libraries under it keep things in the home directory (Mesa
# its shader cache, for one): the stage gives them one of its own.
export HOME=$build_dir/wine-home
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME"

# Making Wine's prefix takes it 10 to 20 seconds, mostly waiting: that runs
# while the programs build. Every test clones it.
template=$build_dir/wine-template
"$here/wine_prefix.sh" template "$template" >"$build_dir/wine-template.log" 2>&1 &
template_job=$!

# -U drops what an earlier run found, so that a Qt given once is not kept
# when none (or another) is given now.
cmake -S "$source_dir" -B "$build_dir" -U 'Qt5*' -DCMAKE_PREFIX_PATH="$qt_prefix" \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ -n "$qt_prefix" ]; then
    # The tests of Kalvo.scr are Linux programs; they build alongside.
    cmake -S "$here/wine" -B "$build_dir/wine-tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKALVO_WINDOWS_BUILD="$build_dir" -DKALVO_WINE_TEMPLATE="$template" \
        -DKALVO_LINUX_PROGRAM="${KALVO_LINUX_PROGRAM:-}" >/dev/null
    cmake --build "$build_dir/wine-tests" -j"$jobs" >"$build_dir/wine-tests.log" 2>&1 &
    tests_job=$!
fi
cmake --build "$build_dir" -j"$jobs"
if [ -n "$qt_prefix" ]; then
    if ! wait "$tests_job"; then
        cat "$build_dir/wine-tests.log"
        exit 1
    fi
    grep -i 'warning' "$build_dir/wine-tests.log" || true
    if [ ! -f "$build_dir/Kalvo.scr" ]; then
        echo "Kalvo.scr was not built against $qt_prefix" >&2
        exit 1
    fi
fi
if ! wait "$template_job"; then
    cat "$build_dir/wine-template.log"
    exit 1
fi
echo "Built in $((SECONDS - start)) s"

# The Win32 programs run headless, with Wine's null graphics driver (real
# windows and messages, no display), in a prefix of their own.
export WINEPREFIX=$build_dir/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
"$here/wine_prefix.sh" clone "$template" "$WINEPREFIX" null
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap stop_wine EXIT
# One server for these tests, started with Wine's services before them: a
# program's own server would linger after it, and the services would hold
# CTest's output pipe open.
wineserver -p >/dev/null 2>&1
wine wineboot.exe </dev/null >/dev/null 2>&1

status=0
(cd "$build_dir" && ctest --output-on-failure --no-tests=error -j"$jobs") || status=1
stop_wine
trap - EXIT

if [ -n "$qt_prefix" ]; then
    # Each test has an X server, a clone of the template and a wine server
    # of its own.
    (cd "$build_dir/wine-tests" && ctest --output-on-failure --no-tests=error -j"$jobs") || status=1
fi
rm -rf "$template"
echo "Windows stage: $((SECONDS - start)) s"
exit $status
