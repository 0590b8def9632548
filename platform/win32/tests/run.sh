#!/bin/sh
# Builds the backend checks with the MinGW cross compiler and runs them under
# Wine on a private X display, in a Wine prefix of their own.
#
#   platform/win32/tests/run.sh [build-dir]
#
# Needs g++-mingw-w64-x86-64, wine64 and xvfb. Exit status 0 when all pass.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
build=${1:-$root/build/win32-check}
mkdir -p "$build"

x86_64-w64-mingw32-g++ -std=c++20 -O1 -Wall -Wextra -I"$root" -static \
    "$here/backend_check.cpp" \
    "$root/platform/win32/win32_platform.cpp" \
    "$root/platform/win32/win32_window.cpp" \
    "$root/platform/win32/win32_draw.cpp" \
    -o "$build/backend_check.exe" -luser32 -lgdi32 -ladvapi32 -lkernel32

export WINEPREFIX="$build/prefix"
export WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # Under the display, and finished to the last process: a window created
    # while the new prefix is still settling fails on the first run.
    timeout 180 xvfb-run -a -s "-screen 0 1024x768x24" sh -c 'wineboot -i; wineserver -w' >/dev/null 2>&1 || true
fi

# The prefix's own wineserver is ended before the display goes away.
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    status=0
    wine "$1" || status=$?
    timeout 30 wineserver -k 2>/dev/null || true
    exit $status' sh "$build/backend_check.exe"
