#!/usr/bin/env bash
# Ctrl+C on the main menu ends the program with status 130 and the terminal put back.
# Usage: tests/e2e/tmux_ctrl_c.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/tmux_lib.bash" "$@"

start_app 80 25
wait_for "Main Menu" || fail "the main menu did not appear"
tm send-keys -t app C-c
expect_restored 130
echo "PASS: $E2E_NAME"
