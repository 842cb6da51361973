#!/usr/bin/env bash
# What a sync refuses or mends, each case with the real server of the chain's tests:
# records that fail their check values (the mailing list's, the history's, one already
# in the database) stop it before anything is sent, naming the file, the record and
# what to do; a catalogue table dropped or emptied is filled again; a second DATA under
# a counter's name is refused by its identity; a password inside a value of the
# connection string is refused unshown; two records under one key are both named;
# libpq's messages read as one line, and "no password supplied" says where it goes.
# Usage: chain_faults.sh BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/chain_lib.bash" "$@"

# A counter with six customers from the sources and two selections of its own.
cp -r "$src/catalog" "$work/catalog"
python3 - "$work/catalog/MAILLIST.csv" <<'PY'
import sys
rows = ["LAST_NAME,FIRST_NAME,INITIAL,ADDRESS,ADDRESS2,CITY,STATE,ZIP,MAIL_KEY"]
for i, last in enumerate(["Adams", "Baker", "Clark", "Davis", "Evans", "Fox"]):
    rows.append("%s,Pat,Q,%d Main Street,,Dayton,OH,4540%d,%s" % (last, 10 + i, i, (last[:5] + "PQ").replace(" ", "")))
open(sys.argv[1], "w").write("\n".join(rows) + "\n")
PY
new_counter north "$work/catalog"
north=$work/north/DATA
select_one "$north" "2026-12-22 10:00" "1969 Camaro" John q Smith "12 Elm Street" Springfield il 62704
select_one "$north" "2026-12-22 11:00" "1970 Chevelle" Ann '' Li "3 Oak Road" Dayton oh 45402
expect_sync 0 "the first sync" "$north" "$conn"
grep -q "sent 2 selections, 8 new customers and the catalogue" "$work/sync.out" || fail "the first sync says: $(cat "$work/sync.out")"
address5=$(sql "SELECT address FROM customers WHERE mail_key = 'EvansPQ'")
[ "$address5" = "14 Main Street" ] || fail "customer 5 in the database: $address5"

# ---- Records that fail their check values: nothing sent, the file, the record and
# what to do named. Each case: HOW FILE RECORD OFFSET|WHAT-IS-SAID, undone after. The
# records a sync sends are compared: incr, those new or changed since the last sync
# (a selection just made, a customer just typed again); full, every record, when the
# sync compares everything (its memory of the last sync gone), so that one already in
# the database is found too and blamed on the damage, not on two counters.
cases=(
  "incr HISTORY.DAT last 20|HISTORY.DAT of $north: record 3 differs from the one written (its check value in HISTORY.CHK): the file is damaged; nothing is sent. Restore HISTORY.DAT and HISTORY.CHK from a copy, or, to accept the history as it stands, remove HISTORY.CHK"
  "incr MAILLIST.DAT 1 42|MAILLIST.DAT of $north: record 1 differs from the one written (its check value in MAILLIST.CHK): the file is damaged; nothing is sent. Restore MAILLIST.DAT and MAILLIST.CHK from a copy"
  "full MAILLIST.DAT 5 42|MAILLIST.DAT of $north: record 5 differs from the one written (its check value in MAILLIST.CHK): the file is damaged; nothing is sent. Restore MAILLIST.DAT and MAILLIST.CHK from a copy"
  "full HISTORY.DAT 2 20|HISTORY.DAT of $north: record 2 differs from the one written (its check value in HISTORY.CHK): the file is damaged; nothing is sent."
  "full HISTORY.CHK 0 20|HISTORY.DAT of $north: record 1 differs from the one written"
  "incr MAILLIST.CHK 0 3|MAILLIST.CHK is damaged (its header is not that of the check values of these records)"
)
address1=$(sql "SELECT address FROM customers WHERE mail_key = 'AdamsPQ'")
for c in "${cases[@]}"; do
  read -r how file record offset <<<"${c%%|*}"
  said=${c#*|}
  # One more selection to send; Pat Q Adams typed again, at another address.
  select_one "$north" "2026-12-23 09:00" "1968 Nova" Pat q Adams "10 Elm Street" Dayton oh 45400
  size=155
  [ "$file" = MAILLIST.DAT ] && size=124
  [ "$record" = last ] && record=$(($(stat -c %s "$north/HISTORY.DAT") / 155))
  [ "$how" = full ] && rm -f "$north/COUNTER.ACK"
  cp "$north/$file" "$work/saved"
  flip "$north/$file" $(( (record > 0 ? record - 1 : 0) * size + offset ))
  before=$(snapshot)
  expect_sync 1 "$file damaged ($how)" "$north" "$conn"
  grep -qF "$said" "$work/sync.err" || fail "$file damaged at record $record ($how): $(cat "$work/sync.err")"
  grep -q "two counters" "$work/sync.err" && fail "$file damaged is blamed on two counters: $(cat "$work/sync.err")"
  [ ! -s "$work/sync.out" ] || fail "$file damaged: the sync says it sent: $(cat "$work/sync.out")"
  [ "$(snapshot)" = "$before" ] || fail "$file damaged: the database changed"
  cp "$work/saved" "$north/$file"
done
[ "$(sql "SELECT address FROM customers WHERE mail_key = 'AdamsPQ'")" = "$address1" ] ||
  fail "the damaged customer reached the database"
[ "$(sql "SELECT address FROM customers WHERE mail_key = 'EvansPQ'")" = "$address5" ] ||
  fail "the damaged record reached the database"
expect_sync 0 "the sync after the files were mended" "$north" "$conn"
grep -q "^counter north: sent 6 selections and 1 changed customer to" "$work/sync.out" || fail "the mended sync says: $(cat "$work/sync.out")"
[ "$(sql "SELECT address FROM customers WHERE mail_key = 'AdamsPQ'")" = "10 Elm Street" ] || fail "the customer typed again was not sent"

# ---- The memory of the last sync (COUNTER.ACK): a sync sends what came after it; one
# that does not hold (cut, of another database, behind a database restored from an
# older backup) makes the run compare everything, with a note, and the result is the same.
[ -s "$north/COUNTER.ACK" ] || fail "the sync left no memory of what it sent"
select_one "$north" "2026-12-24 09:00" "1972 Nova SS" Ann '' Li "3 Oak Road" Dayton oh 45402
expect_sync 0 "a sync of one new selection" "$north" "$conn"
grep -qx "counter north: sent 1 selection to database chain on $pg (user postgres)" "$work/sync.out" ||
  fail "a sync of one new selection says: $(cat "$work/sync.out" "$work/sync.err")"
[ ! -s "$work/sync.err" ] || fail "a sync with its memory wrote to standard error: $(cat "$work/sync.err")"
last=$(sql "SELECT max(record_no) FROM selections WHERE counter = 'north'")
stale=(
  "truncate -s 40 $north/COUNTER.ACK|it is damaged|nothing to send"
  "sql DELETE FROM selections WHERE counter = 'north' AND record_no = $last|the database does not hold what it remembers|sent 1 selection"
  "sql UPDATE counters SET first_sync = first_sync - interval '1 day'|it is of another database|nothing to send"
)
for c in "${stale[@]}"; do
  IFS='|' read -r how said result <<<"$c"
  if [ "${how%% *}" = sql ]; then sql "${how#sql }"; else $how; fi
  expect_sync 0 "a stale memory ($said)" "$north" "$conn"
  grep -q "COUNTER.ACK, what the last sync left, does not hold ($said): everything is compared with the database"     "$work/sync.err" || fail "a stale memory ($said) says: $(cat "$work/sync.err")"
  grep -q "^counter north: $result" "$work/sync.out" || fail "a stale memory ($said): $(cat "$work/sync.out")"
  expect_sync 0 "the sync after a stale memory ($said)" "$north" "$conn"
  [ ! -s "$work/sync.err" ] && grep -q "nothing to send" "$work/sync.out" ||
    fail "the sync after a stale memory ($said): $(cat "$work/sync.out" "$work/sync.err")"
done
[ "$(sql "SELECT count(*) FROM selections WHERE counter = 'north'")" = "$last" ] || fail "the selections after the stale memories"

# ---- A catalogue table dropped, another emptied: found and filled again.
cams=$(sql "SELECT count(*) FROM camfile")
makers=$(sql "SELECT count(*) FROM engmake")
sql "DROP TABLE camfile" && sql "DELETE FROM engmake"
expect_sync 0 "the sync after a table was dropped" "$north" "$conn"
grep -q "^counter north: made 1 table and sent the catalogue's tables engmake, camfile again (found missing or emptied, [0-9]* rows) to" \
  "$work/sync.out" || fail "the sync after a table was dropped says: $(cat "$work/sync.out")"
[ "$(sql "SELECT count(*) FROM camfile")|$(sql "SELECT count(*) FROM engmake")" = "$cams|$makers" ] ||
  fail "the tables filled again hold $(sql "SELECT count(*) FROM camfile") cams and $(sql "SELECT count(*) FROM engmake") makers"
expect_sync 0 "the sync after the tables were filled" "$north" "$conn"
grep -q "nothing to send" "$work/sync.out" || fail "the next sync says: $(cat "$work/sync.out")"

# ---- A second DATA named north, no history, a customer under a key north holds:
# refused before anything is sent.
mkdir -p "$work/other"
printf 'LAST_NAME,FIRST_NAME,INITIAL,ADDRESS,ADDRESS2,CITY,STATE,ZIP,MAIL_KEY\nEvans,Pat,Q,99 Other Road,,Boston,MA,02134,EvansPQ\n' \
  >"$work/catalog/MAILLIST.csv"
"$tool" build "$work/catalog" "$work/other/DATA" >/dev/null && "$tool" counter "$work/other/DATA" north >/dev/null ||
  fail "cannot make the second north"
before=$(snapshot)
expect_sync 1 "a second north" "$work/other/DATA" "$conn"
grep -q "the database knows counter north by another identity" "$work/sync.err" || fail "a second north: $(cat "$work/sync.err")"
[ "$(snapshot)" = "$before" ] || fail "a second north changed the database"
[ "$(sql "SELECT address FROM customers WHERE mail_key = 'EvansPQ'")" = "$address5" ] || fail "a second north replaced a customer"
# Its own copy keeps the identity: a copy of north syncs as north.
cp -a "$north" "$work/copy-of-north"
expect_sync 0 "north's own copy" "$work/copy-of-north" "$conn"
grep -q "^counter north: nothing to send" "$work/sync.out" || fail "north's own copy says: $(cat "$work/sync.out")"

# ---- A password anywhere in the connection string: refused (2), never shown, never
# at the server.
for c in "host=$pg user=postgres dbname='postgresql://postgres:pw-s3cret@/chain'" \
  "dbname='postgresql:///chain?host=$pg&password=pw-s3cret' user=postgres" \
  "postgresql:///chain?host=$pg&user=postgres&options=-c%20application_name%3Dpostgresql%3A%2F%2Fu%3Apw-s3cret%40x"; do
  expect_sync 2 "a password inside a value" "$north" "$c"
  grep -q "gives a password" "$work/sync.err" || fail "a password inside $c: $(cat "$work/sync.err")"
  grep -q s3cret "$work/sync.out" "$work/sync.err" && fail "the password was shown: $(cat "$work/sync.err")"
done
grep -q s3cret "$pg/server.log" && fail "a password reached the server's log"

# ---- Two records under one key: both named, the later one sent, status 1.
python3 - "$north/MAILLIST.DAT" "$north/MAILLIST.CHK" <<'PY'
import sys
def fnv(b):
    h = 0xcbf29ce484222325
    for x in b:
        h = ((h ^ x) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h
dat = open(sys.argv[1], "rb").read()
rec = bytearray(dat[0:124])
rec[41:66] = b"77 New Road".ljust(25)
open(sys.argv[1], "ab").write(bytes(rec))
open(sys.argv[2], "ab").write(fnv(rec).to_bytes(8, "little"))
PY
expect_sync 1 "two records under one key" "$north" "$conn"
grep -q "MAILLIST.DAT of $north holds records 1 and 9 under one key (\"AdamsPQ\"); record 9 is sent and record 1 is not" \
  "$work/sync.err" || fail "two records under one key: $(cat "$work/sync.err")"
[ "$(sql "SELECT address FROM customers WHERE mail_key = 'AdamsPQ'")" = "77 New Road" ] ||
  fail "the later record was not sent: $(sql "SELECT address FROM customers WHERE mail_key = 'AdamsPQ'")"

# ---- libpq's messages: one readable line; a password wanted says where it goes.
expect_sync 1 "no server there" "$north" "host=$work/nowhere user=postgres dbname=chain"
grep -q "No such file or directory\. Is the server running locally" "$work/sync.err" ||
  fail "no server there says: $(cat "$work/sync.err")"
[ "$(wc -l <"$work/sync.err")" -eq 1 ] || fail "the message is not one line: $(cat "$work/sync.err")"
sql "CREATE ROLE counter LOGIN PASSWORD 'pw-s3cret'"
{ echo "local all counter scram-sha-256"; cat "$pg/db/pg_hba.conf"; } >"$work/hba" && cat "$work/hba" >"$pg/db/pg_hba.conf"
sql "SELECT pg_reload_conf()" >/dev/null
deadline=$((SECONDS + 30))
until PGPASSFILE=/dev/null "$psql_bin" -X -w -h "$pg" -U counter -d chain -c "SELECT 1" 2>&1 | grep -q "no password supplied"; do
  [ $SECONDS -lt $deadline ] || { fail "the server never asked for a password"; break; }
  sleep 0.05
done
PGPASSFILE=/dev/null expect_sync 1 "no password" "$north" "host=$pg user=counter dbname=chain"
grep -q "no password supplied (the server wants a password: put it in ~/.pgpass, mode 600, as a line host:port:database:user:password, or in a service file, or in PGPASSWORD" \
  "$work/sync.err" || fail "no password says: $(cat "$work/sync.err")"

finish "chain faults"
