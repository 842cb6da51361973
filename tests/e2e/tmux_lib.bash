# Shared by the tmux end-to-end scripts (sourced, not run by itself).
# Usage from a script: source "$(dirname "$0")/tmux_lib.bash" "$@"   (BUILD_DIR SOURCE_DIR)
# Sets up a working directory with DATA built from the catalogue sources, a private
# tmux server, and helpers that poll the screen; everything is removed on exit.

E2E_NAME=$(basename "$0" .sh)
BUILD_DIR=${1:?usage: $0 BUILD_DIR SOURCE_DIR}
SOURCE_DIR=${2:?usage: $0 BUILD_DIR SOURCE_DIR}
# The program runs in its own working directory: absolute paths.
[ -d "$BUILD_DIR" ] && BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
[ -d "$SOURCE_DIR" ] && SOURCE_DIR=$(cd "$SOURCE_DIR" && pwd)
BIN=$BUILD_DIR/bin/revscout
CATALOG_TOOL=$BUILD_DIR/bin/revscout-catalog

# Exit status 77 is a skip for CTest: only for an optional tool that is not installed.
skip() { echo "SKIP: $E2E_NAME: $*"; exit 77; }
fail() {
  echo "FAIL: $E2E_NAME: $*"
  if [ -n "${TMUX_SERVER:-}" ] && tm has-session -t app 2>/dev/null; then
    echo "--- screen ---"
    tm capture-pane -p -t app
  fi
  exit 1
}

command -v tmux >/dev/null || skip "tmux is not installed"
[ -x "$BIN" ] || { echo "FAIL: $E2E_NAME: $BIN has not been built"; exit 1; }
[ -x "$CATALOG_TOOL" ] || { echo "FAIL: $E2E_NAME: $CATALOG_TOOL has not been built"; exit 1; }
compgen -G "$SOURCE_DIR/catalog/*.csv" >/dev/null || { echo "FAIL: $E2E_NAME: no catalogue sources in $SOURCE_DIR/catalog"; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/$E2E_NAME.XXXXXX")
TMUX_SERVER=rs-e2e-$$
tm() { tmux -L "$TMUX_SERVER" "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

if ! "$CATALOG_TOOL" build "$SOURCE_DIR/catalog" "$WORK/DATA" >"$WORK/catalog.log" 2>&1; then
  cat "$WORK/catalog.log"
  fail "the catalogue tool could not build DATA"
fi
[ -f "$SOURCE_DIR/catalog/VANTO.HLP" ] && cp "$SOURCE_DIR/catalog/VANTO.HLP" "$WORK/"

# The program runs under a small wrapper that notes the terminal settings before and
# after, so a test can tell whether the program put the terminal back; the wrapper
# ends with the program's status, which tmux keeps in #{pane_dead_status}.
cat >"$WORK/run.sh" <<'WRAP'
before=$(stty -g)
env -u LC_ALL LANG=C.UTF-8 TERM="${APP_TERM:-tmux-256color}" "$1"
status=$?
after=$(stty -g)
if [ "$before" = "$after" ]; then echo "TTY RESTORED"; else echo "TTY CHANGED"; fi
echo "EXIT STATUS $status"
exit $status
WRAP

# start_app COLS ROWS: starts the program in a detached window of that size (with
# TERM=$APP_TERM, tmux-256color by default). The pane stays after the program ends, so
# its status can be read.
# A tmux server that dies while it starts ("server exited unexpectedly", seen once on
# a loaded machine) is tmux's own fault, not the program's: it gets two more tries.
start_app() {
  local try
  for try in 1 2 3; do
    tm -f /dev/null start-server \; set -g status off \; set -g remain-on-exit on \; \
      new-session -d -s app -x "$1" -y "$2" -c "$WORK" -e LANG=C.UTF-8 -e "APP_TERM=${APP_TERM:-tmux-256color}" \
      "bash --noprofile --norc '$WORK/run.sh' '$BIN'" && break
    tm kill-server 2>/dev/null
    [ "$try" -lt 3 ] || fail "tmux could not start the program"
  done
}

# wait_for REGEX [SECONDS]: polls the screen until a line matches (default 30 s: a
# sanitizer build on two busy cores is slow); gives up at once when the program has ended.
wait_for() {
  local end=$((SECONDS + ${2:-30}))
  until tm capture-pane -p -t app | grep -qE -- "$1"; do
    [ $SECONDS -ge $end ] && return 1
    [ "$(tm display -p -t app '#{pane_dead}')" = 1 ] && ! tm capture-pane -p -t app | grep -qE -- "$1" && return 1
    sleep 0.05
  done
}

# screen_now: the screen as tmux holds it, one line a row.
screen_now() { tm capture-pane -p -t app; }

# wait_gone REGEX [SECONDS]: polls until no line matches (default 30 s, as wait_for).
wait_gone() {
  local end=$((SECONDS + ${2:-30}))
  while screen_now | grep -qE -- "$1"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}

# wait_dead [SECONDS]: polls until the program has ended.
wait_dead() {
  local end=$((SECONDS + ${1:-30}))
  until [ "$(tm display -p -t app '#{pane_dead}')" = 1 ]; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}

# app_pid: the process id of the program in the pane (the wrapper's child).
app_pid() {
  local pane d pid comm state ppid
  pane=$(tm display -p -t app '#{pane_pid}') || return 1
  for d in /proc/[0-9]*; do
    read -r pid comm state ppid _ <"$d/stat" 2>/dev/null || continue
    [ "$ppid" = "$pane" ] && [ "$comm" = "(revscout)" ] && { echo "$pid"; return 0; }
  done
  return 1
}

# app_read: the bytes the program has read so far (keys, and files it opens).
app_read() { sed -n 's/^rchar: //p' "/proc/$(app_pid)/io" 2>/dev/null; }

# wait_read BYTES [SECONDS]: polls until the program has read more than BYTES (what
# app_read said before a key was sent): the key has left the terminal for the program.
wait_read() {
  local end=$((SECONDS + ${2:-30})) now
  for (( ; ; )); do
    now=$(app_read)
    [ -n "$now" ] && [ "$now" -gt "$1" ] && return 0
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}

# tty_queues: the bytes waiting in the pane's terminal, "IN OUT": typed and not yet
# read by the program, written by the program and not yet taken by tmux.
tty_queues() {
  perl -MFcntl -e 'sysopen(my $t, $ARGV[0], O_RDONLY | O_NOCTTY | O_NONBLOCK) or exit 1;
    my ($in, $out) = (pack("i", 0), pack("i", 0));
    ioctl($t, 0x541B, $in) && ioctl($t, 0x5411, $out) or exit 1;   # FIONREAD, TIOCOUTQ
    print unpack("i", $in), " ", unpack("i", $out), "\n";' "$(tm display -p -t app '#{pane_tty}')"
}

# wait_typed [SECONDS]: polls until a key sent waits in the program's input unread.
wait_typed() {
  local end=$((SECONDS + ${1:-30})) in out
  for (( ; ; )); do
    read -r in out < <(tty_queues)
    [ "${in:-0}" -gt 0 ] && return 0
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}

# wait_settled [SECONDS]: polls until the program has taken every key sent, waits for
# the next one, and tmux has everything it drew: what the screen shows then stays.
wait_settled() {
  local end=$((SECONDS + ${1:-30})) in out wchan pid
  pid=$(app_pid) || return 1
  for (( ; ; )); do
    read -r in out < <(tty_queues)
    if [ "${in:-1}" = 0 ]; then
      wchan=$(cat "/proc/$pid/wchan" 2>/dev/null)
      read -r in out < <(tty_queues)
      [ "$wchan" = do_sys_poll ] && [ "${out:-1}" = 0 ] && return 0
    fi
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}

# colours_at TEXT: the SGR colours in effect where TEXT starts on the screen, as
# "FG BG" codes (39/49 for the defaults; 90-97 bright foregrounds).
colours_at() {
  local line prefix seq params p fg=39 bg=49
  line=$(tm capture-pane -p -e -N -t app | grep -F -m1 -- "$1") || { echo "absent"; return; }
  prefix=${line%%"$1"*}
  while IFS= read -r seq; do
    params=${seq#$'\e['}
    params=${params%m}
    [ -z "$params" ] && params=0
    IFS=';' read -ra p <<<"$params"
    local i=0
    while [ $i -lt ${#p[@]} ]; do
      case ${p[$i]} in
        0) fg=39 bg=49 ;;
        3[0-7] | 39 | 9[0-7]) fg=${p[$i]} ;;
        4[0-7] | 49 | 10[0-7]) bg=${p[$i]} ;;
        38) fg="38;5;${p[$((i + 2))]}"; i=$((i + 2)) ;;
        48) bg="48;5;${p[$((i + 2))]}"; i=$((i + 2)) ;;
      esac
      i=$((i + 1))
    done
  done < <(grep -oE $'\e\\[[0-9;]*m' <<<"$prefix")
  echo "$fg $bg"
}

# expect_colours TEXT "FG BG" WHAT: fails unless TEXT is drawn in those colours.
expect_colours() {
  local got
  got=$(colours_at "$1")
  [ "$got" = "$2" ] || fail "$3: '$1' is drawn in '$got', expected '$2'"
}

# expect_restored STATUS: the program has ended with STATUS and left the terminal as
# it found it (normal screen, same settings).
expect_restored() {
  wait_dead || fail "the program did not end"
  local status="" alt end=$((SECONDS + 2))
  # tmux 3.3 can mark a pane dead (its terminal closed) before it has collected the
  # status, and then sometimes never shows it; the wrapper's own line always has it.
  until [ -n "$status" ] || [ $SECONDS -ge $end ]; do
    status=$(tm display -p -t app '#{pane_dead_status}')
    [ -z "$status" ] && sleep 0.05
  done
  [ -z "$status" ] || [ "$status" = "$1" ] || fail "exit status $status, expected $1"
  alt=$(tm display -p -t app '#{alternate_on}')
  [ "$alt" = 0 ] || fail "the terminal was left on the alternate screen"
  # The wrapper's lines may have scrolled into the history: capture that too.
  tm capture-pane -p -S - -t app >"$WORK/after.txt"
  grep -q "EXIT STATUS $1\$" "$WORK/after.txt" ||
    fail "exit status $(sed -n 's/^EXIT STATUS //p' "$WORK/after.txt"), expected $1"
  grep -q "TTY RESTORED" "$WORK/after.txt" || fail "the terminal settings were not restored"
}
