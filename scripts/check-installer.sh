#!/usr/bin/env bash
# Runs the release's installer silently under Wine in a fresh prefix of its own
# and checks what a user relies on: the files land in the per-user folder, the
# Start-menu shortcut exists, the uninstaller removes both, and the settings key
# and the learned words' folder go only when asked for. Prints "installer checks: N of M passed".
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
version=$(tr -d '[:space:]' < VERSION)
setup="$root/dist/Quillpane-$version-setup.exe"
work=$(mktemp -d /tmp/qp-installer.XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
checks=0; passed=0
check() { checks=$((checks + 1)); if eval "$2"; then passed=$((passed + 1)); else echo "installer check failed: $1"; fi; }

run() { timeout 180 xvfb-run -a -s "-screen 0 1024x768x24" sh -c "$1; wineserver -w" >/dev/null 2>&1; }

[ -f "$setup" ] || { echo "no installer at $setup"; echo "installer checks: 0 of 1 passed"; exit 1; }
run "wineboot -i"
user=$(ls "$WINEPREFIX/drive_c/users" | grep -v -x Public | head -1)
dir="$WINEPREFIX/drive_c/users/$user/AppData/Local/Programs/Quillpane"
lnk="$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quillpane.lnk"
learned="$WINEPREFIX/drive_c/users/$user/AppData/Local/Quillpane"
learn() { mkdir -p "$learned" && printf 'QPL' >"$learned/learned_en.qpl" && printf 'QPL' >"$learned/learned_id.aside1.qpl"; }

run "wine '$setup' /S"
check "program installed" '[ -f "$dir/Quillpane.exe" ] && [ -f "$dir/README.txt" ] && [ -f "$dir/LICENSE.txt" ] && [ -f "$dir/NOTICE-data.txt" ]'
check "uninstaller installed" '[ -f "$dir/uninstall.exe" ]'
check "Start-menu shortcut" '[ -f "$lnk" ]'
check "installed without administrator rights" 'grep -q "Uninstall\\\\\\\\Quillpane" "$WINEPREFIX/user.reg"'

# Settings are kept by a plain silent uninstall.
run "wine reg add 'HKCU\\Software\\Quillpane' /v Opacity /t REG_DWORD /d 200 /f"
learn
run "wine '$dir/uninstall.exe' /S"
check "program removed" '[ ! -e "$dir/Quillpane.exe" ] && [ ! -e "$dir/uninstall.exe" ]'
check "shortcut removed" '[ ! -e "$lnk" ]'
check "settings kept unless asked" 'grep -q "Software\\\\\\\\Quillpane\\]" "$WINEPREFIX/user.reg"'
check "learned words kept unless asked" '[ -f "$learned/learned_en.qpl" ]'

# ...and removed when the user agrees.
run "wine '$setup' /S"
run "wine '$dir/uninstall.exe' /S /REMOVESETTINGS"
check "settings removed on request" '! grep -q "Software\\\\\\\\Quillpane\\]" "$WINEPREFIX/user.reg"'
check "learned words removed with them" '[ ! -e "$learned" ] && [ -d "$(dirname "$learned")" ]'
check "program removed again" '[ ! -e "$dir/Quillpane.exe" ]'

rm -rf "$work"
echo "installer checks: $passed of $checks passed"
[ "$passed" -eq "$checks" ]
