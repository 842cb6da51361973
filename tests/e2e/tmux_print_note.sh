#!/usr/bin/env bash
# A print that works says so in a real terminal, without asking for a key: F8 on a note
# form puts one line on the screen naming the job's file in PRINT (or the request CUPS
# made of it, with a stand-in lp), over nothing but blanks and frame glyphs; the next
# key takes it away and the form is as it was, cell for cell.
# Usage: tests/e2e/tmux_print_note.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/tmux_lib.bash" "$@"

# open_note: from the main menu to the first note of the first topic.
open_note() {
  wait_for 'Main Menu' || fail "no main menu"
  tm send-keys -t app 2
  wait_for 'Select a Q&A Topic' || fail "no topic list"
  tm send-keys -t app Enter
  wait_for 'Available notes for' || fail "no notes list"
  tm send-keys -t app Enter
  wait_for 'or \(F8\) to print this one' || fail "no note form"
}
# print_and_check WHAT REGEX: F8, the line matching REGEX, then a key that takes it away.
print_and_check() {
  local before after
  before=$(screen_now)
  tm send-keys -t app F8
  wait_for "$2" || fail "$1: after F8 no line '$2'"
  after=$(screen_now)
  [ "$(diff <(echo "$before") <(echo "$after") | grep -c '^>')" = 1 ] ||
    fail "$1: F8 changed more than one line: $(diff <(echo "$before") <(echo "$after"))"
  screen_now | grep -q 'Press any key' && fail "$1: the print asked for a key"
  tm send-keys -t app F12
  wait_gone "Printed: " || fail "$1: the next key did not take the line away"
  [ "$(screen_now)" = "$before" ] || fail "$1: after the next key the note form is not as it was"
  wait_for 'or \(F8\) to print this one' 1 || fail "$1: the key that took the line away left the note form"
}

# The default printer, dir:PRINT beside DATA.
start_app 80 25
open_note
print_and_check "dir:PRINT" 'Printed: PRINT/[0-9]{8}-[0-9]{6}-000001\.txt'
job=$(ls "$WORK/PRINT")
[ -f "$WORK/PRINT/$job" ] || fail "the job named on the screen is not in PRINT"
tm send-keys -t app Enter
wait_for 'Available notes for' || fail "Enter on the note form did not go back to the list"
tm send-keys -t app Escape
wait_for 'Select a Q&A Topic' || fail "no topic list after the notes"
tm send-keys -t app Escape
wait_for 'Main Menu' || fail "no main menu after the topics"
tm send-keys -t app Escape
expect_restored 0

# CUPS: a stand-in lp that says which request it made.
tm kill-server 2>/dev/null
mkdir -p "$WORK/bin"
cat >"$WORK/bin/lp" <<'LP'
#!/bin/sh
cat >/dev/null
echo "request id is office-7 (1 file(s))"
LP
chmod +x "$WORK/bin/lp"
cat >"$WORK/run-lp.sh" <<WRAP
export PATH="$WORK/bin:\$PATH" REVSCOUT_PRINTER=lp:office
exec bash --noprofile --norc "$WORK/run.sh" "\$1"
WRAP
tm -f /dev/null start-server \; set -g status off \; set -g remain-on-exit on \; \
  new-session -d -s app -x 80 -y 25 -c "$WORK" -e LANG=C.UTF-8 \
  "bash --noprofile --norc '$WORK/run-lp.sh' '$BIN'" || fail "tmux could not start the program"
open_note
print_and_check "lp:office" 'Printed: request id is office-7 \(1 file\(s\)\)'
tm send-keys -t app Enter
wait_for 'Available notes for' || fail "Enter on the note form did not go back to the list"
tm send-keys -t app Escape
wait_for 'Select a Q&A Topic' || fail "no topic list after the notes"
tm send-keys -t app Escape
wait_for 'Main Menu' || fail "no main menu after the topics"
tm send-keys -t app Escape
expect_restored 0
echo "PASS: $E2E_NAME"
