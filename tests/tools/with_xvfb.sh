#!/bin/bash
# Runs one command against a private Xvfb server that lives as long as it does.
#   with_xvfb.sh [WIDTHxHEIGHTxDEPTH[,WIDTHxHEIGHTxDEPTH...]] -- command [args...]
# Several sizes give the server several screens (:N.0, :N.1...); the command
# runs on the first.
# The server picks a free display number itself (-displayfd), so tests may run
# in parallel; the command gets DISPLAY and the xcb platform.
set -u
screen=1920x1080x24
if [ "${1:-}" != "--" ]; then screen=$1; shift; fi
[ "${1:-}" = "--" ] && shift

screens=()
number=0
for size in ${screen//,/ }; do
    screens+=(-screen "$number" "$size")
    number=$((number + 1))
done

fdfile=$(mktemp)
Xvfb -displayfd 3 "${screens[@]}" -nolisten tcp -noreset 3>"$fdfile" 2>/dev/null &
xpid=$!
trap 'kill $xpid 2>/dev/null; wait $xpid 2>/dev/null; rm -f "$fdfile"' EXIT

for _ in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    sleep 0.1
done
display=":$(head -n1 "$fdfile" | tr -d '[:space:]')"
for _ in $(seq 1 50); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && break
    sleep 0.2
done
if ! xdpyinfo -display "$display" >/dev/null 2>&1; then
    echo "with_xvfb.sh: Xvfb did not start" >&2
    exit 1
fi

DISPLAY=$display QT_QPA_PLATFORM=xcb "$@"
