#!/usr/bin/env bash
# The cam timing calculator in a real terminal: after the fourth figure, while input
# waits below the figures for the Enter that opens the message panel, a prompt says
# so; it goes when the panel opens and when Esc there goes back to the figures.
# Usage: tests/e2e/tmux_timing_prompt.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/tmux_lib.bash" "$@"

figure() {
  tm send-keys -t app -l "$1"
  tm send-keys -t app Enter
}

start_app 80 25
wait_for 'Main Menu' || fail "no main menu"
tm send-keys -t app 3
wait_for 'Utility Program Menu' || fail "no utility menu"
tm send-keys -t app Up Enter
wait_for 'Timing Points' || fail "the cam timing calculator did not open"
screen_now | grep -q 'Press ENTER for the message' && fail "the prompt shows before the figures"
figure 270
figure 280
figure 110
figure 4
wait_for 'Length of Overlap +55\.00' || fail "no timing points after the fourth figure"
wait_for 'Press ENTER for the message' || fail "nothing asks for the Enter after the fourth figure"
tm send-keys -t app Enter
wait_for 'Press ESC to repeat or ENTER to return' || fail "Enter did not open the message panel"
wait_gone 'Press ENTER for the message' || fail "the prompt stayed over the panel"
tm send-keys -t app Escape
wait_gone 'Press ESC to repeat or ENTER to return' || fail "Esc did not close the panel"
screen_now | grep -q 'Press ENTER for the message' && fail "the prompt shows while a figure waits"
figure 0
wait_for 'Press ENTER for the message' || fail "no prompt after the figures again"
tm send-keys -t app Enter
wait_for 'Press ESC to repeat or ENTER to return' || fail "Enter did not open the message panel again"
tm send-keys -t app Enter
wait_for 'Utility Program Menu' || fail "Enter in the panel did not close the calculator"
wait_gone 'Timing Points' || fail "the calculator stayed open"
tm send-keys -t app Escape
wait_for 'Main Menu' || fail "Esc did not leave the utility menu"
tm send-keys -t app Escape
expect_restored 0
echo "PASS: $E2E_NAME"
