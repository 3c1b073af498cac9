#!/usr/bin/env bash
# Builds Temperix and starts it in its data directory, where records are kept.
# Arguments go to the program: `./scripts/run.sh summary`. What setting up and
# building print goes to stderr, so a command's output is the program's alone.
# TEMPERIX_BUILD names a build directory to run as it is, without building.
#
# The build is installed into build/…/installed and run by its launcher, as an
# installed Temperix runs: the program reads its data there and makes what
# it needs in the data directory itself. This script writes nothing there.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${TEMPERIX_BUILD:-}" ]; then
  build=$(cd "$TEMPERIX_BUILD" && pwd)
else
  bash scripts/setup.sh >&2
  cmake --preset package >/dev/null
  cmake --build --preset package >&2
  build=$PWD/build/package
fi
installed=$build/installed
cmake --install "$build" --prefix "$installed" >/dev/null

# Earlier versions of this script copied the data into the data directory,
# where a copy now stands in for the build's data: say so, and leave it.
home="${TEMPERIX_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/temperix}"
# The program alone tells a command from the questionnaire; a copy matters
# only to the questionnaire, but is named whatever runs.
for f in "$installed"/share/temperix/*; do
  name=${f##*/}
  if [ -f "$home/$name" ] && [ ! -L "$home/$name" ]; then
    echo "run.sh: $home/$name is shown in place of the build's $name; delete it to see the build's" >&2
  fi
done
exec "$installed/bin/temperix" "$@"
