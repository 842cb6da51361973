#!/usr/bin/env bash
# The chain's catalogue from one place: build 1 published; two counters sync and make
# selections; build 2 published; counter A takes it at its sync, counter B is running
# RevScout during its sync (keeps build 1, status 0) and takes it at a later one. Each
# selection carries its own build's digest, both builds are in the tables, and the
# cams recommended most are named with their own build's description. A sync killed at
# any moment of a change of build leaves DATA whole on one build; a build whose sources
# in the database were changed after they were published is not swapped in; a counter
# goes back to an older build only when told to.
# Usage: chain_builds.sh BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/chain_lib.bash" "$@"

digest_of() { sha256sum <"$1/REVSCOUT.SUM" | cut -d' ' -f1; }
# whole DATA: `check` passes and the build log ends with the build the manifest is of.
whole_on() {
  local data=$1 d
  d=$(digest_of "$data")
  "$tool" check "$data" >"$work/check.out" 2>&1 || { fail "$data does not pass check: $(tail -3 "$work/check.out")"; return 1; }
  [ "$(tail -1 "$data/REVSCOUT.BLD" | cut -d' ' -f1)" = "$d" ] || { fail "$data: its build log does not end with its build"; return 1; }
  echo "$d"
}

cp -r "$src/catalog" "$work/catalog1"
rm -f "$work/catalog1/RECNUM.csv"
"$tool" publish "$work/catalog1" "$conn" >"$work/pub.out" 2>"$work/pub.err" || fail "publish of build 1: $(cat "$work/pub.err")"
grep -q "^published build [0-9a-f]\{12\} from $work/catalog1 to database chain on $pg (user postgres) as the chain's current catalogue" \
  "$work/pub.out" || fail "publish says: $(cat "$work/pub.out")"
new_counter a "$work/catalog1"
new_counter b "$work/catalog1"
A=$work/a/DATA
B=$work/b/DATA
build1=$(digest_of "$A")
[ "$(sql "SELECT digest, counter IS NULL, published_at IS NOT NULL FROM catalogue_build")" = "$build1|t|t" ] ||
  fail "catalogue_build after the publish: $(sql "SELECT * FROM catalogue_build")"
[ "$(sql "SELECT string_agg(file, ' ' ORDER BY file) FROM catalogue_source WHERE build = '$build1'")" = \
  "CAMFILE.csv CIDRANGE.csv CONFIG.csv DURATION.csv ENGMAKE.csv ENGMODL.csv MESSAGES.csv OTHRPART.csv PARAMETR.csv TECHNOTE.csv TIREDIAM.csv TOPIC.csv USAGE.csv VANTO.HLP VEHWEIGH.csv WARNINGS.csv" ] ||
  fail "the sources stored: $(sql "SELECT file FROM catalogue_source")"

select_one "$A" "2026-12-22 10:00" "1969 Camaro" John q Smith "12 Elm Street" Springfield il 62704
select_one "$B" "2026-12-22 10:30" "1968 Nova" Ann '' Li "3 Oak Road" Dayton oh 45402
for d in "$A" "$B"; do expect_sync 0 "the first sync of $d" "$d" "$conn"; done
grep -q "^counter b: sent 1 selection and 1 new customer to" "$work/sync.out" || fail "b's first sync: $(cat "$work/sync.out")"

# ---- Build 2: the cam's description and a maker's name changed; published once.
cp -r "$work/catalog1" "$work/catalog2"
sed -i '/,HL11-270H,/s/"Hydraulic mild street grind\./"Hydraulic street grind, revised./' "$work/catalog2/CAMFILE.csv"
sed -i 's/^1,Chevrolet$/1,Chevy/' "$work/catalog2/ENGMAKE.csv"
"$tool" publish "$work/catalog2" "$conn" >"$work/pub.out" 2>"$work/pub.err" || fail "publish of build 2: $(cat "$work/pub.err")"
build2=$(sql "SELECT digest FROM catalogue_build ORDER BY published_at DESC LIMIT 1")
[ "$build2" != "$build1" ] || fail "build 2 has the digest of build 1"

# Counter A syncs and takes build 2.
expect_sync 0 "a's sync into build 2" "$A" "$conn"
grep -q "^counter a: now on build ${build2:0:12} (published .*), in place of build ${build1:0:12}$" "$work/sync.out" ||
  fail "a's sync into build 2 says: $(cat "$work/sync.out" "$work/sync.err")"
[ "$(whole_on "$A")" = "$build2" ] || fail "a is not on build 2"
[ "$("$tool" mailing "$A" | tail -n +2)" = "Smith,John,Q,12 Elm Street,,Springfield,IL,62704,SmithJQ" ] ||
  fail "a's mailing list after the change: $("$tool" mailing "$A")"
[ "$(cut -d' ' -f2 "$A/REVSCOUT.BLD" | tr '\n' ' ')" = "1 2 " ] || fail "a's build log: $(cat "$A/REVSCOUT.BLD")"
[ "$("$tool" counter "$A")" = a ] || fail "a lost its name"

# Counter B is running RevScout (the lock held) during its sync: it keeps build 1.
( exec 9>"$B/REVSCOUT.LCK" && flock 9 && touch "$work/held" &&
  while [ ! -f "$work/release" ]; do sleep 0.05; done ) &
holder=$!
until [ -f "$work/held" ]; do sleep 0.05; done
select_one "$A" "2026-12-23 09:00" "1970 Chevelle" John q Smith "12 Elm Street" Springfield il 62704
expect_sync 0 "b's sync while RevScout runs" "$B" "$conn"
grep -qx "counter b: RevScout is running on $B, so it stays on build ${build1:0:12} for now; the next sync brings it to build ${build2:0:12}" \
  "$work/sync.out" || fail "b's sync while RevScout runs says: $(cat "$work/sync.out" "$work/sync.err")"
[ "$(digest_of "$B")" = "$build1" ] || fail "b changed build while RevScout ran"
touch "$work/release"
wait "$holder"
select_one "$B" "2026-12-23 10:00" "1967 Impala" Ann '' Li "3 Oak Road" Dayton oh 45402
expect_sync 0 "a's sync of its selection under build 2" "$A" "$conn"
expect_sync 0 "b's later sync" "$B" "$conn"
grep -q "^counter b: sent 1 selection to .*" "$work/sync.out" && grep -q "^counter b: now on build ${build2:0:12}" "$work/sync.out" ||
  fail "b's later sync says: $(cat "$work/sync.out" "$work/sync.err")"
[ "$(whole_on "$B")" = "$build2" ] || fail "b is not on build 2"
select_one "$B" "2026-12-24 10:00" "1979 Trans Am" Ann '' Li "3 Oak Road" Dayton oh 45402
expect_sync 0 "b's sync under build 2" "$B" "$conn"

# Each selection carries its own build; both builds are in the tables.
[ "$(sql "SELECT counter, record_no, build FROM selections ORDER BY 1, 2")" = "a|1|$build1
a|2|$build2
b|1|$build1
b|2|$build1
b|3|$build2" ] || fail "the selections' builds: $(sql "SELECT counter, record_no, build FROM selections ORDER BY 1, 2")"
[ "$(sql "SELECT build, mfr_name FROM engmake WHERE mfr_no = 1 ORDER BY build = '$build2'")" = "$build1|Chevrolet
$build2|Chevy" ] || fail "the two builds' makers: $(sql "SELECT build, mfr_name FROM engmake WHERE mfr_no = 1")"
[ "$(sql "SELECT count(*) FROM catalogue_build")" = 2 ] || fail "catalogue_build: $(sql "SELECT * FROM catalogue_build")"
doc_query() {
  awk -v k="$1" '/^```sql$/ { n++; inside = (n == k); next } /^```$/ { inside = 0 } inside' "$src/docs/chain.md"
}
q=$(sql "$(doc_query 2)") || fail "the query of the cams recommended most does not run"
[ "$q" = "HL11-270H|3|Chevrolet|Small Block V8 262-400|Hydraulic mild street grind.
HL11-270H|2|Chevy|Small Block V8 262-400|Hydraulic street grind, revised." ] || fail "the ten cams recommended most: $q"
q=$(sql "$(doc_query 5)") || fail "the query of the counters' builds does not run"
[ "$(cut -d'|' -f1,2,4 <<<"$q")" = "a|${build2:0:12}|t
b|${build2:0:12}|t" ] || fail "which build each counter runs: $q"

# ---- Never back to an older build unless told; told, it goes.
"$tool" build "$work/catalog1" "$A" >/dev/null || fail "a cannot be built back on build 1 by hand"
sql "UPDATE catalogue_build SET synced_at = now() WHERE digest = '$build1'"  # as if build 1 came after
expect_sync 0 "a on a build newer than the published one" "$A" "$conn"
[ "$(digest_of "$A")" = "$build1" ] || fail "a sync took a counter back to an older build"
sql "UPDATE catalogue_build SET synced_at = published_at WHERE digest = '$build1'"
expect_sync 0 "a's sync back to build 2" "$A" "$conn"
[ "$(whole_on "$A")" = "$build2" ] || fail "a did not follow the published build"
expect_sync 0 "a told to go back to build 1" --catalogue "${build1:0:16}" "$A" "$conn"
grep -q "^counter a: now on build ${build1:0:12}" "$work/sync.out" || fail "sync --catalogue says: $(cat "$work/sync.out" "$work/sync.err")"
[ "$(whole_on "$A")" = "$build1" ] || fail "sync --catalogue did not take a to build 1"
expect_sync 2 "sync --catalogue with no digest" --catalogue "'; DROP TABLE x" "$A" "$conn"
expect_sync 1 "sync --catalogue of a build the database lacks" --catalogue 0123456789abcdef "$A" "$conn"
grep -q "the database holds no build 0123456789abcdef" "$work/sync.err" || fail "an unknown build: $(cat "$work/sync.err")"

# ---- Killed at every moment of a change of build: DATA whole on one build or the other.
# A is on build 1 and build 2 is the current one: each sync changes it, killed when the
# new DATA holds k files (k growing until a sync gets through).
history=$(sha256sum <"$A/HISTORY.DAT")
k=0
while :; do
  k=$((k + 1))
  python3 - "$tool" "$A" "$conn" "$k" >"$work/kill.out" 2>&1 <<'PY'
import os, signal, subprocess, sys
tool, data, conn, k = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
p = subprocess.Popen([tool, "sync", data, conn], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
tmp = data + ".tmp"
while p.poll() is None:
    try:
        if len(os.listdir(tmp)) >= k:
            p.send_signal(signal.SIGKILL)
            break
    except FileNotFoundError:
        pass
p.wait()
print("killed" if p.returncode == -signal.SIGKILL else "done %d" % p.returncode)
PY
  d=$(whole_on "$A") || { fail "killed at $k files: DATA is not whole"; break; }
  [ "$d" = "$build1" ] || [ "$d" = "$build2" ] || fail "killed at $k files: DATA is on build $d"
  [ "$(sha256sum <"$A/HISTORY.DAT")" = "$history" ] || fail "killed at $k files: the history changed"
  [ "$("$tool" counter "$A")" = a ] || fail "killed at $k files: the name is lost"
  if [ "$(cat "$work/kill.out")" != killed ]; then
    [ "$d" = "$build2" ] || fail "the sync that got through left a on build 1: $(cat "$work/kill.out")"
    break
  fi
  [ "$d" = "$build1" ] || "$tool" build "$work/catalog1" "$A" >/dev/null  # back to the old build
  [ $k -lt 200 ] || { fail "the change of build was killed 200 times without ending"; break; }
done
[ $k -gt 10 ] || fail "the change of build was killed only at $k moments"
[ ! -e "$A.tmp" ] && [ ! -e "$A.sources" ] || fail "the change of build left $A.tmp or $A.sources behind"
expect_sync 0 "the sync after the kills" "$A" "$conn"
grep -q "nothing to send" "$work/sync.out" || fail "after the kills: $(cat "$work/sync.out")"

# ---- A DATA built before builds were logged: its first sync starts the log, and the
# selections from then on carry their build; one made before has none known.
rm "$B/REVSCOUT.BLD"
select_one "$B" "2026-12-26 10:00" "1966 Mustang GT" Ann '' Li "3 Oak Road" Dayton oh 45402
expect_sync 0 "b's sync without a build log" "$B" "$conn"
[ "$(cut -d' ' -f1,2 "$B/REVSCOUT.BLD")" = "$build2 5" ] || fail "the log the sync started: $(cat "$B/REVSCOUT.BLD")"
select_one "$B" "2026-12-27 10:00" "1971 Cuda 340" Ann '' Li "3 Oak Road" Dayton oh 45402
expect_sync 0 "b's sync after the log was started" "$B" "$conn"
[ "$(sql "SELECT record_no, coalesce(build, 'none') FROM selections WHERE counter = 'b' AND record_no > 3 ORDER BY 1")" = "4|none
5|$build2" ] || fail "the builds of b's selections around the log's start: $(sql "SELECT record_no, build FROM selections WHERE counter = 'b'")"

# ---- A build whose sources were changed in the database after they were published:
# built, found not to be that build, not swapped in.
cp -r "$work/catalog1" "$work/catalog3"
sed -i 's/^2,Ford$/2,Fjord/' "$work/catalog3/ENGMAKE.csv"
"$tool" publish "$work/catalog3" "$conn" >/dev/null 2>&1 || fail "publish of build 3"
build3=$(sql "SELECT digest FROM catalogue_build ORDER BY published_at DESC LIMIT 1")
sql "UPDATE catalogue_source SET content = convert_to(replace(convert_from(content, 'UTF8'), 'Fjord', 'Fnord'), 'UTF8')
     WHERE build = '$build3' AND file = 'ENGMAKE.csv'"
expect_sync 1 "a build changed in the database" "$A" "$conn"
grep -q "the catalogue built from the sources is not build ${build3:0:12} (its manifest is build [0-9a-f]\{12\}); it is not swapped in" \
  "$work/sync.err" || fail "a build changed in the database says: $(cat "$work/sync.err")"
[ "$(whole_on "$A")" = "$build2" ] || fail "a build changed in the database was swapped in"

# ---- Sources with a fault: refused with the checker's messages, nothing stored.
cp -r "$work/catalog1" "$work/bad"
sed -i 's/^1,Chevrolet$/x,Chevrolet/' "$work/bad/ENGMAKE.csv"
before=$(snapshot)
"$tool" publish "$work/bad" "$conn" >"$work/pub.out" 2>"$work/pub.err" && fail "sources with a fault were published"
grep -q "^ENGMAKE.csv:2:" "$work/pub.err" && grep -q "does not build; nothing is published" "$work/pub.err" ||
  fail "publish of a fault says: $(cat "$work/pub.err")"
[ "$(snapshot)" = "$before" ] || fail "a refused publish changed the database"

finish "chain builds"
