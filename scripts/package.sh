#!/usr/bin/env bash
# Builds the Debian package, build/package/temperix_<version>-1_<arch>.deb,
# and checks it with lintian where that is installed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --package
cmake --preset package >/dev/null
cmake --build --preset package
cd build/package
rm -f temperix_*.deb
cpack -G DEB >/dev/null
deb=$(ls "$PWD"/temperix_*.deb)
if command -v lintian >/dev/null; then lintian --fail-on error "$deb"; fi
echo "$deb"
