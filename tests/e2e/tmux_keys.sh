#!/usr/bin/env bash
# Stray keys in a real terminal under tmux, with every TERM of tmux-256color, xterm,
# linux and vt100 whose description this machine has: Alt+A, Alt+X, the raw sequence
# Esc [ 9 9 ~ and a function key the program does not use leave the main menu, a
# worksheet answer and an open list as they were, while F1 opens the help everywhere
# and a lone Esc still walks back; any key closes the help (F12, F11 and Alt+Z too).
# Also: type-to-find in the maker list, hidden record numbers stay blank (vt100 has no
# colours), the clock does not draw in the help window, and keys typed while the
# too-small notice shows are dropped.
# Usage: tests/e2e/tmux_keys.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/tmux_lib.bash" "$@"

# line N: row N of the screen.
line() { screen_now | sed -n "${1}p"; }
# noise: the stray keys, each arriving as a whole: Alt+A or Alt+X, an unknown escape
# sequence, and F12 (a function key the program does not use).
noise() {
  tm send-keys -t app "M-$1"
  tm send-keys -t app -H 1b 5b 39 39 7e
  tm send-keys -t app F12
}
# cells ROW COL WIDTH: those cells of the screen (counted in characters, not bytes).
export LC_ALL=C.UTF-8
cells() {
  local l
  l=$(line "$1")
  printf '%s' "${l:$(($2 - 1)):$3}"
}

# Under the leak checker: the terminal library keeps a cache of parsed capability
# strings in a search tree that it frees only when it ends the process itself; on the
# 8-colour terminals that shows as a leak of the library's, not of the program's.
printf 'leak:tsearch\n' >"$WORK/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$WORK/lsan.supp"

terms=()
for t in tmux-256color xterm linux vt100; do
  infocmp "$t" >/dev/null 2>&1 && terms+=("$t")
done
[ ${#terms[@]} -gt 0 ] || skip "no terminal description for tmux-256color, xterm, linux or vt100"

# The clock runs while the help window is open, but not inside it. A second program,
# over a copy of DATA on a tmux server of its own, shows its clock on the main menu,
# then keeps its help window open while the checks below run, and until a minute has
# gone by: a clock drawn over the window would be seen there. Once the window is closed
# the clock must show a later time, so that a clock that never ticks fails.
CLOCK_SERVER=$TMUX_SERVER-clock
tc() { tmux -L "$CLOCK_SERVER" "$@"; }
trap 'tc kill-server 2>/dev/null; cleanup' EXIT
clock_row() { tc capture-pane -p -t app | sed -n 2p; }
clock_now() { local l; l=$(clock_row); printf '%s' "${l:2:7}"; }  # row 2, columns 3 to 9
clock_box() { local l; l=$(clock_row); printf '%s' "${l:3:6}"; }  # the help window's corner
clock_fail() { echo "--- screen of the clock's program ---"; tc capture-pane -p -t app; fail "$1"; }
mkdir -p "$WORK/clock"
cp -r "$WORK/DATA" "$WORK/clock/DATA"
[ -f "$WORK/VANTO.HLP" ] && cp "$WORK/VANTO.HLP" "$WORK/clock/"
tc -f /dev/null start-server \; set -g status off \; set -g remain-on-exit on \; \
  new-session -d -s app -x 80 -y 25 -c "$WORK/clock" -e LANG=C.UTF-8 \
  "bash --noprofile --norc '$WORK/run.sh' '$BIN'" || fail "tmux could not start the clock's program"
clock_re='^ ?(1[0-2]|[1-9]):[0-5][0-9][AP]M$'
end=$((SECONDS + 30))
until tc capture-pane -p -t app | grep -q "Main Menu" && clock_now | grep -qE "$clock_re"; do
  [ $SECONDS -ge $end ] && clock_fail "the main menu shows no clock at row 2, column 3: '$(clock_now)'"
  sleep 0.05
done
clock_before=$(clock_now)
tc send-keys -t app F1
end=$((SECONDS + 30))
until tc capture-pane -p -t app | grep -q "Help: MENU"; do
  [ $SECONDS -ge $end ] && clock_fail "F1 did not open the help of the main menu"
  sleep 0.05
done
clock_opened=$SECONDS

first=1
for t in "${terms[@]}"; do
  T="TERM=$t"
  tm kill-server 2>/dev/null
  APP_TERM=$t start_app 80 25
  wait_for "Main Menu" || fail "$T: no main menu"

  # The main menu: the noise changes nothing; F1 then shows its help.
  noise a
  tm send-keys -t app F1
  wait_for "Help: MENU" || fail "$T: after Alt+A, Esc [ 9 9 ~ and F12 the main menu did not show its help on F1"
  tm send-keys -t app x
  wait_gone "Help: MENU" || fail "$T: a key did not close the help"
  # Keys the program has no use for close the help too, and are not acted on.
  for k in F12 F11 M-z; do
    tm send-keys -t app F1
    wait_for "Help: MENU" || fail "$T: F1 did not open the help again"
    tm send-keys -t app $k
    wait_gone "Help: MENU" || fail "$T: $k did not close the help"
    wait_for "Main Menu" || fail "$T: $k in the help left the main menu"
  done

  if [ $first -eq 1 ]; then
    # Keys typed while the too-small notice shows are not acted on.
    tm resize-window -t app -x 70 -y 25
    wait_for "70 x 25" || fail "$T: no notice at 70 x 25"
    read_before=$(app_read)
    tm send-keys -t app Enter
    wait_read "$read_before" || fail "$T: the program did not read the Enter typed under the notice"
    tm resize-window -t app -x 80 -y 25
    wait_for "Main Menu" || fail "$T: the main menu did not come back"
    wait_settled || fail "$T: the program did not settle after the resize"
    screen_now | grep -q "Cam Selection Worksheet" && fail "$T: Enter typed under the notice opened the worksheet"
  fi

  # The worksheet: the noise in the middle of an answer changes nothing.
  tm send-keys -t app Enter
  wait_for "Cam Selection Worksheet" || fail "$T: Enter did not open the worksheet"
  wait_for "Welcome to the RevScout" || fail "$T: no message 1 on the worksheet"
  tm send-keys -t app Enter
  wait_for "Type the vehicle's year and make" || fail "$T: the year and make is not asked"
  # Hidden record numbers (text in its own background colour) stay blank.
  [ "$(cells 10 44 3)" = "   " ] || fail "$T: the hidden maker number shows: '$(cells 10 44 3)'"
  [ "$(cells 11 59 2)" = "  " ] || fail "$T: the hidden model number shows: '$(cells 11 59 2)'"
  [ "$(cells 15 54 2)" = "  " ] || fail "$T: the hidden usage number shows: '$(cells 15 54 2)'"
  tm send-keys -t app -l "ABC"
  noise x
  tm send-keys -t app -l "D"
  tm send-keys -t app Enter
  wait_for "Engine Manufacturers" || fail "$T: the maker list did not open"
  [ "$(cells 9 28 6)" = "ABCD  " ] || fail "$T: the answer reads '$(cells 9 28 10)', expected ABCD"

  # The open list: the noise leaves it open; F1 shows the list's own help.
  noise x
  tm send-keys -t app F1
  wait_for "Help: MAKERS" || fail "$T: the maker list did not stay open through Alt+X, Esc [ 9 9 ~ and F12"
  tm send-keys -t app x
  wait_gone "Help: MAKERS" || fail "$T: a key did not close the list's help"
  # Type-to-find: "Ol" reaches Oldsmobile.
  tm send-keys -t app -l "Ol"
  tm send-keys -t app Enter
  wait_for "Available Engine Models" || fail "$T: no model list after choosing a maker"
  [ "$(cells 10 28 10)" = "Oldsmobile" ] || fail "$T: typing Ol chose '$(cells 10 28 15)', expected Oldsmobile"
  [ "$(cells 10 44 3)" = "   " ] || fail "$T: the hidden maker number shows: '$(cells 10 44 3)'"

  # A lone Esc walks back, one step per key.
  tm send-keys -t app Escape
  wait_gone "Available Engine Models" || fail "$T: Esc did not close the model list"
  wait_for "Engine Manufacturers" || fail "$T: Esc did not go back to the maker list"
  tm send-keys -t app Escape
  wait_gone "Engine Manufacturers" || fail "$T: Esc did not close the maker list"
  wait_for "Type the vehicle's year and make" || fail "$T: Esc did not go back to the year and make"
  tm send-keys -t app Escape
  wait_for "Welcome to the RevScout" || fail "$T: Esc back to the first field did not bring message 1 back"
  tm send-keys -t app Escape
  wait_for "Main Menu" || fail "$T: Esc did not leave the worksheet"
  tm send-keys -t app Escape
  expect_restored 0
  first=0
done

# The clock's program: its help window open for a minute at least, the clock never in it.
until [ $SECONDS -ge $((clock_opened + 61)) ]; do
  [ "$(clock_box)" = "╔═════" ] || clock_fail "the clock shows through the help window: '$(clock_now)'"
  sleep 0.2
done
[ "$(clock_box)" = "╔═════" ] || clock_fail "the clock shows through the help window: '$(clock_now)'"
# minutes h:mmAM: the minute of the day a clock reading stands for.
minutes() {
  local t=${1# } h m
  h=${t%%:*} m=${t#*:}
  m=${m%?M}
  h=$((10#$h % 12))
  [ "${t: -2}" = PM ] && h=$((h + 12))
  echo $((h * 60 + 10#$m))
}
tc send-keys -t app x
end=$((SECONDS + 30))
for (( ; ; )); do
  if ! tc capture-pane -p -t app | grep -q "Help: MENU" && clock_now | grep -qE "$clock_re"; then
    # A minute or more after the window opened; the clock may also have crossed midnight.
    passed=$((($(minutes "$(clock_now)") - $(minutes "$clock_before") + 1440) % 1440))
    [ $passed -ge 1 ] && [ $passed -le 10 ] && break
  fi
  [ $SECONDS -ge $end ] && clock_fail "the clock did not move on from '$clock_before' while the help was open: '$(clock_now)'"
  sleep 0.05
done
echo "PASS: $E2E_NAME (${terms[*]})"
