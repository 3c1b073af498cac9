#!/usr/bin/env bash
# Builds the Debian package as Debian builds one: the source package that
# this tree and its debian/ folder make, then the binary package from it,
# all in build/package/ (temperix_<version>_<arch>.deb beside the .dsc, the
# .changes and build.log), and checks them with lintian. The tests run in
# the build, as Debian's own builds run them; DEB_BUILD_OPTIONS=nocheck
# leaves them out (the test command does so, having run them already).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --package
version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
out=build/package
tree=$out/temperix-$upstream
mkdir -p "$out"
rm -rf "$tree" "$out"/temperix_* "$out"/temperix-dbgsym_*
mkdir "$tree"
# The tree as it is, edits not yet committed included, without what builds
# and runs leave in it (.gitignore lists the same).
tar -cf - --anchored --exclude=./build --exclude=./run --exclude=./.git --exclude='./obj-*' \
  --exclude=./debian/.debhelper --exclude=./debian/temperix --exclude=./debian/files \
  --exclude=./debian/debhelper-build-stamp --exclude='./debian/*.debhelper.log' --exclude='./debian/*.substvars' \
  . | tar -xf - -C "$tree"
# The upstream source is the same tree without the packaging.
tar -cJf "$out/temperix_$upstream.orig.tar.xz" -C "$out" --anchored --exclude="temperix-$upstream/debian" \
  "temperix-$upstream"

echo "Building temperix $version (log: $out/build.log)"
# As many jobs as there are cores, unless DEB_BUILD_OPTIONS says parallel=N.
if ! (cd "$tree" && dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log"
  echo "package.sh: the package did not build; see $out/build.log" >&2
  exit 1
fi

# Errors, warnings and pedantic tags fail the package; debian/ overrides the
# few that do not fit a program without a web page.
lintian --pedantic --fail-on error,warning,pedantic \
  "$out/temperix_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes"
ls "$PWD/$out"/temperix_"${version}"_*.deb
