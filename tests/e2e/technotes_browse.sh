#!/usr/bin/env bash
# A key-script run of the technical notes over the sample catalogue: from the main
# menu to the topics, the notes of "Installation and break-in" (twelve notes, more
# than a page), paged through, one note opened and printed with F8 into a spool
# directory of the run's own (a line names the job until the next key), then back out
# to the main menu and the end.
# Usage: technotes_browse.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
src=$(cd "$2" 2>/dev/null && pwd) || src=$2
bin=$build/bin/revscout
tool=$build/bin/revscout-catalog
if [ ! -x "$bin" ] || [ ! -x "$tool" ] || [ ! -f "$src/catalog/TECHNOTE.csv" ]; then
  echo "FAIL: revscout, revscout-catalog or the sample catalogue is missing (build the programs first)"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/run"
"$tool" build "$src/catalog" "$work/run/DATA" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }

script='Down Enter      # 2. Tech Notes Q & A
Snap            # 1: the topics
Down Enter      # Installation and break-in
Snap            # 2: its notes 1 to 10
PgDn Snap       # 3: notes 3 to 12
Down Down Enter # note 5
Snap            # 4: the note
F8 Snap         # 5: printed, back at the prompt with the line saying where
F12 Snap        # 6: a key the program does not use takes the line away
Enter Snap      # 7: the notes again
Esc Snap        # 8: the topics, on the topic left
Esc Esc'
(cd "$work/run" && printf '%s' "$script" |
  "$bin" --keys - --now "2026-12-23 09:15" --printer "dir:$work/spool" >"$work/out" 2>"$work/err")
status=$?
[ "$status" -eq 0 ] || fail "the run ended with $status: $(cat "$work/err")"

# snap N: the screen of the N-th Snap (25 lines).
snap() { awk -v n="$1" '/^--- screen /{k++; next} k==n' "$work/out"; }
has() { snap "$1" | grep -qF -- "$2" || fail "snap $1 lacks '$2'"; }
lacks() { ! snap "$1" | grep -qF -- "$2" || fail "snap $1 shows '$2'"; }

has 1 "Select a Q&A Topic"
has 1 "Cam basics and terms"
has 1 "Choosing the right cam"
has 2 "Available notes for"
has 2 "Installation and break-in"
has 2 "Flat tappet break-in procedure"
has 2 "Setting solid lifter lash"
lacks 2 "Do I need a new timing set?"
lacks 2 "Single and dual pattern cams"   # the last note of topic 1
has 3 "New lifters with a new cam"
has 3 "First start after the cam swap"
lacks 3 "Which oil for break-in?"
lacks 3 "Why degree a cam?"              # the first note of topic 3
has 4 "RevScout Q & A Note No.     2-    5"
has 4 "Topic : Installation and break-in"
has 4 "Description: Checking piston-to-valve clearance"
has 4 "Q: How do I check piston-to-valve clearance?"
has 4 "cam reduces the intake figure."
has 4 "Press (Enter) to select another note"
# After F8 one line says where the note went, over nothing but blanks and frame
# glyphs; the next key puts every cell back.
job_name=$(ls "$work/spool" 2>/dev/null | head -1)
changed=$(diff <(snap 4) <(snap 5) | grep -c '^>')
[ "$changed" = 1 ] || fail "after F8 $changed lines of the note form changed, expected the one line"
printed=$(diff <(snap 4) <(snap 5) | sed -n 's/^> //p')
was=$(diff <(snap 4) <(snap 5) | sed -n 's/^< //p')
grep -qF "Printed: $work/spool/$job_name" <<<"$printed" || fail "the line after F8 reads '$printed'"
[ -n "$job_name" ] || fail "no job in the spool directory"
# What the line covers was blank or a frame glyph (a shadow block here).
covered=$(paste <(grep -o . <<<"$was") <(grep -o . <<<"$printed") | awk -F'\t' '$1 != $2 { printf "%s", $1 }')
[ -z "$(tr -d ' █▀▄─│' <<<"$covered")" ] || fail "the line after F8 covers '$covered'"
[ "$(snap 6)" = "$(snap 4)" ] || fail "after the next key the note form is not as it was"
has 7 "Checking piston-to-valve clearance"
has 8 "Select a Q&A Topic"

jobs=("$work"/spool/*)
if [ "${#jobs[@]}" -ne 1 ] || [ ! -f "${jobs[0]}" ]; then
  fail "the spool directory holds ${#jobs[@]} jobs, not one: ${jobs[*]}"
else
  job=$(tr -d '\r' <"${jobs[0]}")
  for want in "$(printf '%-24s%s' 12/23/26 'R * E * V * S * C * O * U * T')" \
    "$(printf '%-22s%s' ' 9:15AM' 'Halvern Lobeshop Electronic Catalog')" \
    "$(printf '%35s%s' '' TECHNOTE)" \
    "$(printf '%6s%-15s%5s-%5s' '' 'Q & A Note No.' 2 5)" \
    "$(printf '%11s%-10s%s' '' 'Topic:' 'Installation and break-in')" \
    "$(printf '%9s%-12s%s' '' 'Subject:' 'Checking piston-to-valve clearance')" \
    "$(printf '%21s%s' '' 'Q: How do I check piston-to-valve clearance?')" \
    "$(printf '%21s%s' '' 'cam reduces the intake figure.')" \
    '**** Thanks for using RevScout ****'; do
    grep -qxF -- "$want" <<<"$job" || fail "the printed note lacks the line '$want'"
  done
fi

if [ $failures -eq 0 ]; then echo "technical notes: all checks passed"; exit 0; fi
exit 1
