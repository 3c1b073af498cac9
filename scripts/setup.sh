#!/usr/bin/env bash
# Installs what building and testing Temperix needs on Debian, when missing.
set -euo pipefail

# libhpdf-dev: PDF files of the printed sheets where there is no printer (the
# library is loaded when first needed); poppler-utils: the tests read them back.
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libasound2-dev libvterm-dev clang libclang-rt-dev libcups2-dev cups-daemon tmux
          libhpdf-dev poppler-utils)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
