#!/bin/sh
# The Wine prefixes of the Windows stage. Creating one takes Wine some 20
# seconds, so the stage makes one template and every test clones it: Wine's
# programs, libraries and tables are hard links (Wine only ever reads them),
# everything else (the registry, which Wine rewrites in place, and the rest)
# is copied.
#
#   wine_prefix.sh template DIR          creates the template prefix DIR
#   wine_prefix.sh clone TEMPLATE DIR DRIVER
#                                        makes DIR a prefix like TEMPLATE whose
#                                        graphics driver is DRIVER: "null" (no
#                                        display) or "x11"
#
# Nothing is written outside DIR; no wineserver is left running.
set -eu

# No Mono or Gecko to install, no menu entries or file associations written
# into the user's home; quiet.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

case "${1:-}" in
template)
    export WINEPREFIX=$2
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # Settings that must be in the registry before the server loads it:
    # - The null graphics driver: creating the prefix needs no display.
    #   Clones for an X server switch it to x11.
    # - XF86VidMode off: with it, Wine 8 reports only the first of several
    #   monitors that Xinerama places side by side (the Xorg dummy server of
    #   the tests); without it, every one of them.
    # - Windows not handed to a window manager: the tests' X servers run
    #   none, and Wine waits two seconds for one each time a managed window
    #   is hidden (every program's end). Unmanaged, each window is placed
    #   exactly where the program puts it and takes the keyboard when the
    #   program activates it, as on Windows.
    # - Times New Roman, which every Windows has, from Liberation Serif (its
    #   metric twin, from fonts-liberation), as fontconfig does on Debian.
    #   Without it Wine hands out the first serif font it finds, here a
    #   mathematics font whose lines are four times as high.
    cat >"$WINEPREFIX/user.reg" <<'EOF'
WINE REGISTRY Version 2
;; All keys relative to \\User\\S-1-5-21-0-0-0-1000

#arch=win64

[Software\\Wine\\Drivers]
"Graphics"="null"

[Software\\Wine\\X11 Driver]
"Managed"="N"
"UseXVidMode"="N"

[Software\\Wine\\Fonts\\Replacements]
"Times New Roman"="Liberation Serif"
EOF
    (
        unset DISPLAY WAYLAND_DISPLAY
        # A server of its own, so that the programs wineboot leaves behind
        # end with it and hold no output pipe of the caller's.
        wineserver -p
        status=0
        wineboot -i >"$WINEPREFIX/wineboot.log" 2>&1 </dev/null || status=$?
        # Writes the registry out before it ends.
        wineserver -k || true
        wineserver -w || true
        if [ "$status" -ne 0 ]; then
            cat "$WINEPREFIX/wineboot.log" >&2
            exit "$status"
        fi
    )
    ;;
clone)
    template=$2
    dir=$3
    driver=$4
    rm -rf "$dir"
    mkdir -p "$dir"
    cp -al "$template/." "$dir/"
    # Then every file but Wine's programs, libraries and tables is replaced by
    # a copy of its own.
    (
        cd "$template"
        find . -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys' \
            -o -iname '*.nls' -o -iname '*.ocx' -o -iname '*.acm' -o -iname '*.cpl' -o -iname '*.tlb' \
            -o -iname '*.ax' -o -iname '*.ds' -o -iname '*.com' -o -iname '*.ttf' -o -iname '*.fon' \) \
            -exec sh -c 'for f; do cp -p --remove-destination "$f" "$0/$f"; done' "$dir" {} +
    )
    sed -i "s/^\"Graphics\"=\"null\"/\"Graphics\"=\"$driver\"/" "$dir/user.reg"
    ;;
*)
    echo "usage: $0 template DIR | clone TEMPLATE DIR DRIVER" >&2
    exit 2
    ;;
esac
