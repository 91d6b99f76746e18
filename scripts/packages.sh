# Debian 12 packages, by purpose; sourced by the scripts beside this file.

# Building and running the program.
KALVO_BUILD_PACKAGES="cmake g++ make pkgconf qtbase5-dev qtbase5-dev-tools libqt5x11extras5-dev libxcb1-dev libgl-dev fonts-liberation"
# Running it on a machine without a display, and taking a screenshot.
KALVO_HEADLESS_PACKAGES="xvfb x11-utils imagemagick"
# The tests: real X servers (Xvfb, and Xorg's dummy driver for several
# monitors), real input, screenshots, a foreign host window. Mesa's software
# OpenGL driver, which Qt's xcb platform loads at start-up where it exists, so
# that every machine runs the tests the same way, with it.
KALVO_TEST_PACKAGES="xvfb x11-utils xdotool xserver-xorg-core xserver-xorg-video-dummy imagemagick python3-xlib libgl1-mesa-dri"
# The sanitizer build's run-time libraries (g++ brings them already; named
# here because the second build needs them). setpriv, with which a test runs
# the program as an unprivileged user, is part of util-linux, always present.
KALVO_SANITIZER_PACKAGES="libasan8 libubsan1"
# The Windows side: cross-compiler, resource compiler, Wine, resource readers,
# and xz to unpack a Qt for Windows given as a .tar.xz.
KALVO_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 python3-pefile xz-utils"

# kalvo_install PACKAGE...: installs whatever of these is missing.
kalvo_install() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
