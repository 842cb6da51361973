# Shared by the chain's end-to-end scripts (sourced, not run by itself): a PostgreSQL
# server of the script's own (initdb into a temporary directory, a Unix socket only, run
# as the postgres user when the script runs as root), a database `chain`, and helpers
# that make counters and selections with the real programs. Everything is removed on
# exit. Skips (77) only where the PostgreSQL server programs are not installed.
# Usage from a script: source "$(dirname "$0")/chain_lib.bash" "$@"   (BUILD_DIR SOURCE_DIR)
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
src=$(cd "$2" 2>/dev/null && pwd) || src=$2
bin=$build/bin/revscout
tool=$build/bin/revscout-catalog
for f in "$bin" "$tool"; do
  [ -x "$f" ] || { echo "FAIL: $f was not built"; exit 1; }
done

pgbin=
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ] && [ -x "$d/postgres" ] && { pgbin=$d; break; }
done
if [ -z "$pgbin" ] && command -v initdb >/dev/null 2>&1 && command -v pg_ctl >/dev/null 2>&1; then
  pgbin=$(dirname "$(command -v initdb)")
fi
if [ -z "$pgbin" ]; then
  echo "SKIP: no PostgreSQL server programs (initdb, pg_ctl, postgres) are installed (scripts/setup installs them)"
  exit 77
fi
psql_bin=$pgbin/psql
[ -x "$psql_bin" ] || psql_bin=$(command -v psql) || { echo "FAIL: no psql beside $pgbin/initdb"; exit 1; }
isready=$pgbin/pg_isready
[ -x "$isready" ] || isready=$(command -v pg_isready) || { echo "FAIL: no pg_isready beside $pgbin/initdb"; exit 1; }

work=$(mktemp -d)
pg=$(mktemp -d)  # the server's own: its files and its socket
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  id postgres >/dev/null 2>&1 || { echo "FAIL: running as root, and there is no postgres user to run the server"; exit 1; }
  chown postgres "$pg"
  as_server=(runuser -u postgres --)
fi
stop_server() { "${as_server[@]}" "$pgbin/pg_ctl" -D "$pg/db" -m "${1:-fast}" -w stop >/dev/null 2>&1; }
cleanup() {
  [ -f "$pg/db/postmaster.pid" ] && stop_server immediate
  [ -n "${KEEP:-}" ] || rm -rf "$work" "$pg"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() {
  if [ $failures -eq 0 ]; then echo "$1: all checks passed"; exit 0; fi
  exit 1
}

"${as_server[@]}" "$pgbin/initdb" -D "$pg/db" -A trust -U postgres -E UTF8 --locale=C.UTF-8 -N >"$work/initdb.log" 2>&1 ||
  "${as_server[@]}" "$pgbin/initdb" -D "$pg/db" -A trust -U postgres -E UTF8 --locale=C -N >"$work/initdb.log" 2>&1 ||
  { echo "FAIL: initdb: $(tail -3 "$work/initdb.log")"; exit 1; }
# Waits by polling until the server answers.
start_server() {
  "${as_server[@]}" "$pgbin/pg_ctl" -D "$pg/db" -l "$pg/server.log" -W \
    -o "-c listen_addresses='' -c unix_socket_directories='$pg' -c fsync=off" start >/dev/null 2>&1 ||
    { echo "FAIL: the server does not start: $(tail -3 "$pg/server.log")"; exit 1; }
  local deadline=$((SECONDS + 60))
  until "$isready" -q -h "$pg" -U postgres; do
    [ $SECONDS -lt $deadline ] || { echo "FAIL: the server did not come up: $(tail -3 "$pg/server.log")"; exit 1; }
    sleep 0.05
  done
}
start_server
conn="host=$pg user=postgres dbname=chain"
"$psql_bin" -q -h "$pg" -U postgres -d postgres -c "CREATE DATABASE chain" || { echo "FAIL: cannot create the database"; exit 1; }
sql() { "$psql_bin" -X -q -At -F '|' -v ON_ERROR_STOP=1 -h "$pg" -U postgres -d chain -c "$1"; }
# The row versions of the counter's tables and the builds': any insert, update or
# delete changes them.
snapshot() {
  sql "SELECT t, md5(coalesce(string_agg(v, ',' ORDER BY v), '')) FROM (
         SELECT 'selections' AS t, xmin::text || ctid::text AS v FROM selections UNION ALL
         SELECT 'customers', xmin::text || ctid::text FROM customers UNION ALL
         SELECT 'camfile', xmin::text || ctid::text FROM camfile UNION ALL
         SELECT 'counters', xmin::text || ctid::text FROM counters UNION ALL
         SELECT 'catalogue_build', xmin::text || ctid::text FROM catalogue_build) r GROUP BY t ORDER BY t"
}
sync() { "$tool" sync "$@" >"$work/sync.out" 2>"$work/sync.err"; }
# expect_sync STATUS WHAT DATA [ARGS...]: runs a sync, which must end with STATUS.
expect_sync() {
  local want=$1 what=$2
  shift 2
  "$tool" sync "$@" >"$work/sync.out" 2>"$work/sync.err"
  local status=$?
  [ $status -eq "$want" ] || fail "$what: the sync ended with $status, not $want: $(cat "$work/sync.out" "$work/sync.err")"
}

# ---- Selections made by key scripts, as at a counter.
source "$(dirname "${BASH_SOURCE[0]}")/worksheet_keys.bash"
new_name() {  # new_name FIRST INITIAL LAST ADDRESS CITY STATE ZIP
  echo "\"N\"  # Are you on our mailing list? NO - Let me add my name"
  echo "\"$1\" Enter \"$2\" Enter \"$3\" Enter \"$4\" Enter Enter \"$5\" Enter \"$6\" Enter \"$7\" Enter"
  echo "Enter  # Press Enter to Continue"
}
run() {  # run DATA NOW NAME SCRIPT
  (cd "$(dirname "$1")" && printf '%s\n' "$4" | "$bin" --keys - --now "$2" --printer "dir:$work/spool" \
    >"$work/$3.out" 2>"$work/$3.err")
  local status=$?
  [ $status -eq 0 ] || fail "$3: the run ended with status $status: $(head -c 300 "$work/$3.err")"
}
# select_one DATA NOW VEHICLE [FIRST INITIAL LAST ADDRESS CITY STATE ZIP]: one
# selection, printed; with a name, the customer added to the mailing list.
select_one() {
  local data=$1 now=$2 vehicle=$3
  shift 3
  local name="\"Y\"
Enter Enter"
  [ $# -eq 7 ] && name=$(new_name "$@")
  run "$data" "$now" "sel$RANDOM" "Enter Enter
$(exact_class "$vehicle")
$name
\"P\"
\"N\"
Esc"
}
new_counter() {  # new_counter NAME [SOURCES]: a DATA of the catalogue, named
  mkdir -p "$work/$1"
  "$tool" build "${2:-$src/catalog}" "$work/$1/DATA" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }
  "$tool" counter "$work/$1/DATA" "$1" >/dev/null || { echo "FAIL: cannot name counter $1"; exit 1; }
}
# flip FILE OFFSET: one bit of the byte at OFFSET changed.
flip() {
  python3 - "$1" "$2" <<'PY'
import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(int(sys.argv[2])); b = f.read(1); f.seek(int(sys.argv[2])); f.write(bytes([b[0] ^ 0x04]))
PY
}
