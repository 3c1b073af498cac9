#!/usr/bin/env bash
# Builds the Debian package, build/release/temperix_<version>-1_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
cd build/release
rm -f temperix_*.deb
cpack -G DEB >/dev/null
ls "$PWD"/temperix_*.deb
