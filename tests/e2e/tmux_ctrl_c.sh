#!/usr/bin/env bash
# Ctrl+C, SIGTERM and SIGHUP in a real terminal:
# - on the main menu Ctrl+C ends the program as Esc does (status 0, terminal put back);
# - on a half-filled worksheet it asks first: No puts the screen back and keeps every
#   answer, typing goes on; Yes ends with status 130, the terminal put back and the
#   DATA directory's lock released;
# - SIGTERM and SIGHUP end it (status 128 + the signal) with the terminal put back and
#   the lock released, also with the Ctrl+C question open.
# Usage: tests/e2e/tmux_ctrl_c.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/tmux_lib.bash" "$@"

export LC_ALL=C.UTF-8
line() { screen_now | sed -n "${1}p"; }
cells() {
  local l
  l=$(line "$1")
  printf '%s' "${l:$(($2 - 1)):$3}"
}
# The lock on DATA is free: a second program could start.
expect_unlocked() {
  flock -n "$WORK/DATA/REVSCOUT.LCK" true || fail "$1: DATA is still locked after the program ended"
}
# The program's process (the wrapper's child).
app_pid() {
  local shell_pid
  shell_pid=$(tm display -p -t app '#{pane_pid}')
  pgrep -P "$shell_pid" | head -1
}
# half_filled: a worksheet with the year and make answered and the maker list open.
half_filled() {
  wait_for "Main Menu" || fail "the main menu did not appear"
  tm send-keys -t app Enter
  wait_for "Welcome to the RevScout" || fail "the worksheet did not open"
  tm send-keys -t app Enter
  wait_for "Type the vehicle's year and make" || fail "the year and make is not asked"
  tm send-keys -t app -l "1969 Camaro"
  tm send-keys -t app Enter
  wait_for "Engine Manufacturers" || fail "the maker list did not open"
}

# The main menu: Ctrl+C is Esc there.
start_app 80 25
wait_for "Main Menu" || fail "the main menu did not appear"
tm send-keys -t app C-c
expect_restored 0
expect_unlocked "Ctrl+C on the main menu"

# A half-filled worksheet: Ctrl+C asks; No keeps everything.
tm kill-server 2>/dev/null
start_app 80 25
half_filled
before=$(screen_now)
tm send-keys -t app C-c
wait_for "End RevScout now\?" || fail "Ctrl+C on the worksheet did not ask before ending"
screen_now | grep -q "The answers given so far are lost." || fail "the question does not say the answers are lost"
screen_now | grep -q "Y: end RevScout      N or Esc: go on" || fail "the question does not say how to answer"
tm send-keys -t app n
wait_gone "End RevScout now\?" || fail "N did not close the question"
[ "$(screen_now)" = "$before" ] || fail "after N the screen is not as it was: $(diff <(echo "$before") <(screen_now))"
# The list is still open and the answer above it kept: Esc goes back to it.
tm send-keys -t app Escape
wait_gone "Engine Manufacturers" || fail "the maker list did not close on Esc"
wait_for "Type the vehicle's year and make" || fail "Esc did not go back to the year and make"
[ "$(cells 9 28 11)" = "1969 Camaro" ] || fail "the year and make reads '$(cells 9 28 11)' after No, expected 1969 Camaro"
# Yes ends the program, the terminal and the lock put back.
tm send-keys -t app C-c
wait_for "End RevScout now\?" || fail "the second Ctrl+C did not ask"
tm send-keys -t app y
expect_restored 130
expect_unlocked "Ctrl+C answered with Y"

# SIGTERM on the worksheet, and SIGHUP with the question open.
for sig in TERM HUP; do
  tm kill-server 2>/dev/null
  start_app 80 25
  half_filled
  if [ $sig = HUP ]; then
    tm send-keys -t app C-c
    wait_for "End RevScout now\?" || fail "Ctrl+C did not ask"
  fi
  pid=$(app_pid)
  [ -n "$pid" ] || fail "SIG$sig: the program's process was not found"
  kill -s $sig "$pid"
  expect_restored $((128 + $(kill -l $sig)))
  expect_unlocked "SIG$sig"
done
echo "PASS: $E2E_NAME"
