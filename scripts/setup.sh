#!/usr/bin/env bash
# Installs what Temperix needs on Debian, when missing. With no option, only
# what building and running it need; --package adds what packaging needs;
# --test adds that and the test tools with the print daemon (installing it
# starts a system service, so only the tests, whose printing test needs it,
# ask for it).
set -euo pipefail

# --- building and running (libhpdf-dev: PDF files of the printed sheets where
# there is no printer; the library is loaded when first needed. libncurses-dev:
# the terminal database's library, libtinfo, which the program runs with)
packages=(cmake ninja-build g++ pkg-config libasound2-dev libcups2-dev libhpdf-dev libncurses-dev)
# --- packaging: Debian's build tools and lintian; what debian/control asks
# for to build the package is installed as it names it (below)
package_packages=(dpkg-dev debhelper lintian)
# --- tests only (poppler-utils: the printing tests read the PDF files back;
# ncurses-term: the database entries of the terminals whose keys are tested;
# locales: the sources of the 8-bit locale a test types names under;
# autopkgtest: runs the package's own tests on the installed package)
test_packages=(libgtest-dev libvterm-dev clang libclang-rt-dev tmux cups-daemon poppler-utils
               ncurses-term locales autopkgtest)

package=false
for option in "$@"; do
  case "$option" in
    --package) packages+=("${package_packages[@]}"); package=true ;;
    --test) packages+=("${package_packages[@]}" "${test_packages[@]}"); package=true ;;
    *) echo "usage: setup.sh [--package] [--test]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
updated=false
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  updated=true
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi

# The package's build needs, as debian/control names them; without the
# tests' under the nocheck profile.
if $package; then
  cd "$(dirname "$0")/.."
  profiles=()
  case " ${DEB_BUILD_OPTIONS:-} ${DEB_BUILD_PROFILES:-} " in *" nocheck "*) profiles=(-P nocheck) ;; esac
  if ! dpkg-checkbuilddeps "${profiles[@]}" >/dev/null 2>&1; then
    $updated || "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get build-dep -y -qq "${profiles[@]}" ./
  fi
fi
