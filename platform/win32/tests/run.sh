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

# Built by CMake from the same backend sources as Quillpane.exe.
cmake -S "$root" -B "$build/cmake" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C "$build/cmake" backend_check >/dev/null
cp "$build/cmake/backend_check.exe" "$build/backend_check.exe"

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
