#!/usr/bin/env bash
# Builds Temperix and starts it in its data directory, where records are kept.
# Arguments go to the program: `./scripts/run.sh summary`. What setting up and
# building print goes to stderr, so a command's output is the program's alone.
# TEMPERIX_BUILD names a build directory to run as it is, without building.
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

home="${TEMPERIX_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/temperix}"
# A new data directory is private: it is to hold people's names and results.
(umask 077 && mkdir -p "$home")
# Commands only read the record file: the data files are for the full screen,
# which the screen's own options start too.
case "${1:-}" in "" | --colours | --colours=*) screen=1 ;; *) screen=0 ;; esac
if [ "$screen" -eq 1 ]; then
  # Program data is refreshed on every run; the record file is never overwritten,
  # and nothing else a run left in the build (a lock file) is copied.
  for f in "$build"/data/HELP.INX "$build"/data/HELP.TXT "$build"/data/*.PRF; do
    [ -f "$f" ] || continue
    name=$(basename "$f")
    if [ "$name" = FILE.PRF ] && [ -e "$home/FILE.PRF" ]; then continue; fi
    # Never through a link the installed launcher left: it points at installed data.
    cp --remove-destination "$f" "$home/$name"
  done
fi
cd "$home"
exec "$build/src/shell/temperix" "$@"
