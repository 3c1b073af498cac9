#!/usr/bin/env bash
# An installation into a scratch prefix holds the program, its data, its
# manual page and its Debian documents, and its launcher prepares a person's
# private data directory: an empty record file, the read-only data linked in,
# and the person's files left alone. The run script makes the same directory.
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
data=$prefix/share/temperix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/temperix libexec/temperix/temperix share/doc/temperix/copyright share/doc/temperix/changelog.Debian.gz share/man/man1/temperix.1.gz \
         share/temperix/skel/FILE.PRF share/temperix/HELP.INX share/temperix/HELP.TXT \
         share/temperix/TEST.PRF share/temperix/INTJ.PRF share/temperix/SPSP.PRF; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/temperix" ] || fail "bin/temperix is not executable"
[ "$(find "$data" -maxdepth 1 -type f -name '*.PRF' | wc -l)" -eq 21 ] || fail "not 21 documents in share/temperix"
if find "$data" -maxdepth 1 \( -name 'FILE.PRF*' -o -name 'LPT*' -o -name 'PRINTER.INT' \) | grep -q .; then
  fail "a person's own file is installed in share/temperix"
fi

# No terminal here: the program stops with its message once the launcher has
# made its directory ready.
launch() {
  local out
  out=$(env -i PATH="$PATH" "$@" "$prefix/bin/temperix" </dev/null 2>&1) && fail "ran without a terminal"
  grep -q "runs in a terminal" <<<"$out" || fail "the program did not start: $out"
}

# A data directory as the launcher leaves it.
check_home() {
  local home=$1
  [ "$(stat -c %s "$home/FILE.PRF" 2>/dev/null)" = 16000 ] || fail "$home/FILE.PRF is not 16,000 bytes"
  # Count 0, and the first slot blank with its CR after the first name.
  [ "$(od -An -tx1 -j0 -N2 "$home/FILE.PRF" | tr -d ' ')" = 0000 ] || fail "$home/FILE.PRF holds records"
  [ "$(od -An -tx1 -j83 -N1 "$home/FILE.PRF" | tr -d ' ')" = 0d ] || fail "$home/FILE.PRF slot 1 is not blank"
  for f in "$data"/*.PRF "$data"/HELP.*; do
    [ "$(readlink "$home/${f##*/}")" = "$f" ] || fail "${f##*/} is not linked into $home"
  done
}

launch HOME="$tmp/home"
check_home "$tmp/home/.local/share/temperix"

# A second start keeps the records, mends what is missing or stale and drops
# links to data no longer shipped.
home=$tmp/home/.local/share/temperix
printf 'kept' >"$home/FILE.PRF"
rm "$home/HELP.TXT"
rm "$home/TEST.PRF" && echo old >"$home/TEST.PRF"
ln -s "$data/GONE.PRF" "$home/GONE.PRF"
launch HOME="$tmp/home"
[ "$(cat "$home/FILE.PRF")" = kept ] || fail "a second start changed FILE.PRF"
[ "$(readlink "$home/HELP.TXT")" = "$data/HELP.TXT" ] || fail "HELP.TXT was not linked again"
[ "$(readlink "$home/TEST.PRF")" = "$data/TEST.PRF" ] || fail "a stale TEST.PRF was not replaced"
[ ! -L "$home/GONE.PRF" ] || fail "a link to data no longer shipped was kept"

# The screen's own options start the screen, the directory made ready for it.
out=$(env -i PATH="$PATH" HOME="$tmp/home6" "$prefix/bin/temperix" --colours terminal </dev/null 2>&1) &&
  fail "--colours ran without a terminal"
grep -q "runs in a terminal" <<<"$out" || fail "--colours did not start the screen: $out"
check_home "$tmp/home6/.local/share/temperix"

# XDG_DATA_HOME, when absolute, is where the directory goes.
launch HOME="$tmp/home2" XDG_DATA_HOME="$tmp/xdg"
check_home "$tmp/xdg/temperix"
[ ! -e "$tmp/home2" ] || fail "the directory went under HOME despite XDG_DATA_HOME"

# Under the usual umask of 022 a new data directory and record file are
# private all the same; an existing directory keeps its mode.
mode() { stat -c %a "$1" 2>/dev/null; }
(umask 022 && launch HOME="$tmp/home3")
[ "$(mode "$tmp/home3/.local/share/temperix")" = 700 ] || fail "a new data directory is not 0700"
[ "$(mode "$tmp/home3/.local/share/temperix/FILE.PRF")" = 600 ] || fail "a new FILE.PRF is not 0600"
mkdir -p "$tmp/shared" && chmod 2775 "$tmp/shared"
(umask 022 && launch TEMPERIX_HOME="$tmp/shared")
[ "$(mode "$tmp/shared")" = 2775 ] || fail "an existing data directory changed its mode"

# Arguments go to the program, in the data directory, and make nothing there
# but the directory itself.
command_in() {
  local env_home=$1
  shift
  (umask 022 && env -i PATH="$PATH" HOME="$env_home" "$prefix/bin/temperix" "$@" </dev/null)
}
[ "$(command_in "$tmp/home4" --version)" = "temperix 1.1" ] || fail "--version through the launcher"
[ "$(mode "$tmp/home4/.local/share/temperix")" = 700 ] || fail "a command's new data directory is not 0700"
status=0
out=$(command_in "$tmp/home4" export 2>&1) || status=$?
[ "$status" = 1 ] || fail "export without a record file ended with $status"
grep -q "$tmp/home4/.local/share/temperix/FILE.PRF does not exist" <<<"$out" || fail "export's message: $out"
[ -z "$(ls -A "$tmp/home4/.local/share/temperix")" ] || fail "a command made files in the data directory"
out=$(command_in "$tmp/home3" summary) || fail "summary through the launcher failed"
grep -q "^0 records in $tmp/home3/.local/share/temperix/FILE.PRF" <<<"$out" || fail "summary did not read the data directory: $out"

# The run script: the same private directory, from a build as it is.
run_script() {
  local run_home=$1
  shift
  (umask 022 && env -i PATH="$PATH" TEMPERIX_BUILD="$build" TEMPERIX_HOME="$run_home" \
     bash "$source/scripts/run.sh" "$@" </dev/null)
}
[ "$(run_script "$tmp/run1" --version)" = "temperix 1.1" ] || fail "--version through run.sh"
[ "$(mode "$tmp/run1")" = 700 ] || fail "run.sh made its data directory other than 0700"
run_script "$tmp/run2/data" >/dev/null 2>&1 && fail "run.sh ran without a terminal"
[ "$(mode "$tmp/run2")" = 700 ] && [ "$(mode "$tmp/run2/data")" = 700 ] || fail "run.sh's new directories are not 0700"
[ -f "$tmp/run2/data/HELP.TXT" ] || fail "run.sh did not copy the program's data"
run_script "$tmp/run3" --colours=terminal >/dev/null 2>&1 && fail "run.sh --colours ran without a terminal"
[ -f "$tmp/run3/HELP.TXT" ] || fail "run.sh --colours did not copy the program's data"

[ "$failures" -eq 0 ] || exit 1
echo "install: all checks passed"
