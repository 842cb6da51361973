#!/usr/bin/env bash
# Two counters synced into a PostgreSQL server of this test's own (initdb into a
# temporary directory, a Unix socket only): selections with names made by key scripts
# on both, each synced twice; the rows and keys checked against the counters' own
# listings, docs/chain.md's queries run from the page itself, the second sync changing
# nothing. Then: a sync killed in its COPY, and a server stopped under one, leave the
# database as it was and the next sync completes; two counters given one name are
# refused; a password in the connection string is refused and never shown; a sync
# runs while another process holds the DATA lock and leaves it held.
# Skipped (77) only where the PostgreSQL server programs are not installed.
# Usage: chain_sync.sh BUILD_DIR SOURCE_DIR
set -u
# The server, the database `chain`, sql, run, pick, answers, new_name and fail come
# from the chain's shared script; this one keeps its own snapshot, of the tables it
# watches.
source "$(dirname "$0")/chain_lib.bash" "$@"

# The k-th ```sql block of docs/chain.md.
doc_query() {
  awk -v k="$1" '/^```sql$/ { n++; inside = (n == k); next } /^```$/ { inside = 0 } inside' "$src/docs/chain.md"
}
# The row versions of the tables: any insert, update or delete (or a table emptied and
# filled again) changes them.
snapshot() {
  sql "SELECT t, md5(coalesce(string_agg(v, ',' ORDER BY v), '')) FROM (
         SELECT 'selections' AS t, xmin::text || ctid::text AS v FROM selections UNION ALL
         SELECT 'customers', xmin::text || ctid::text FROM customers UNION ALL
         SELECT 'camfile', xmin::text || ctid::text FROM camfile UNION ALL
         SELECT 'engmake', xmin::text || ctid::text FROM engmake UNION ALL
         SELECT 'config', xmin::text || ctid::text FROM config UNION ALL
         SELECT 'catalogue_build', xmin::text || ctid::text FROM catalogue_build) r GROUP BY t ORDER BY t"
}

# ---- Two counters, their selections made by key scripts.
custom_grind() { answers "$1" 5 0 350 1 3600 2 26.00 3.42 2400 4 2 9.5 4; }
again() { echo "\"$1\" Enter $(for i in $(seq 15); do printf 'Enter '; done)"; }
new_counter north
new_counter south
north=$work/north/DATA
south=$work/south/DATA
[ "$("$tool" counter "$north")" = north ] || fail "counter DATA does not show the name given"

run "$north" "2026-12-22 10:00" north1 "Enter Enter
$(exact_class "1969 Camaro")
$(new_name John q Smith "12 Elm Street" Springfield il 62704)
\"P\"  # PRINT
\"Y\"  # Would you like to try again? YES
$(again "1970 Chevelle")
\"Y\"  # Are you on our mailing list? YES - I'm already listed
Enter Enter  # SCREEN, the recommendation, back
\"N\"  # Would you like to try again? NO - I'm finished
Esc"
run "$north" "2027-01-05 16:30" north2 "Enter Enter
$(custom_grind "1985 Monte Carlo")
$(new_name Ann '' Li "3 Oak Road" Dayton oh 45402)
\"P\"
\"N\"
Esc"
run "$south" "2026-12-23 09:15" south1 "Enter Enter
$(exact_class "1968 Nova")
$(new_name John q Smith "12 Elm Street" Springfield il 62704)
\"P\"
\"N\"
Esc"
rows_of() { "$tool" history "$1" 2>/dev/null | tail -n +2 | wc -l; }
[ "$(rows_of "$north")" -eq 3 ] && [ "$(rows_of "$south")" -eq 1 ] ||
  fail "the key scripts saved $(rows_of "$north") and $(rows_of "$south") selections, not 3 and 1"

# ---- Synced twice each: the rows, the keys, the queries of docs/chain.md.
sync() { "$tool" sync "$1" "$conn" >"$work/sync.out" 2>"$work/sync.err"; }
sync "$north" || fail "the first sync of north: $(cat "$work/sync.err")"
grep -q "^counter north: made 20 tables and sent 3 selections, 2 new customers and the catalogue (15 tables, [0-9]* rows) to database chain" \
  "$work/sync.out" || fail "the first sync of north says: $(cat "$work/sync.out" "$work/sync.err")"
sync "$south" || fail "the first sync of south: $(cat "$work/sync.err")"
grep -qx "counter south: sent 1 selection and 1 new customer to database chain on $pg (user postgres)" "$work/sync.out" ||
  fail "the first sync of south says: $(cat "$work/sync.out" "$work/sync.err")"
[ ! -s "$work/sync.err" ] || fail "the sync of south wrote to standard error: $(cat "$work/sync.err")"

before=$(snapshot)
for c in north south; do
  sync "$work/$c/DATA" || fail "the second sync of $c: $(cat "$work/sync.err")"
  grep -q "^counter $c: nothing to send; database chain" "$work/sync.out" ||
    fail "the second sync of $c says: $(cat "$work/sync.out")"
done
[ "$(snapshot)" = "$before" ] || fail "the second syncs changed the database"

# Every column of every row as the counter's own listings give it.
as_csv() {  # as_csv TABLE COUNTER ORDER HEADER: the rows in the listing's forms
  local cols="" name
  for name in $(tr ',' ' ' <<<"${4,,}"); do
    case $name in
      run_date) cols+="to_char(run_date, 'YYYY-MM-DD')," ;;
      run_time) cols+="to_char(run_time, 'HH24:MI')," ;;
      *) cols+="nullif($name::text, '')," ;;
    esac
  done
  "$psql_bin" -X -q -h "$pg" -U postgres -d chain \
    -c "\\copy (SELECT ${cols%,} FROM $1 WHERE counter = '$2' ORDER BY $3) TO STDOUT CSV"
}
for c in north south; do
  h=$("$tool" history "$work/$c/DATA" 2>/dev/null)
  [ "$(as_csv selections $c record_no "$(head -1 <<<"$h")")" = "$(tail -n +2 <<<"$h")" ] ||
    fail "the selections of $c in the database differ from its history: $(as_csv selections $c record_no "$(head -1 <<<"$h")")"
  m=$("$tool" mailing "$work/$c/DATA" 2>/dev/null)
  [ "$(as_csv customers $c mail_key "$(head -1 <<<"$m")")" = "$(tail -n +2 <<<"$m" | LC_ALL=C sort -t, -k9)" ] ||
    fail "the customers of $c in the database differ from its mailing list: $(as_csv customers $c mail_key "$(head -1 <<<"$m")")"
done
[ "$(sql "SELECT counter, record_no, veh_year_make, cam_part_no, mail_key FROM selections ORDER BY 1, 2")" = \
  "north|1|1969 Camaro|HL11-270H|SmithJQ
north|2|1970 Chevelle|HL11-270H|SmithJQ
north|3|1985 Monte Carlo||Li   A
south|1|1968 Nova|HL11-270H|SmithJQ" ] || fail "the selections: $(sql "SELECT * FROM selections ORDER BY 1, 2")"
for t in "selections|PRIMARY KEY (counter, record_no)" "customers|PRIMARY KEY (counter, mail_key)"; do
  [ "$(sql "SELECT pg_get_constraintdef(oid) FROM pg_constraint WHERE conrelid = '${t%%|*}'::regclass AND contype = 'p'")" = "${t#*|}" ] ||
    fail "${t%%|*} has not the key ${t#*|}"
done
cams=$(python3 -c "import csv,sys; print(sum(1 for _ in csv.reader(open(sys.argv[1], newline='', encoding='utf-8'))) - 1)" \
  "$src/catalog/CAMFILE.csv")
[ "$(sql "SELECT count(*) FROM camfile")" = "$cams" ] || fail "camfile holds $(sql "SELECT count(*) FROM camfile") cams, not $cams"
[ "$(sql "SELECT mfr_name FROM engmake WHERE mfr_no = 1")" = Chevrolet ] || fail "engmake does not hold the makers"
[ "$(sql "SELECT digest FROM catalogue_build")" = "$(sha256sum <"$north/REVSCOUT.SUM" | cut -d' ' -f1)" ] ||
  fail "catalogue_build does not name the catalogue synced"

build_digest=$(sha256sum <"$north/REVSCOUT.SUM" | cut -d' ' -f1)
[ "$(sql "SELECT DISTINCT build FROM selections")" = "$build_digest" ] || fail "the selections' build: $(sql "SELECT DISTINCT build FROM selections")"
q=$(sql "$(doc_query 1)") || fail "the query of selections per month does not run"
[ "$q" = "north|2026-12|2
north|2027-01|1
south|2026-12|1" ] || fail "selections per counter and month: $q"
q=$(sql "$(doc_query 2)") || fail "the query of the cams recommended most does not run"
[ "$q" = "HL11-270H|3|Chevrolet|Small Block V8 262-400|Hydraulic mild street grind." ] || fail "the ten cams recommended most: $q"
q=$(sql "$(doc_query 3)") || fail "the query of the custom grinds does not run"
[ "$q" = "north|3|1|33.3
south|1|0|0.0
whole chain|4|1|25.0" ] || fail "the share of custom grinds: $q"
q=$(sql "$(doc_query 4)") || fail "the query of the chain's mailing list does not run"
[ "$q" = "Li|Ann||3 Oak Road||Dayton|OH|45402
Smith|John|Q|12 Elm Street||Springfield|IL|62704" ] || fail "the chain's mailing list: $q"
q=$(sql "$(doc_query 5)") || fail "the query of the counters' builds does not run"
[ "$(cut -d'|' -f1,2,4 <<<"$q")" = "north|${build_digest:0:12}|f
south|${build_digest:0:12}|f" ] || fail "the counters' builds: $q"
[ "$(doc_query 6)" = "" ] || fail "docs/chain.md has more queries than this test runs"

# A changed entry is sent again, in place; nothing else is.
run "$south" "2026-12-24 11:00" south2 "Enter Enter
$(exact_class "1967 Impala")
\"N\"
\"John\" Enter \"Q\" Enter \"Smith\" Enter
\"99 Oak Avenue\" Enter Enter Enter Enter \"62705\" Enter
Enter
\"P\"
\"N\"
Esc"
sync "$south" || fail "the sync of south's changed customer: $(cat "$work/sync.err")"
grep -q "^counter south: sent 1 selection and 1 changed customer to" "$work/sync.out" ||
  fail "the sync of a changed customer says: $(cat "$work/sync.out")"
[ "$(sql "SELECT counter, address, zip FROM customers WHERE mail_key = 'SmithJQ' ORDER BY 1")" = "north|12 Elm Street|62704
south|99 Oak Avenue|62705" ] || fail "the changed customer: $(sql "SELECT * FROM customers ORDER BY 1")"

# A sync while another process holds the DATA lock (as a running RevScout does): it
# runs, and the lock is still held after it.
( exec 9>"$north/REVSCOUT.LCK" && flock 9 && touch "$work/held" &&
  while [ ! -f "$work/release" ]; do sleep 0.05; done ) &
holder=$!
until [ -f "$work/held" ]; do sleep 0.05; done
sync "$north" || fail "a sync while the DATA lock is held: $(cat "$work/sync.err")"
flock -n "$north/REVSCOUT.LCK" true && fail "the lock was taken away from its holder by the sync"
touch "$work/release"
wait "$holder"

# A selection being saved (a piece of a record at the end of HISTORY.DAT) waits for the
# next run; what is whole is sent.
head -c 100 "$south/HISTORY.DAT" >>"$south/HISTORY.DAT"
sync "$south" || fail "a sync with a piece of a record: $(cat "$work/sync.err")"
grep -q "nothing to send" "$work/sync.out" || fail "a piece of a record was sent: $(cat "$work/sync.out")"
grep -q "HISTORY.DAT ends in a partial record of 100 bytes" "$work/sync.err" ||
  fail "a piece of a record is not said: $(cat "$work/sync.err")"
truncate -s -100 "$south/HISTORY.DAT"

# ---- The server stopped: a sync says so; what was committed is there after a restart.
stop_server fast
sync "$north"
status=$?
[ $status -eq 1 ] || fail "a sync without a server ended with $status, not 1"
grep -q "cannot connect to the database" "$work/sync.err" || fail "a sync without a server says: $(cat "$work/sync.err")"
start_server
[ "$(sql "SELECT count(*) FROM selections")" -eq 5 ] || fail "the selections did not survive the restart"

# ---- A sync stopped in its COPY: by a kill, then by the server going away.
mkdir -p "$work/east"
"$tool" build "$src/catalog" "$work/east/DATA" >/dev/null && "$tool" counter "$work/east/DATA" east >/dev/null ||
  { echo "FAIL: cannot make counter east"; exit 1; }
east=$work/east/DATA
big=300000
python3 - "$north/HISTORY.DAT" "$east/HISTORY.DAT" "$big" <<'EOF'
import struct, sys
rec = open(sys.argv[1], "rb").read(155)
with open(sys.argv[2], "wb") as f:
    f.write(b"".join(struct.pack("<i", i) + rec[4:] for i in range(1, int(sys.argv[3]) + 1)))
EOF
rm "$east/HISTORY.CHK"  # a history written before its check values were kept: sent unchecked, with a note
in_copy() {
  sql "SELECT count(*) FROM pg_stat_progress_copy p JOIN pg_stat_activity a USING (pid)
       WHERE a.application_name = 'revscout-catalog' AND p.relid = 'selections'::regclass AND p.tuples_processed > 0"
}
no_sync_left() { [ "$(sql "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'revscout-catalog'")" = 0 ]; }
# Starts a sync of east and waits until the server has rows of its COPY.
sync_into_copy() {
  "$tool" sync "$east" "$conn" >"$work/east.out" 2>"$work/east.err" &
  syncing=$!
  local deadline=$((SECONDS + 120))
  until [ "$(in_copy 2>/dev/null)" = 1 ]; do
    kill -0 "$syncing" 2>/dev/null || { fail "the sync of east ended before it was caught in its COPY"; return 1; }
    [ $SECONDS -lt $deadline ] || { fail "the sync of east never reached its COPY"; return 1; }
    sleep 0.02
  done
}
before=$(snapshot)
if sync_into_copy; then
  kill -KILL "$syncing"
  wait "$syncing" 2>/dev/null
  deadline=$((SECONDS + 60))
  until no_sync_left || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
  no_sync_left || fail "the server still runs the killed sync"
  [ "$(snapshot)" = "$before" ] || fail "a sync killed in its COPY changed the database"
fi
if sync_into_copy; then
  stop_server immediate
  wait "$syncing"
  status=$?
  [ $status -eq 1 ] || fail "a sync whose server went away ended with $status, not 1"
  grep -q "is left as it was" "$work/east.err" || fail "a sync whose server went away says: $(cat "$work/east.err")"
  start_server
  [ "$(snapshot)" = "$before" ] || fail "a sync whose server went away changed the database"
fi
# On a terminal (script gives it one) the run shows how far it has come.
if command -v script >/dev/null 2>&1; then
  script -qec "'$tool' sync '$east' '$conn'" "$work/tty.log" >/dev/null 2>&1 ||
    fail "the sync after the stopped ones: $(tail -c 300 "$work/tty.log")"
  grep -q "revscout-catalog: sending HISTORY.DAT  [0-9]* %" "$work/tty.log" ||
    fail "a large sync on a terminal shows no progress: $(tail -c 300 "$work/tty.log")"
  tr '\r' '\n' <"$work/tty.log" | grep '^counter ' >"$work/sync.out"
else
  sync "$east" || fail "the sync after the stopped ones: $(cat "$work/sync.err")"
fi
grep -q "^counter east: sent $big selections to database chain" "$work/sync.out" ||
  fail "the sync after the stopped ones says: $(cat "$work/sync.out")"
[ "$(sql "SELECT count(*), min(record_no), max(record_no) FROM selections WHERE counter = 'east'")" = "$big|1|$big" ] ||
  fail "east's selections after the completed sync: $(sql "SELECT count(*) FROM selections WHERE counter = 'east'")"

# ---- Two counters given one name: refused by the counter's identity, before anything
# is sent; nothing changes.
cp -r "$work/south" "$work/west"
rm "$work/west/DATA/COUNTER.NAM"
"$tool" counter "$work/west/DATA" north >/dev/null
before=$(snapshot)
sync "$work/west/DATA"
status=$?
[ $status -eq 1 ] || fail "two counters with one name: the sync ended with $status, not 1"
grep -qF "the database knows counter north by another identity ($(tr -d '\n' <"$north/COUNTER.ID"); this DATA's COUNTER.ID is $(tr -d '\n' <"$work/west/DATA/COUNTER.ID"))" "$work/sync.err" ||
  fail "two counters with one name: $(cat "$work/sync.err")"
[ ! -s "$work/sync.out" ] || fail "a refused sync says it sent: $(cat "$work/sync.out")"
[ "$(snapshot)" = "$before" ] || fail "a refused sync changed the database"
"$tool" counter "$work/west/DATA" west >"$work/rename.out" 2>&1 && fail "a counter's name was changed"
grep -q "already counter north" "$work/rename.out" || fail "renaming a counter says: $(cat "$work/rename.out")"
# A counter restored from an old copy of its own (its identity) that numbered selections
# again: refused by the selections, naming them.
cp "$north/COUNTER.ID" "$work/west/DATA/COUNTER.ID"
sync "$work/west/DATA"
status=$?
[ $status -eq 1 ] || fail "a counter restored from an old copy: the sync ended with $status, not 1"
grep -q "the database holds selections 1 and 2 of counter north with other contents" "$work/sync.err" ||
  fail "a counter restored from an old copy: $(cat "$work/sync.err")"
[ "$(snapshot)" = "$before" ] || fail "a refused sync changed the database"

# ---- A counter's disk lost: docs/chain.md's commands, run from the page, set it up again
# with its customers and its numbers from the database.
restore=$(awk '/^## When a counter.s disk is lost/ { on = 1 } on && /^```sh$/ { inside = 1; next }
               inside && /^```$/ { exit } inside' "$src/docs/chain.md")
restore=${restore//service=chain/$conn}
restore=${restore//\~\/.revscout\/DATA/$work/restored/DATA}
mkdir -p "$work/restored" && ln -s "$src/catalog" "$work/restored/catalog"
(cd "$work/restored" && PATH="$build/bin:$pgbin:$PATH" PGUSER=postgres bash -e -c "$restore") >"$work/restore.out" 2>&1 ||
  fail "the commands for a lost disk fail: $(tail -5 "$work/restore.out")"
# The page's last two commands count the customers in DATA and in the database.
[ "$(tail -2 "$work/restore.out" | tr '\n' ' ')" = "2 2 " ] ||
  fail "the customers counted after the restore: $(tail -2 "$work/restore.out" | tr '\n' ' ')"
[ ! -e "$work/restored/restore" ] || fail "the customers' copies of the restore are left behind"
[ "$("$tool" mailing "$work/restored/DATA" 2>/dev/null | LC_ALL=C sort)" = \
  "$("$tool" mailing "$north" 2>/dev/null | LC_ALL=C sort)" ] ||
  fail "the mailing list got back: $("$tool" mailing "$work/restored/DATA")"
[ "$(od -An -tu4 "$work/restored/DATA/RECNUM.DAT" | tr -d ' ')" = 3 ] ||
  fail "the counter got back does not go on after selection 3: $(od -An -tu4 "$work/restored/DATA/RECNUM.DAT")"
sync "$work/restored/DATA" || fail "the sync of the counter got back: $(cat "$work/sync.err")"
grep -q "^counter north: nothing to send" "$work/sync.out" || fail "the counter got back sends: $(cat "$work/sync.out")"

# ---- Another catalogue build: kept beside the first, nothing else touched; one whose
# files differ from their manifest leaves the tables as they are.
cp -r "$src/catalog" "$work/catalog2"
sed -i 's/^1,Chevrolet$/1,Chevy/' "$work/catalog2/ENGMAKE.csv"
"$tool" build "$work/catalog2" "$north" >/dev/null || fail "the second catalogue does not build"
selections_before=$(sql "SELECT md5(string_agg(xmin::text || ctid::text, ',' ORDER BY ctid)) FROM selections")
sync "$north" || fail "the sync of another catalogue: $(cat "$work/sync.err")"
grep -q "^counter north: sent the catalogue (15 tables, [0-9]* rows) to" "$work/sync.out" ||
  fail "the sync of another catalogue says: $(cat "$work/sync.out")"
first_build=$(sha256sum <"$south/REVSCOUT.SUM" | cut -d' ' -f1)
second_build=$(sha256sum <"$north/REVSCOUT.SUM" | cut -d' ' -f1)
[ "$(sql "SELECT mfr_name FROM engmake WHERE mfr_no = 1 ORDER BY build = '$second_build'")" = "Chevrolet
Chevy" ] || fail "the two builds' makers: $(sql "SELECT build, mfr_name FROM engmake WHERE mfr_no = 1")"
makers=$(($(wc -l <"$src/catalog/ENGMAKE.csv") - 1))
[ "$(sql "SELECT count(*) FILTER (WHERE build = '$first_build') || ' ' || count(*) FILTER (WHERE build = '$second_build') FROM engmake")" = "$makers $makers" ] ||
  fail "engmake holds $(sql "SELECT build, count(*) FROM engmake GROUP BY 1") makers of the two builds"
[ "$(sql "SELECT digest, counter FROM catalogue_build ORDER BY synced_at")" = "$first_build|north
$second_build|north" ] || fail "catalogue_build does not list both builds: $(sql "SELECT * FROM catalogue_build")"
[ "$(sql "SELECT md5(string_agg(xmin::text || ctid::text, ',' ORDER BY ctid)) FROM selections")" = "$selections_before" ] ||
  fail "a new catalogue touched the selections"
sed -i 's/^2,Ford$/2,Fjord/' "$work/catalog2/ENGMAKE.csv"
"$tool" build "$work/catalog2" "$north" >/dev/null || fail "the third catalogue does not build"
printf 'X' | dd of="$north/ENGMAKE.DAT" bs=1 seek=2 conv=notrunc status=none
before=$(snapshot)
sync "$north"
status=$?
[ $status -eq 1 ] || fail "a sync of a damaged catalogue ended with $status, not 1"
grep -q "ENGMAKE.DAT: .*differs.*the catalogue tables are left as they are" "$work/sync.err" ||
  fail "a sync of a damaged catalogue says: $(cat "$work/sync.err")"
[ "$(snapshot)" = "$before" ] || fail "a damaged catalogue changed the database"

# ---- A password in the connection string: refused, never shown.
for c in "$conn password=s3cret-pw" "postgresql://postgres:s3cret-pw@localhost/chain?host=$pg" \
  "$conn password='s3cret-pw"; do
  "$tool" sync "$north" "$c" >"$work/pw.out" 2>"$work/pw.err"
  status=$?
  [ $status -eq 2 ] || fail "a connection string with a password ended with $status, not 2"
  grep -q s3cret "$work/pw.out" "$work/pw.err" && fail "the password was shown: $(cat "$work/pw.err")"
done
grep -q "cannot be read" "$work/pw.err" || fail "a connection string that cannot be read says: $(cat "$work/pw.err")"

if [ $failures -eq 0 ]; then echo "chain sync: all checks passed"; exit 0; fi
exit 1
