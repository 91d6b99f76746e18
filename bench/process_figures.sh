#!/bin/bash
# CPU time per frame of the running saver, for the client and the X server
# separately, and the client's peak memory, at each screen size on a private
# Xvfb server. The saver runs from a copy in a fresh directory, so it reads no
# Kalvo.ini but its own (none) and the tick stays at 20 ms: 50 frames a second.
#   bench/process_figures.sh [BUILD_DIR...] [SECONDS]
# Several build directories are measured in the same run, one after the other
# at each size, so that their figures can be set side by side. Where a build
# has the tests' step counter, the frames are counted as the saver steps them
# (a saver that falls behind its 20 ms shows fewer than 50 a second);
# elsewhere 50 a second are taken.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
builds=()
seconds=10
for arg in "$@"; do
    if [[ $arg =~ ^[0-9]+$ ]]; then seconds=$arg; else builds+=("$arg"); fi
done
[ ${#builds[@]} -gt 0 ] || builds=("$here/../build")

# CPU time of a process, all its threads together, in nanoseconds: the
# scheduler's own count, which is exact where utime and stime come in whole
# clock ticks.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%.0f\n", ns }'
}

xpid=
spid=
work=
cleanup() {
    if [ -n "$spid" ]; then kill "$spid" 2>/dev/null; wait "$spid" 2>/dev/null || true; fi
    if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null || true; fi
    if [ -n "$work" ]; then rm -rf "$work"; fi
    spid= xpid= work=
}
trap cleanup EXIT

# The step count, kept in an 8-byte file that the counter maps (0 without it).
steps() {
    [ -s "$1" ] && od -An -t u8 -N 8 "$1" | tr -d ' ' || echo 0
}

printf '%-10s %14s %14s %12s %9s  %s\n' screen "client ms/fr" "server ms/fr" "client VmHWM" "frames/s" build
for size in 1920x1080 3840x2160; do
    for build in "${builds[@]}"; do
        work=$(mktemp -d)
        cp "$build/Kalvo" "$work/"
        Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
        xpid=$!
        for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
        display=":$(head -n1 "$work/display" | tr -d '[:space:]')"
        for _ in $(seq 1 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.2; done

        counter=$build/tests/libkalvo_step_counter.so
        preload=()
        if [ -f "$counter" ]; then
            head -c 8 /dev/zero >"$work/steps"
            preload=(KALVO_STEP_COUNT_FILE="$work/steps" LD_PRELOAD="$(cd "$(dirname "$counter")" && pwd)/$(basename "$counter")")
        fi
        (cd "$work" && exec env "${preload[@]}" DISPLAY="$display" QT_QPA_PLATFORM=xcb ./Kalvo /s 2>/dev/null) &
        spid=$!
        # Let it map its window and settle before counting.
        sleep 2
        f0=$(steps "$work/steps")
        c0=$(cpu_ns "$spid")
        x0=$(cpu_ns "$xpid")
        sleep "$seconds"
        c1=$(cpu_ns "$spid")
        x1=$(cpu_ns "$xpid")
        f1=$(steps "$work/steps")
        hwm=$(awk '/^VmHWM:/ { print $2, $3 }' "/proc/$spid/status")

        frames=$((f1 - f0))
        [ "$frames" -gt 0 ] || frames=$((seconds * 50))
        awk -v s="$size" -v c=$((c1 - c0)) -v x=$((x1 - x0)) -v f="$frames" -v t="$seconds" -v m="$hwm" -v b="$build" \
            'BEGIN { printf "%-10s %14.2f %14.2f %12s %9.1f  %s\n", s, c / 1e6 / f, x / 1e6 / f, m, f / t, b }'
        cleanup
    done
done
