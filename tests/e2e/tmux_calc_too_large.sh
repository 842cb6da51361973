#!/usr/bin/env bash
# Calculator results too large to hold, in a real terminal: the engine displacement of
# 9.999 x 99.999 inches x 99 cylinders and the RPM at 999 mph on a 9.99 ratio and
# 21.01 inch tires show as asterisks, as a result too large for its field does, where
# they showed 0 (the sign of a result that cannot be worked out).
# Usage: tests/e2e/tmux_calc_too_large.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/tmux_lib.bash" "$@"

figures() {
  local f
  for f in "$@"; do
    tm send-keys -t app -l "$f"
    tm send-keys -t app Enter
  done
}

start_app 80 25
wait_for 'Main Menu' || fail "no main menu"
tm send-keys -t app 3
wait_for 'Utility Program Menu' || fail "no utility menu"
tm send-keys -t app Down Down Down Enter
wait_for 'Engine Displacement Calculator' || fail "the displacement calculator did not open"
figures 9.999 99.999 99
wait_for 'Displacement       : \*\*\*\*  cubic inches' ||
  fail "the displacement of 9.999 x 99.999 x 99 does not show as asterisks"
tm send-keys -t app Enter
wait_for 'Utility Program Menu' || fail "Enter did not close the displacement calculator"
tm send-keys -t app Down Enter
wait_for 'Calculate RPM @ Speed' || fail "the RPM calculator did not open"
figures 999 9.99 21.01
wait_for 'RPM             : \*\*\*\*\*' || fail "the RPM at 999 mph, 9.99, 21.01 in does not show as asterisks"
tm send-keys -t app Enter
wait_for 'Utility Program Menu' || fail "Enter did not close the RPM calculator"
tm send-keys -t app Escape
wait_for 'Main Menu' || fail "Esc did not leave the utility menu"
tm send-keys -t app Escape
expect_restored 0
echo "PASS: $E2E_NAME"
