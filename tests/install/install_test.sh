#!/usr/bin/env bash
# An installation into a scratch prefix holds the program, its data and its
# manual page; its launcher only runs the program, which reads the installed
# data where it lies and keeps nothing in the data directory but what is the
# person's. The run script runs the same, from a build.
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
. "$source/tests/install/screen.sh"
tmp=$(mktemp -d)
trap 'screen_stop; rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
data=$prefix/share/temperix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/temperix libexec/temperix/temperix share/man/man1/temperix.1.gz \
         share/temperix/HELP.INX share/temperix/HELP.TXT share/temperix/TEST.PRF share/temperix/INTJ.PRF \
         share/temperix/SPSP.PRF; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/temperix" ] || fail "bin/temperix is not executable"
[ "$(find "$data" -type f | wc -l)" -eq 23 ] || fail "not the 23 data files alone in share/temperix"
if find "$data" \( -name 'FILE.PRF*' -o -name 'LPT*' -o -name 'PRINTER.INT' \) | grep -q .; then
  fail "a person's own file is installed in share/temperix"
fi

mode() { stat -c %a "$1" 2>/dev/null; }
listing() { (cd "$1" && find . -mindepth 1 | sort | tr '\n' ' '); }

# No terminal here: the questionnaire runs in plain lines, and the end of
# its input ends it.
launch() {
  local out
  out=$(env -i PATH="$PATH" "$@" "$prefix/bin/temperix" </dev/null 2>&1) || fail "the line mode failed: $out"
  grep -q "in plain lines" <<<"$out" || fail "the program did not start: $out"
}

# The first start makes the private data directory, and nothing in it: the
# record file comes with the first save.
(umask 022 && launch HOME="$tmp/home")
home=$tmp/home/.local/share/temperix
[ "$(mode "$home")" = 700 ] || fail "a new data directory is not 0700"
[ -z "$(listing "$home")" ] || fail "the first start left $(listing "$home")in the data directory"

# The questionnaire's own options start it, the directory made for it.
out=$(env -i PATH="$PATH" HOME="$tmp/home6" "$prefix/bin/temperix" --colours terminal </dev/null 2>&1) ||
  fail "--colours failed: $out"
grep -q "in plain lines" <<<"$out" || fail "--colours did not start the questionnaire: $out"
[ "$(mode "$tmp/home6/.local/share/temperix")" = 700 ] || fail "--colours did not make the private data directory"
out=$(env -i PATH="$PATH" HOME="$tmp/home7" "$prefix/bin/temperix" --lines --cursor </dev/null 2>&1) ||
  fail "--lines failed: $out"
[ "$(mode "$tmp/home7/.local/share/temperix")" = 700 ] || fail "--lines did not make the private data directory"

# A data directory that cannot be one is refused before anything starts.
touch "$tmp/a-file"
status=0
out=$(env -i PATH="$PATH" TEMPERIX_HOME="$tmp/a-file" "$prefix/bin/temperix" </dev/null 2>&1) || status=$?
[ "$status" = 1 ] || fail "a file as the data directory ended with $status"
grep -q "could not use the data directory $tmp/a-file" <<<"$out" || fail "its message: $out"

# XDG_DATA_HOME, when absolute, is where the directory goes.
launch HOME="$tmp/home2" XDG_DATA_HOME="$tmp/xdg"
[ -d "$tmp/xdg/temperix" ] || fail "no data directory under XDG_DATA_HOME"
[ ! -e "$tmp/home2" ] || fail "the directory went under HOME despite XDG_DATA_HOME"

# An existing directory keeps its mode.
mkdir -p "$tmp/shared" && chmod 2775 "$tmp/shared"
(umask 022 && launch TEMPERIX_HOME="$tmp/shared")
[ "$(mode "$tmp/shared")" = 2775 ] || fail "an existing data directory changed its mode"

# A data directory as an earlier version left it: a link to every installed
# file and one to a file no longer installed, beside the person's records, a
# copy of a profile of their own, a link of theirs elsewhere, and the links
# another member planted at the names the old launcher wrote the first record
# file through. The start removes the links into the installed data, and
# only those; it writes nothing.
old=$tmp/old
mkdir -m 700 "$old" "$tmp/elsewhere"
for f in "$data"/*; do ln -s "$f" "$old/${f##*/}"; done
ln -s "$data/GONE.PRF" "$old/GONE.PRF"
rm "$old/INTJ.PRF" && echo mine >"$old/INTJ.PRF"
echo victim >"$tmp/elsewhere/victim"
ln -s "$tmp/elsewhere/victim" "$old/PRINTER.INT"
for pid in $(seq $$ $(($$ + 200))); do ln -s "$tmp/elsewhere/victim" "$old/FILE.PRF.$pid"; done
kept=$(cd "$old" && find . -mindepth 1 ! -lname "$data/*" | sort | tr '\n' ' ')
launch TEMPERIX_HOME="$old"
[ "$(listing "$old")" = "$kept" ] || fail "the start left $(listing "$old")in place of $kept"
[ "$(cat "$tmp/elsewhere/victim")" = victim ] || fail "a planted link was written through"
[ "$(cat "$old/INTJ.PRF")" = mine ] || fail "the person's own copy changed"

# On a terminal the program shows the installed help (the title screen's,
# whose first body line is looked for as its source writes it), removes an
# old link there too, and leaves the data directory as empty as it found it.
if command -v tmux >/dev/null; then
  help_line=$(sed -n '2{s/{[a-z]}//g;p;q}' "$source/data/help/024-title-screen.txt")
  mkdir -m 700 "$tmp/terminal" "$tmp/screen"
  ln -s "$data/HELP.TXT" "$tmp/terminal/HELP.TXT"
  screen_start "$tmp/screen" "env -u XDG_DATA_HOME LC_ALL=C.UTF-8 CUPS_SERVER=/nonexistent HOME='$tmp/nohome' \
    TEMPERIX_HOME='$tmp/terminal' '$prefix/bin/temperix'"
  screen_shows "PRESS ANY KEY" || fail "no title screen: $(screen_text)"
  screen_keys F1
  screen_shows "$help_line" || fail "the installed help is not shown: $(screen_text)"
  screen_keys Escape
  sleep 0.3
  screen_keys x
  screen_shows "MAIN MENU" || fail "no main menu: $(screen_text)"
  screen_keys Escape
  screen_shows "QUIT" || fail "no quit question: $(screen_text)"
  screen_keys y
  screen_ended || fail "the program did not end: $(screen_text)"
  screen_stop
  [ -z "$(listing "$tmp/terminal")" ] || fail "a run left $(listing "$tmp/terminal")in the data directory"
else
  echo "install: no tmux, so the program is not run on a terminal"
fi

# Commands make nothing, not even the data directory; they read the record
# file of the data directory when there is one, and take no lock file there.
command_in() {
  local env_home=$1
  shift
  (umask 022 && env -i PATH="$PATH" HOME="$env_home" "$prefix/bin/temperix" "$@" </dev/null)
}
[ "$(command_in "$tmp/home4" --version)" = "temperix 1.1" ] || fail "--version through the launcher"
command_in "$tmp/home4" -h | grep -q "^usage: temperix" || fail "-h gives no usage"
status=0
out=$(command_in "$tmp/home4" export 2>&1) || status=$?
[ "$status" = 1 ] || fail "export without a data directory ended with $status"
grep -q "there is no directory $tmp/home4/.local/share/temperix" <<<"$out" || fail "export's message: $out"
[ ! -e "$tmp/home4" ] || fail "a command made $(listing "$tmp/home4")"
head -c 16000 /dev/zero >"$home/FILE.PRF"
out=$(command_in "$tmp/home" summary) || fail "summary through the launcher failed"
grep -q "^0 records in $home/FILE.PRF" <<<"$out" || fail "summary did not read the data directory: $out"
[ "$(listing "$home")" = "./FILE.PRF " ] || fail "summary left $(listing "$home")"

# The run script: the same launcher, from a build as it is.
run_script() {
  local run_home=$1
  shift
  (umask 022 && env -i PATH="$PATH" TEMPERIX_BUILD="$build" TEMPERIX_HOME="$run_home" \
     bash "$source/scripts/run.sh" "$@" </dev/null)
}
[ "$(run_script "$tmp/run1" --version 2>/dev/null)" = "temperix 1.1" ] || fail "--version through run.sh"
[ ! -e "$tmp/run1" ] || fail "run.sh made a data directory for a command"
run_script "$tmp/run2/data" >/dev/null 2>&1 || fail "run.sh did not run the line mode"
[ "$(mode "$tmp/run2")" = 700 ] && [ "$(mode "$tmp/run2/data")" = 700 ] || fail "run.sh's new directories are not 0700"
[ -z "$(listing "$tmp/run2/data")" ] || fail "run.sh left $(listing "$tmp/run2/data")in the data directory"
echo copy >"$tmp/run2/data/HELP.TXT"
out=$(run_script "$tmp/run2/data" 2>&1 >/dev/null) || true
grep -q "HELP.TXT" <<<"$out" || fail "run.sh does not say that a copy of the data is used: $out"
run_script "$tmp/run3" --colours=terminal >/dev/null 2>&1 || fail "run.sh --colours did not run the line mode"
[ "$(mode "$tmp/run3")" = 700 ] || fail "run.sh --colours did not make the data directory"

[ "$failures" -eq 0 ] || exit 1
echo "install: all checks passed"
