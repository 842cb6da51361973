#!/usr/bin/env bash
# A refused answer says why in a real terminal: a displacement of 454 for the 262 to
# 400 engine (which takes 262 up to 1.1 times 400) opens the displacement list, and a
# line says why for as long as the list is open; Esc closes both, and the worksheet
# is as it was before the line.
# Usage: tests/e2e/tmux_refused_reason.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/tmux_lib.bash" "$@"


start_app 80 25
wait_for 'Main Menu' || fail "no main menu"
tm send-keys -t app Enter
wait_for 'Welcome to the RevScout' || fail "the worksheet did not open"
tm send-keys -t app Enter
wait_for "Type the vehicle's year and make" || fail "the year and make is not asked"
tm send-keys -t app -l "1970 Chevelle"
tm send-keys -t app Enter
wait_for 'Engine Manufacturers' || fail "the maker list did not open"
tm send-keys -t app Enter
wait_for 'Available Engine Models' || fail "the model list did not open"
tm send-keys -t app Enter
wait_for 'Small Block V8 262-400' || fail "the first model is not the 262-400 small block"
wait_gone 'Available Engine Models' || fail "the model list did not close"
before=$(screen_now)
tm send-keys -t app -l "454"
tm send-keys -t app Enter
wait_for 'Displacements' || fail "454 did not open the displacement list"
wait_for '454 is outside 262 to 440 for this engine: choose from the list' ||
  fail "no line says why 454 was refused"
tm send-keys -t app Escape
wait_gone 'Displacements' || fail "Esc did not close the displacement list"
wait_gone 'choose from the list' || fail "the line did not go with the list"
# Back at the displacement: what was typed is still there, nothing else changed.
after=$(screen_now)
[ "$(diff <(echo "$before") <(echo "$after") | grep -c '^>')" -le 1 ] ||
  fail "the worksheet changed beyond the displacement: $(diff <(echo "$before") <(echo "$after"))"
echo "PASS: $E2E_NAME"
