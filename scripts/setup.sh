#!/usr/bin/env bash
# Installs what Temperix needs on Debian, when missing. With no option, only
# what building and running it need; --package adds what packaging needs;
# --test adds that and the test tools with the print daemon (installing it
# starts a system service, so only the tests, whose printing test needs it,
# ask for it).
set -euo pipefail

# --- building and running (libhpdf-dev: PDF files of the printed sheets where
# there is no printer; the library is loaded when first needed)
packages=(cmake ninja-build g++ pkg-config libasound2-dev libcups2-dev libhpdf-dev)
# --- packaging: the package's dependencies read from the binary
package_packages=(dpkg-dev)
# --- tests only (poppler-utils: the printing tests read the PDF files back;
# libncurses-dev: the curses program the terminal benchmarks compare against)
test_packages=(libgtest-dev libvterm-dev clang libclang-rt-dev tmux cups-daemon lintian poppler-utils
               libncurses-dev)

for option in "$@"; do
  case "$option" in
    --package) packages+=("${package_packages[@]}") ;;
    --test) packages+=("${package_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: setup.sh [--package] [--test]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
