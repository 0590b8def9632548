#!/usr/bin/env bash
# Builds the release: dist/Quillpane-<version>-win64.zip (the executable, the
# user guide, the licence and the data notices) and the per-user installer
# dist/Quillpane-<version>-setup.exe, both from the MinGW-w64 release build
# (in build/release-exe, made afresh each time).
set -euo pipefail
cd "$(dirname "$0")/.."
QP_DEPS_EXTRA="nsis zip" bash scripts/deps.sh
version=$(tr -d '[:space:]' < VERSION)
# A folder of its own, configured afresh with every test option pinned off: a
# cached option of an earlier configuration can never reach the release.
exe_dir=build/release-exe
rm -rf "$exe_dir"
cmake -S . -B "$exe_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DQP_TEST_HOOKS=OFF -DQP_NO_BUILTIN_DATA=OFF >/dev/null
ninja -C "$exe_dir" ${QP_JOBS:+-j "$QP_JOBS"} Quillpane >/dev/null

stage=build/release/stage
rm -rf build/release && mkdir -p "$stage" dist
cp "$exe_dir/Quillpane.exe" "$stage/"
x86_64-w64-mingw32-strip "$stage/Quillpane.exe"
# What ships is checked, the test triggers' absence included.
bash scripts/check-exe.sh "$stage/Quillpane.exe"
# Windows readers expect CR LF in text files.
sed 's/$/\r/' docs/USERGUIDE.md > "$stage/README.txt"
sed 's/$/\r/' LICENSE > "$stage/LICENSE.txt"
notice=data/NOTICE; [ -f "$notice" ] || notice=data/SOURCES.md
sed 's/$/\r/' "$notice" > "$stage/NOTICE-data.txt"

zip_name="dist/Quillpane-$version-win64.zip"
rm -f "$zip_name"
(cd "$stage" && zip -q -X -9 "../../../$zip_name" Quillpane.exe README.txt LICENSE.txt NOTICE-data.txt)
makensis -V2 -DVERSION="$version" -DSTAGE="$(pwd)/$stage" \
    -DOUTFILE="$(pwd)/dist/Quillpane-$version-setup.exe" installer/quillpane.nsi
echo "built $zip_name and dist/Quillpane-$version-setup.exe"
