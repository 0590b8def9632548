#!/usr/bin/env bash
# Builds Quillpane.exe and starts it under Wine beside a text editor to type into.
#
# With an X display ($DISPLAY set) the windows open there. Without one, a virtual
# display is started on a free number and the script says how to look at it.
# Everything runs in the Wine prefix $WINEPREFIX, or in one of its own
# (build/run/prefix), inside a 1280x800 Wine desktop named "Quillpane", where
# clicks on the keyboard leave the editor in front. A notepad already open there
# is typed into instead of a new one. When the keyboard ends (its close button,
# or Ctrl+C here), what the script started stops: the notepad and the display.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh
cmake -S . -B build/cross -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build/cross

export WINEPREFIX="${WINEPREFIX:-$root/build/run/prefix}"
export WINEDEBUG=-all
probe="$root/build/cross/tests/e2e/tools/probe.exe"
xvfb_pid=""
notepad_started=0
# What this script started, and only that, stops with it. The notepad is asked
# to close, so one with unsaved text asks first on a display someone sees.
stop_started() {
    trap - EXIT INT TERM
    [ "$notepad_started" = 1 ] && timeout 20 wine "$probe" close Notepad >/dev/null 2>&1 || true
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}
trap stop_started EXIT
trap 'exit 130' INT TERM

if [ -z "${DISPLAY:-}" ]; then
    # Xvfb takes the first free display number itself and writes it when ready.
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
    number=$(tr -dc '0-9' <"$number_file")
    rm -f "$number_file"
    [ -n "$number" ] || { echo "Xvfb did not start."; exit 1; }
    export DISPLAY=":$number"
    echo "No X display: started a virtual one at $DISPLAY."
    echo "Look at it with: DISPLAY=$DISPLAY import -window root /tmp/quillpane.png"
    echo "or share it with a VNC server (x11vnc -display $DISPLAY)."
fi
echo "Wine prefix: $WINEPREFIX"
echo "Display: $DISPLAY"

if [ ! -f "$WINEPREFIX/.quillpane-ready" ]; then
    echo "Preparing the Wine prefix (once)..."
    mkdir -p "$(dirname "$WINEPREFIX")"
    wineboot -i >/dev/null 2>&1 || true
    # The keyboard and the window tool open in the virtual desktop, and the
    # editor is started in it: the prefix's other programs keep their windows.
    for exe in Quillpane.exe probe.exe; do
        wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$exe\\Explorer" /v Desktop /d Quillpane /f >/dev/null 2>&1
    done
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Quillpane /d 1280x800 /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Segoe UI' /t REG_SZ /d 'DejaVu Sans' /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.quillpane-ready"
fi

if wine "$probe" find Notepad >/dev/null 2>&1; then
    echo "Typing into the notepad already open."
else
    wine explorer /desktop=Quillpane,1280x800 notepad >/dev/null 2>&1 &
    notepad_started=1
    wine "$probe" wait Notepad --timeout 30000 >/dev/null 2>&1 || true
fi
# The editor goes to the top left, clear of the keyboard at the bottom right:
# Wine draws an active window above even a topmost one where they overlap.
wine "$probe" move Notepad 20 20 480 260 >/dev/null 2>&1 || true
echo "Quillpane is running; close it with its ✕ button (or Ctrl+C here)."
wine "$root/build/cross/Quillpane.exe" || true
