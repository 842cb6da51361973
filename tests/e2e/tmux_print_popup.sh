#!/usr/bin/env bash
# A printer that fails after a while, in a real terminal: keys typed while it works
# (an impatient Enter) must not close the printer's pop-up before it has been seen.
# The note form's F8 prints to a stand-in lp that waits for the test, then fails as
# CUPS does for a queue it does not know; nothing reaches a printer of the machine.
# Usage: tmux_print_popup.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/tmux_lib.bash" "$@"

mkdir -p "$WORK/bin"
cat >"$WORK/bin/lp" <<LP
#!/bin/sh
cat >/dev/null
: >"$WORK/lp.started"
i=0
while [ ! -e "$WORK/lp.go" ] && [ \$i -lt 1200 ]; do sleep 0.05; i=\$((i + 1)); done
echo "lp: The printer or class does not exist." >&2
exit 1
LP
chmod +x "$WORK/bin/lp"
# The program runs with the stand-in first on its PATH and lp:nosuchqueue as printer.
cat >"$WORK/run-lp.sh" <<WRAP
export PATH="$WORK/bin:\$PATH" REVSCOUT_PRINTER=lp:nosuchqueue
exec bash --noprofile --norc "$WORK/run.sh" "\$1"
WRAP
tm -f /dev/null start-server \; set -g status off \; set -g remain-on-exit on \; \
  new-session -d -s app -x 80 -y 25 -c "$WORK" -e LANG=C.UTF-8 \
  "bash --noprofile --norc '$WORK/run-lp.sh' '$BIN'" || fail "tmux could not start the program"

wait_for 'Main Menu' || fail "no main menu"
tm send-keys -t app 2
wait_for 'Select a Q&A Topic' || fail "no topic list"
tm send-keys -t app Enter
wait_for 'Available notes for' || fail "no notes list"
tm send-keys -t app Enter
wait_for 'or \(F8\) to print this one' || fail "no note form"

tm send-keys -t app F8
end=$((SECONDS + 30))
until [ -e "$WORK/lp.started" ]; do
  [ $SECONDS -ge $end ] && fail "F8 did not start lp"
  sleep 0.05
done
tm send-keys -t app Enter  # typed while the printer is at work
# The key waits in the program's input, unread, before lp gives up.
wait_typed || fail "the Enter typed while lp ran did not reach the program's input"
: >"$WORK/lp.go"

wait_for 'did not take the report' || fail "the pop-up was closed at once by the key typed ahead (or never shown)"
# The key typed ahead is gone from the input and the program waits for the next one:
# the pop-up shown now is the one that stays.
wait_settled || fail "the program did not settle at the pop-up"
tm capture-pane -p -t app | grep -q 'lp: The printer or class does not exist.' ||
  fail "the pop-up did not stay until a key was pressed after it"
tm capture-pane -p -t app | grep -q 'Press any key to continue' || fail "the pop-up has no prompt"
compgen -G "$WORK/PRINT/*.txt" >/dev/null || fail "the report was not kept in PRINT"

tm send-keys -t app Space
end=$((SECONDS + 30))
while tm capture-pane -p -t app | grep -q 'did not take the report'; do
  [ $SECONDS -ge $end ] && fail "a key did not close the pop-up"
  sleep 0.05
done
# The note form is back; the Enter typed ahead did not leave it.
wait_for 'or \(F8\) to print this one' || fail "the note form did not come back"
wait_settled || fail "the program did not settle on the note form"
tm capture-pane -p -t app | grep -q 'Available notes for' && fail "the key typed ahead left the note form"

tm send-keys -t app Enter
wait_for 'Available notes for' || fail "Enter on the note form did not go back to the list"
tm send-keys -t app Escape
wait_for 'Select a Q&A Topic' || fail "no topic list after the notes"
tm send-keys -t app Escape
wait_for 'Main Menu' || fail "no main menu after the topics"
tm send-keys -t app Escape
expect_restored 0
echo "print pop-up in the terminal: all checks passed"
