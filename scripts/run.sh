#!/usr/bin/env bash
# Builds Quillpane.exe and starts it under Wine beside a text editor to type into.
#
# With an X display ($DISPLAY set) the windows open there. Without one, a virtual
# display is started and the script says how to look at it. Everything runs in a
# Wine prefix of its own (build/run/prefix) inside a 1280x800 Wine desktop, where
# clicks on the keyboard leave the editor in front.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh
cmake -S . -B build/cross -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build/cross

export WINEPREFIX="$root/build/run/prefix"
export WINEDEBUG=-all
if [ -z "${DISPLAY:-}" ]; then
    display=:77
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    export DISPLAY=$display
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
    echo "No X display: started a virtual one at $DISPLAY."
    echo "Look at it with: DISPLAY=$DISPLAY import -window root /tmp/quillpane.png"
    echo "or share it with a VNC server (x11vnc -display $DISPLAY)."
fi
if [ ! -f "$WINEPREFIX/.quillpane-ready" ]; then
    echo "Preparing the Wine prefix (once)..."
    mkdir -p "$(dirname "$WINEPREFIX")"
    wineboot -i >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x800 /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Segoe UI' /t REG_SZ /d 'DejaVu Sans' /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.quillpane-ready"
fi
wine notepad >/dev/null 2>&1 &
# The editor goes to the top left, clear of the keyboard at the bottom right:
# Wine draws an active window above even a topmost one where they overlap.
probe="$root/build/cross/tests/e2e/tools/probe.exe"
wine "$probe" wait Notepad --timeout 30000 >/dev/null 2>&1 || true
wine "$probe" move Notepad 20 20 480 260 >/dev/null 2>&1 || true
echo "Quillpane is running; close it with its ✕ button (or Ctrl+C here)."
wine "$root/build/cross/Quillpane.exe"
