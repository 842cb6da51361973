#!/usr/bin/env bash
# Crash safety of every write the program does: the program is killed (SIGKILL) at
# random moments of scripted runs that add and rewrite names in the mailing list, take
# selection numbers, print recommendations (into a spool directory of the test's own)
# and save the history; after each kill a fresh start must open every file, and the
# files must hold everything the program had gone on from:
# - every history record is whole, records already saved are never lost or changed,
#   and no selection number is in the history twice or above the counter, which never
#   goes back;
# - every name whose write was acknowledged is in MAILLIST with the address written
#   then (or one written after it), and no key is there twice;
# - every print job is whole (the farewell and the page eject at its end), no number is
#   printed twice, each is the number its selection has in the history, and every
#   acknowledged print-out is there.
# A write counts as acknowledged when the program has shown the screen that comes after
# it: the script snaps the screen right after the name form and after the print-out
# and the history (the
# program writes the snap only after the write returned), so the number of snaps seen
# in its output says how far it got.
# Usage: crash_kill.sh BUILD_DIR SOURCE_DIR
# The mailing list starts with a few thousand other names (REVSCOUT_KILL_NAMES, default
# 3000), whose key entries sort after the customers', so that each name added moves
# entries across several blocks of the key file; those names must stay as they are.
# (REVSCOUT_KILLS: kills to land, default 300, shared by REVSCOUT_KILL_WORKERS workers,
# default 3; REVSCOUT_HANG_SECONDS: time after which a run or check that has not ended
# is taken for hung, default 120)
set -u
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
src=$(cd "$2" 2>/dev/null && pwd) || src=$2
bin=$build/bin/revscout
tool=$build/bin/revscout-catalog
for f in "$bin" "$tool"; do
  [ -x "$f" ] || { echo "FAIL: $f was not built"; exit 1; }
done
[ -f "$src/catalog/CONFIG.csv" ] || { echo "FAIL: no sample catalogue in $src/catalog"; exit 1; }
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
want=${REVSCOUT_KILLS:-300}
# Workers, each over a DATA directory of its own (the runs wait on the disk, so they
# overlap well).
workers=${REVSCOUT_KILL_WORKERS:-3}
# Every kill lands however slow the machine is (a sanitizer build's runs take four
# times as long); the only time limit is the one that ends a run or check that hangs.
hang=${REVSCOUT_HANG_SECONDS:-120}
# limited CMD...: CMD, ended (status 124) when it has not ended after $hang seconds.
limited() { timeout -k 5 "$hang" "$@"; }

mkdir -p "$work/base"
cp -r "$src/catalog" "$work/catalog"
# The mailing list asked and the history kept (columns 9 and 10 of CONFIG.csv).
awk -F, 'BEGIN { OFS = "," } NR == 2 { $9 = 1; $10 = 1 } { print }' "$src/catalog/CONFIG.csv" >"$work/catalog/CONFIG.csv"
# The other names: S and four letters, Sam R, keys S????SR.
awk -v n="${REVSCOUT_KILL_NAMES:-3000}" 'BEGIN {
    print "LAST_NAME,FIRST_NAME,INITIAL,ADDRESS,ADDRESS2,CITY,STATE,ZIP,MAIL_KEY"
    a = "abcdefghijklmnopqrstuvwxyz"
    for (i = 0; i < n; i++) {
      l = "S" substr(a, int(i / 17576) % 26 + 1, 1) substr(a, int(i / 676) % 26 + 1, 1) \
          substr(a, int(i / 26) % 26 + 1, 1) substr(a, i % 26 + 1, 1)
      print l ",Sam,R," i + 1 " Oak Street,,Shelbyville,IL,62565," l "SR"
    } }' >"$work/catalog/MAILLIST.csv"
"$tool" build "$work/catalog" "$work/base/DATA" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }

# Customers: the first five letters of the last names differ, so each is one entry.
lasts=(Adams Baker Clark Davis Evans Fisher Grant Hughes Irving Jordan)

enters=$(printf 'Enter %.0s' {1..15})
# One selection answered, with a name given and the recommendation printed or seen.
# After the name form a Snap (acknowledges the name), after the history another
# (acknowledges the print-out and the record). selection VEHICLE LAST ADDRESS FIRST_TIME PRINT
selection() {
  if [ "$4" = 1 ]; then
    echo "\"$1\" Enter Enter Enter \"350\" Enter Enter \"3450\" Enter Enter \"25.85\" Enter \"3.08\" Enter"
    echo "Down Enter \"1800\" Enter Down Down Down Down Enter Down Enter \"9.0\" Enter Down Down Enter"
  else
    echo "\"$1\" $enters  # every other answer kept"
  fi
  echo "Enter  # Are your choices correct? YES"
  echo "\"N\" \"Pat\" Enter \"Q\" Enter \"$2\" Enter \"$3\" Enter Enter \"Springfield\" Enter \"IL\" Enter \"62704\" Enter Enter"
  echo "Snap   # the name is written"
  if [ "$5" = 1 ]; then
    echo "\"P\"  # PRINT"
  else
    echo "\"S\" Enter  # SCREEN, the recommendation seen"
  fi
  echo "Snap   # the selection is printed and in the history"
}

# The first selection is printed, the second on odd runs.
script_for() {  # script_for RUN LAST1 LAST2
  echo "Enter Enter"
  selection "Run $1 car 1" "$2" "Run $1 try 1" 1 1
  echo "\"Y\"  # try again"
  selection "Run $1 car 2" "$3" "Run $1 try 2" 0 $(($1 % 2))
  echo "\"N\" Esc"
}

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

# One worker: its own copy of DATA and spool, a calibration run, then runs killed at
# random moments, each followed by the checks. Its figures go to $w/result.
worker() {
  local id=$1
  local w=$work/w$id
  local share=$(((want + workers - 1) / workers))
  RANDOM=$BASHPID
  mkdir -p "$w/run"
  cp -r "$work/base/DATA" "$w/run/DATA"
  printer="dir:$w/spool"

  # The length of a whole run, to spread the kills over it.
  script_for 0 Adams Baker >"$w/keys"
  start=$(now_ms)
  (cd "$w/run" && limited "$bin" --keys "$w/keys" --printer "$printer" >"$w/out" 2>"$w/err")
  status=$?
  span=$(($(now_ms) - start))
  [ $status -ne 124 ] || { echo "FAIL: the scripted run hung (not ended after $hang s)"; return 1; }
  [ $status -eq 0 ] || { echo "FAIL: the scripted run ends with status $status: $(head -c 300 "$w/err")"; return 1; }
  [ "$(grep -c '^--- screen' "$w/out")" -eq 4 ] || { echo "FAIL: the scripted run does not reach its four snaps"; return 1; }
  [ "$span" -ge 5 ] || span=5

  failures=0
  fail() {
    echo "FAIL (worker $id, run $run, killed after ${delay}ms): $*"
    failures=$((failures + 1))
    [ $failures -lt 10 ] || { echo "too many failures"; exit 1; }
  }

  declare -A on_file   # last name -> address the mailing list holds (checked)
  declare -A tried     # last name -> addresses written since, not acknowledged ("|" between)
  # The calibration run's records: the starting point.
  "$tool" history "$w/run/DATA" >"$w/history.csv" 2>/dev/null
  history_rows=2                          # records checked so far
  history_sum=$(cksum <"$w/history.csv")  # the header and those records
  counter=2                               # the counter as checked last
  declare -A printed   # job file -> "vehicle,number" of the jobs checked
  declare -A numbers   # number -> job file it was printed in
  "$tool" mailing "$w/run/DATA" | grep ',SR$' | cksum >"$w/others"
  kills=0 completed=0 checks=0 runs=0 jobs=0 leftovers=0
  run=0 delay=0
  # The baseline: the calibration run's two names and two records.
  on_file[Adams]="Run 0 try 1"
  on_file[Baker]="Run 0 try 2"

  while [ $kills -lt "$share" ] && [ $runs -lt $((share * 3)) ]; do
    run=$((runs + 1))
    runs=$run
    last1=${lasts[RANDOM % ${#lasts[@]}]}
    last2=${lasts[RANDOM % ${#lasts[@]}]}
    script_for "$run" "$last1" "$last2" >"$w/keys"
    delay=$((RANDOM % span))
    started=$(now_ms)
    # Emptied here: a kill that lands before the run opens its output must not leave the
    # last run's snaps to be counted as this one's.
    : >"$w/out"
    (cd "$w/run" && exec "$bin" --keys "$w/keys" --printer "$printer" >"$w/out" 2>"$w/err") &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -KILL $pid 2>/dev/null
    wait $pid 2>/dev/null
    status=$?
    if [ $status -eq 137 ]; then
      kills=$((kills + 1))
    elif [ $status -eq 0 ]; then
      completed=$((completed + 1))
      # Runs vary with the disk: the kills follow the length of the runs that finished.
      span=$(((3 * span + $(now_ms) - started) / 4))
      [ "$span" -ge 5 ] || span=5
    else
      fail "the run ended with status $status: $(head -c 300 "$w/err")"
    fi
    acked=$(grep -c '^--- screen' "$w/out")

    # A fresh start opens every file (rebuilding keys an interrupted write left stale).
    checks=$((checks + 1))
    (cd "$w/run" && echo Esc | limited "$bin" --keys - >"$w/fresh.out" 2>"$w/fresh.err")
    case $? in
      0) ;;
      124) fail "a fresh start hung (not ended after $hang s)" ;;
      *) fail "a fresh start does not open the files: $(head -c 300 "$w/fresh.err")" ;;
    esac

    # The history: whole records, the old ones unchanged, numbers rising and unique.
    checks=$((checks + 1))
    limited "$tool" history "$w/run/DATA" >"$w/history.csv" 2>"$w/history.err" ||
      fail "revscout-catalog history fails (status $?): $(cat "$w/history.err")"
    [ ! -s "$w/history.err" ] && [ $(($(stat -c %s "$w/run/DATA/HISTORY.DAT") % 155)) -eq 0 ] ||
      fail "the history holds a partial record: $(cat "$w/history.err")"
    rows=$(($(wc -l <"$w/history.csv") - 1))
    [ "$rows" -ge "$history_rows" ] || fail "the history lost records: $rows, $history_rows before"
    [ "$(head -n $((history_rows + 1)) "$w/history.csv" | cksum)" = "$history_sum" ] ||
      fail "records saved before have changed"
    bad=$(awk -F, 'NR > 1 {
        if (NF != 30 || $4 !~ /^Run [0-9]+ car [12]$/ || $14 != "AUTO" || $22 != "111111" || $5 == "")
          print "record " NR - 1 " is not whole: " $0
        if ($1 <= last) print "record " NR - 1 " has number " $1 " after " last
        last = $1 }' "$w/history.csv" | head -3)
    [ -z "$bad" ] || fail "$bad"
    for k in 1 2; do
      [ "$acked" -lt $((k * 2)) ] || grep -q ",Run $run car $k," "$w/history.csv" ||
        fail "selection $k was saved (the screen after it was shown) but is not in the history"
    done
    history_rows=$rows
    history_sum=$(cksum <"$w/history.csv")

    # The counter: never back, never below a number in the history.
    checks=$((checks + 1))
    now=$(od -An -tu4 "$w/run/DATA/RECNUM.DAT" | tr -d ' ')
    high=$(tail -1 "$w/history.csv" | cut -d, -f1)  # the numbers rise (checked above)
    [ "$rows" -gt 0 ] || high=0
    [ "${now:-0}" -ge "$counter" ] || fail "the counter went back from $counter to $now"
    [ "${now:-0}" -ge "${high:-0}" ] || fail "the counter $now is below the history's number $high"
    counter=${now:-0}

    # The print jobs: each whole, its number printed once and the same as its
    # selection's in the history; every acknowledged print-out there.
    checks=$((checks + 1))
    new_jobs=()
    for job in "$w/spool"/*.txt; do
      [ -e "$job" ] || continue
      [ -n "${printed[$job]:-}" ] || new_jobs+=("$job")
    done
    if [ ${#new_jobs[@]} -gt 0 ]; then
      while IFS=, read -r job vehicle number whole; do
        [ "$whole" = 1 ] || fail "the print job $job is not whole"
        [ -z "${numbers[$number]:-}" ] || fail "number $number printed twice: ${numbers[$number]} and $job"
        numbers[$number]=$job
        printed[$job]="$vehicle,$number"
        jobs=$((jobs + 1))
        saved=$(awk -F, -v v="$vehicle" 'NR > 1 && $4 == v { print $1 }' "$w/history.csv")
        [ -z "$saved" ] || [ "$saved" = "$number" ] ||
          fail "$vehicle was printed with number $number but saved with $saved"
        [ "$number" -le "$counter" ] || fail "number $number printed, above the counter $counter"
      done < <(awk '
        FNR == 1 { if (f) report(); f = FILENAME; v = ""; n = ""; ff = 0 }
        /^ Vehicle      :/ { v = substr($0, 19); sub(/[ \r]+$/, "", v) }
        /Thanks for using RevScout/ { n = $0; sub(/.*No\. */, "", n); sub(/[ \r]+$/, "", n) }
        { ff = ($0 ~ /\f\r$/) }
        function report() { print f "," v "," n "," (v != "" && n != "" && ff) }
        END { if (f) report() }' "${new_jobs[@]}")
    fi
    for k in 1 2; do
      [ "$k" = 1 ] || [ $((run % 2)) = 1 ] || continue
      [ "$acked" -lt $((k * 2)) ] || grep -q "^Run $run car $k," <(printf '%s\n' "${printed[@]}") ||
        fail "selection $k was printed (the screen after it was shown) but no job holds it"
    done
    leftovers=$(find "$w/spool" -name '.job-*' 2>/dev/null | wc -l)

    # The mailing list: each key once, every acknowledged name with its address.
    checks=$((checks + 1))
    limited "$tool" mailing "$w/run/DATA" >"$w/mailing.csv" 2>"$w/mailing.err" ||
      fail "revscout-catalog mailing fails (status $?): $(cat "$w/mailing.err")"
    [ ! -s "$w/mailing.err" ] || fail "the mailing list: $(cat "$w/mailing.err")"
    step=0
    for last in "$last1" "$last2"; do
      step=$((step + 1))
      if [ "$acked" -ge $((step * 2 - 1)) ]; then
        on_file[$last]="Run $run try $step"
        tried[$last]=""
      else
        tried[$last]="${tried[$last]:-}|Run $run try $step"
      fi
    done
    [ "$(grep ',SR$' "$w/mailing.csv" | cksum)" = "$(cat "$w/others")" ] ||
      fail "the other names of the mailing list have changed"
    declare -A seen=()
    while IFS=, read -r l first initial address address2 city state zip key; do
      [ "$l" = LAST_NAME ] && continue
      case $key in *SR) continue ;; esac
      [ -z "${seen[$key]:-}" ] || fail "the key $key is in the mailing list twice"
      seen[$key]=1
      [ "$first,$initial,$address2,$city,$state,$zip,$key" = "Pat,Q,,Springfield,IL,62704,${l:0:5}PQ" ] ||
        fail "the entry of $l is not whole: $l,$first,$initial,$address,$address2,$city,$state,$zip,$key"
      case "|${on_file[$l]:-}${tried[$l]:-}|" in
        *"|$address|"*) ;;
        *) [ "$address" = "${on_file[$l]:-}" ] || fail "$l has the address '$address', which was never written" ;;
      esac
      on_file[$l]=$address  # what the file holds now is where the next run starts from
      tried[$l]=""
    done <"$w/mailing.csv"
    for l in "${!on_file[@]}"; do
      [ -z "${on_file[$l]}" ] || [ -n "${seen[${l:0:5}PQ]:-}" ] || fail "$l was written but is not in the mailing list"
    done
  done


  echo "$runs $kills $completed $checks $jobs $leftovers $history_rows $counter" \
    "$(($(wc -l <"$w/mailing.csv") - 1)) $span $failures" >"$w/result"
}

began=$(now_ms)
for ((i = 1; i <= workers; i++)); do worker $i & done
wait
runs=0 kills=0 completed=0 checks=0 jobs=0 leftovers=0 records=0 names=0 failures=0 spans=""
for ((i = 1; i <= workers; i++)); do
  if [ ! -f "$work/w$i/result" ]; then
    echo "FAIL: worker $i stopped early"
    failures=$((failures + 1))
    continue
  fi
  read -r r k c ch j l h n m sp f <"$work/w$i/result"
  runs=$((runs + r)) kills=$((kills + k)) completed=$((completed + c)) checks=$((checks + ch))
  jobs=$((jobs + j)) leftovers=$((leftovers + l)) records=$((records + h)) names=$((names + m))
  failures=$((failures + f)) spans+=" ${sp}"
done
echo "crash test: $workers workers, $runs runs, $kills killed by SIGKILL at random moments" \
  "(0 ms to the length of a whole run, about$spans ms at the end), $completed completed" \
  "before their kill, in $((($(now_ms) - began) / 1000)) s; $checks checks after the kills;" \
  "$records history records, $names mailing-list names, $jobs print jobs in the end" \
  "($leftovers unnamed job files left by kills while a job was written)"
[ $kills -ge "$want" ] || { echo "FAIL: only $kills of $want kills landed in $runs runs (the runs end too soon)"; exit 1; }
if [ $failures -eq 0 ]; then echo "crash test: all checks passed"; exit 0; fi
exit 1
