#!/usr/bin/env bash
# Builds Temperix and starts it in its data directory, where records are kept.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release

home="${TEMPERIX_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/temperix}"
mkdir -p "$home"
# Program data is refreshed on every run; the record file is never overwritten.
for f in build/release/data/*; do
  name=$(basename "$f")
  if [ "$name" = FILE.PRF ] && [ -e "$home/FILE.PRF" ]; then continue; fi
  # Never through a link the installed launcher left: it points at installed data.
  cp --remove-destination "$f" "$home/$name"
done
cd "$home"
exec "$OLDPWD/build/release/src/shell/temperix"
