#!/usr/bin/env bash
# The main menu in a real terminal under tmux: texts, highlight colours, a terminal
# that is too small and then enlarged, and Esc ending the program cleanly.
# Usage: tests/e2e/tmux_menu.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/tmux_lib.bash" "$@"

HIGHLIGHT="97 41"  # white on red
ITEM="30 47"       # black on light grey

# Started too small: the notice names the size, then enlarging shows the menu.
start_app 60 20
wait_for "RevScout needs a terminal" || fail "no notice on a 60 x 20 terminal"
wait_for "60 x 20" || fail "the notice does not give the size 60 x 20"
tm resize-window -t app -x 80 -y 25
wait_for "Main Menu" || fail "the main menu did not appear after enlarging to 80 x 25"

for text in "Main Menu" "1. Cam Selection" "2. Tech Notes Q & A" "3. Utility Programs" "Press" "ESC" "to Exit"; do
  wait_for "$text" || fail "'$text' is not on the main menu"
done
tm capture-pane -p -t app | grep -q "needs a terminal" && fail "the notice is still shown at 80 x 25"
expect_colours "1. Cam Selection" "$HIGHLIGHT" "at the start"
expect_colours "2. Tech Notes Q & A" "$ITEM" "at the start"

# Down moves the highlight to item 2; Up brings it back.
tm send-keys -t app Down
end=$((SECONDS + 30))
until [ "$(colours_at "2. Tech Notes Q & A")" = "$HIGHLIGHT" ]; do
  [ $SECONDS -ge $end ] && fail "Down did not move the highlight to item 2"
  sleep 0.05
done
expect_colours "1. Cam Selection" "$ITEM" "after Down"
tm send-keys -t app Up
end=$((SECONDS + 30))
until [ "$(colours_at "1. Cam Selection")" = "$HIGHLIGHT" ]; do
  [ $SECONDS -ge $end ] && fail "Up did not move the highlight back to item 1"
  sleep 0.05
done
expect_colours "2. Tech Notes Q & A" "$ITEM" "after Up"

# Shrunk while running: the notice; enlarged again: the same menu.
tm resize-window -t app -x 70 -y 25
wait_for "70 x 25" || fail "no notice after shrinking to 70 x 25"
tm resize-window -t app -x 80 -y 25
wait_for "Main Menu" || fail "the main menu did not come back after enlarging"
expect_colours "1. Cam Selection" "$HIGHLIGHT" "after the resize"

# Esc on the main menu ends the program.
tm send-keys -t app Escape
expect_restored 0
echo "PASS: $E2E_NAME"
