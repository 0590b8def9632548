#!/usr/bin/env bash
# Installs what building and testing Quillpane needs on Debian or Ubuntu.
# Only missing packages are installed; run as root or with sudo available.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libbenchmark-dev
    g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
    wine wine64 xvfb xdotool x11-utils imagemagick xclip fonts-dejavu-core fonts-symbola icoutils
    libhunspell-dev hunspell-en-us python3 nsis zip procps
)
if [ "${QP_DEPS_EXTRA:-}" != "" ]; then
    # shellcheck disable=SC2206
    packages+=(${QP_DEPS_EXTRA})
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${missing[@]}"
