#!/usr/bin/env bash
# Checks a built release Quillpane.exe: a PE32+ x86-64 GUI program that needs
# no DLL outside Windows' own, carrying icon group 1 with its seven images and
# every built-in data file of data/ as the resource its language row names, and
# none of the test triggers.
set -uo pipefail
exe=${1:?usage: check-exe.sh Quillpane.exe}
status=0
fail() { echo "check failed: $*"; status=1; }

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q "Magic.*020b" <<<"$headers" || fail "not PE32+"
grep -q "Subsystem.*(Windows GUI)" <<<"$headers" || fail "not a GUI program"
dlls=$(echo "$headers" | sed -n 's/.*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
for d in $dlls; do
    case "$d" in
        kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|msvcrt.dll|shell32.dll|ole32.dll|oleaut32.dll|uiautomationcore.dll|usp10.dll) ;;
        *) fail "imports $d, which Windows does not ship" ;;
    esac
done
resources=$(wrestool -l "$exe")
icons=$(echo "$resources" | grep -c -- "--type=3 ")
grep -q -- "--type=14 --name=1 " <<<"$resources" || fail "no icon group 1"
[ "$icons" -eq 7 ] || fail "icon group has $icons images, not 7"
# The built-in data: each language row of CMakeLists.txt names a resource id for
# each kind of data file, carried whenever data/ holds that file.
root="$(dirname "$0")/.."
rows=$(sed -n '/^set(QP_LANGUAGE_ROWS/,/)/p' "$root/CMakeLists.txt" | grep -o '"[^"]*"' | tr -d '"')
kinds=$(grep -o 'foreach(kind IN ITEMS [^)]*' "$root/CMakeLists.txt" | sed 's/foreach(kind IN ITEMS //')
expected=0
while read -r code ids; do
    [ -n "$code" ] || continue
    set -- $ids
    for kind in $kinds; do
        id=${1:-}; shift || true
        [ -n "$id" ] && [ -f "$root/data/${kind/./_$code.}" ] || continue
        expected=$((expected + 1))
        grep -q -- "--type=10 --name=$id " <<<"$resources" || fail "no built-in data resource $id (${kind/./_$code.})"
    done
done <<<"$rows"
[ "$expected" -gt 0 ] || fail "no built-in data expected: the language rows of CMakeLists.txt were not read"
# The emoji panel's file, a resource of its own beside the languages'.
[ -f "$root/data/emoji.bin" ] && { grep -q -- "--type=10 --name=200 " <<<"$resources" || fail "no built-in emoji resource 200 (emoji.bin)"; }
# The ids carried, as ranges: "101-108, 110-112".
carried=$(sed -n 's/.*--type=10 --name=\([0-9]*\) .*/\1/p' <<<"$resources" | sort -n -u |
    awk 'NR == 1 { a = b = $1; next } $1 == b + 1 { b = $1; next }
         { printf "%s%s, ", a, (a == b ? "" : "-" b); a = b = $1 } END { if (NR) printf "%s%s", a, (a == b ? "" : "-" b) }')
# Version information, read back with the toolchain's own resource reader.
version=$(tr -d '[:space:]' < "$(dirname "$0")/../VERSION")
rc=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2>/dev/null)
grep -q "VALUE \"ProductName\", \"Quillpane\"" <<<"$rc" || fail "no product name"
grep -q "VALUE \"FileDescription\", \"Quillpane on-screen keyboard\"" <<<"$rc" || fail "no file description"
grep -q "VALUE \"FileVersion\", \"$version\"" <<<"$rc" || fail "file version is not $version"
grep -q "VALUE \"OriginalFilename\", \"Quillpane.exe\"" <<<"$rc" || fail "no original file name"
grep -q "asInvoker" <<<"$rc$(wrestool -x --type=24 "$exe" 2>/dev/null)" || fail "no asInvoker manifest"
# The test triggers (app/testhooks.cpp) leave their mark in the data of any
# executable they are linked into, and their symbol in an unstripped one.
grep -qa "QUILLPANE-TEST-HOOKS" "$exe" && fail "carries the test triggers (built with QP_TEST_HOOKS)"
symbols=$(x86_64-w64-mingw32-nm "$exe" 2>/dev/null)
grep -q "onTestHook" <<<"$symbols" && fail "carries the test-trigger symbol onTestHook"
[ $status -eq 0 ] && echo "executable checks passed: PE32+ GUI, Windows DLLs only ($(echo $dlls | tr '\n' ' ')), 7 icons, resources $carried, version $version, no test triggers"
exit $status
