#!/usr/bin/env bash
# Customers' data in key-script runs of the whole program over the sample catalogue:
# - a name serves its customer's visit (every try) and no later customer: customer B,
#   "already listed" after customer A left the worksheet, prints no trace of A and saves
#   no key of A's;
# - "John Q Smithers" typed after "John Q Smithson" is on file (both SmithJQ): the form
#   asks, and typing on as for a new customer leaves Smithson's entry byte for byte;
#   "Jim Q Smithson" added as another customer while "John Q Smithers" is on file: both
#   on the mailing list as typed, Jim under SmithJ1 and found there again;
# - the files holding customers' data are made readable by their owner only under
#   umask 022 (with REVSCOUT_SHARE_GROUP=1 by the group too); existing files keep theirs;
#   so are the owner's listings written with -o;
# - the owner's CSV of a planted "=1+1" vehicle and "@x" name is safe in a spreadsheet,
#   and --as-typed keeps the cells as typed;
# - ZIP 02134 round-trips as 02134 (form, report, CSV, form again).
# Usage: customer_data.sh BUILD_DIR SOURCE_DIR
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
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
umask 022
unset REVSCOUT_SHARE_GROUP

cp -r "$src/catalog" "$work/catalog"
# The mailing question asked and the history kept (columns 9 and 10 of CONFIG.csv).
awk -F, 'BEGIN { OFS = "," } NR == 2 { $9 = 1; $10 = 1 } { print }' "$src/catalog/CONFIG.csv" \
  >"$work/catalog/CONFIG.csv"
build_data() {  # build_data DIR
  "$tool" build "$work/catalog" "$1" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }
}
mkdir -p "$work/run"
build_data "$work/run/DATA"

source "$(dirname "${BASH_SOURCE[0]}")/worksheet_keys.bash"
# A worksheet from the main menu ("exact class", HL11-270H) up to the confirmation.
worksheet() {
  echo "Enter Enter \"$1\" Enter $(pick 0) $(pick 0) \"350\" Enter $(pick 0) \"3450\" Enter $(pick 1)"
  echo "\"25.85\" Enter \"3.08\" Enter Down Enter \"1800\" Enter $(pick 4) $(pick 1) \"9.0\" Enter $(pick 2)"
  echo "\"Y\"  # Are your choices correct? YES (the highlight is on the last answer given)"
}
# A second try: another vehicle, every other answer kept (each list opens on the answer
# given), and the confirmation.
again() { echo "\"$1\" Enter $(for i in $(seq 15); do printf 'Enter '; done)"; }
add_name() {  # add_name FIRST INITIAL LAST ADDRESS CITY STATE ZIP
  echo "\"N\"  # Are you on our mailing list? NO - Let me add my name"
  echo "\"$1\" Enter \"$2\" Enter \"$3\" Enter \"$4\" Enter Enter \"$5\" Enter \"$6\" Enter \"$7\" Enter"
  echo "Enter  # Press Enter to Continue"
}
listed() { echo "\"Y\"  # Are you on our mailing list? YES - I'm already listed"; }
printed() { echo "\"P\"  # PRINT"; }
finished() { echo "\"N\"  # Would you like to try again? NO - I'm finished"; }

run() {  # run NAME SCRIPT [PRINTER]; in RUN_DIR when set, else $work/run
  (cd "${RUN_DIR:-$work/run}" && printf '%s\nEsc\n' "$2" |
    "$bin" --keys - --now "2026-12-22 10:00" --printer "${3:-dir:$work/spool}" >"$work/$1.out" 2>"$work/$1.err")
  local status=$?
  [ $status -eq 0 ] || fail "$1: the run ended with status $status: $(head -c 300 "$work/$1.err")"
}
jobs() { ls "$work/spool"/*.txt 2>/dev/null; }
col() { head -1 <<<"$1" | tr ',' '\n' | grep -nx "$2" | cut -d: -f1; }
cell() { awk -F, -v r="$2" -v n="$3" 'NR == r + 1 { print $n }' <<<"$1"; }
name_block() { grep -A5 "created especially for:" "$1" | tr -d '\r' | sed 1,2d; }
mode() { stat -c %a "$1"; }

# 1. Customer A gives a name, prints, tries another vehicle ("already listed": the same
# customer) and prints again, and leaves; customer B, in the same run, answers "already
# listed" and prints.
run visits "$(worksheet "1969 Camaro")
$(add_name Ann B Jones "7 Elm Street" Springfield il 62704)
$(printed)
\"Y\"  # try again: the same customer
$(again "1970 Chevelle")
$(listed)
$(printed)
$(finished)
$(worksheet "1971 Nova")
$(listed)
$(printed)
$(finished)"
mapfile -t printed_jobs < <(jobs)
if [ "${#printed_jobs[@]}" -ne 3 ]; then
  fail "three reports printed, but the spool holds: ${printed_jobs[*]}"
else
  for i in 0 1; do
    [ "$(name_block "${printed_jobs[$i]}" | head -1)" = "                Ann B Jones" ] ||
      fail "customer A's report $((i + 1)) is not headed with her name: $(name_block "${printed_jobs[$i]}")"
  done
  b=${printed_jobs[2]}
  grep -q "1971 Nova" "$b" || fail "the third report is not customer B's"
  for trace in "created especially for" Jones Ann "Elm Street" Springfield 62704; do
    grep -q "$trace" "$b" && fail "customer B's report shows '$trace' of customer A"
  done
fi
h=$("$tool" history "$work/run/DATA")
key=$(col "$h" MAIL_KEY)
[ "$(cell "$h" 1 "$key") $(cell "$h" 2 "$key")" = "JonesAB JonesAB" ] ||
  fail "customer A's two selections carry '$(cell "$h" 1 "$key") $(cell "$h" 2 "$key")', not her key twice"
[ -z "$(cell "$h" 3 "$key")" ] || fail "customer B's selection carries the key '$(cell "$h" 3 "$key")'"

# 2. Smithson on file; Smithers typed, the rest of the form typed on as for a new
# customer.
run smithson "$(worksheet "1966 Nova")
$(add_name John Q Smithson "1 Main Street" Springfield IL 62704)
$(printed)
$(finished)"
cp "$work/run/DATA/MAILLIST.DAT" "$work/smithson.DAT"
cp "$work/run/DATA/MAILLIST.K1" "$work/smithson.K1"
run smithers "$(worksheet "1967 Camaro")
\"N\"
\"John\" Enter \"Q\" Enter \"Smithers\" Enter
Snap  # the question
\"12 Oak Street\" Enter Enter \"Boston\" Enter \"ma\" Enter \"02134\" Enter
Snap  # the form before its prompt
Enter
$(printed)
$(finished)"
cmp -s "$work/smithson.DAT" "$work/run/DATA/MAILLIST.DAT" ||
  fail "typing Smithers changed Smithson's entry: $("$tool" mailing "$work/run/DATA" | tail -n +2 | tr '\n' ' ')"
cmp -s "$work/smithson.K1" "$work/run/DATA/MAILLIST.K1" || fail "typing Smithers rewrote the mailing list's key file"
grep -q "Another customer is on file as John Q Smithson, Springfield" "$work/smithers.out" &&
  grep -q "Keep the name typed, for this report only" "$work/smithers.out" ||
  fail "the form does not say which customer is on file under the key"
grep -q "1 Main Street" "$work/smithers.out" && fail "the question shows Smithson's street address"
grep -q "12 Oak Street" "$work/smithers.out" || fail "the address typed on did not reach the form"
job=$(jobs | tail -1)
[ "$(name_block "$job" | tr -s ' ' | tr '\n' '|')" = " John Q Smithers| 12 Oak Street|| Boston, MA 02134|" ] ||
  fail "Smithers' report is headed: $(name_block "$job" | tr '\n' '|')"
grep -q "Smithson" "$job" && fail "Smithers' report names Smithson"
h=$("$tool" history "$work/run/DATA")
[ -z "$(cell "$h" 5 "$key")" ] || fail "Smithers' selection carries Smithson's key $(cell "$h" 5 "$key")"

# 2b. John Q Smithers on file; Jim Q Smithson (the same letters, SmithJQ) is added as
# another customer: both are on the mailing list, each as typed, and Jim is found again
# under his own key the next time.
mkdir -p "$work/two"
build_data "$work/two/DATA"
RUN_DIR=$work/two run john "$(worksheet "1968 Camaro")
$(add_name John Q Smithers "12 Oak Street" Dayton OH 45402)
$(printed)
$(finished)"
RUN_DIR=$work/two run jim "$(worksheet "1969 Nova")
\"N\"
\"Jim\" Enter \"Q\" Enter \"Smithson\" Enter
Snap  # the question
Down Down Enter  # Add as another customer
\"4 Elm Road\" Enter Enter \"Dayton\" Enter \"OH\" Enter \"45403\" Enter
Enter
$(printed)
$(finished)"
grep -q "Another customer is on file as John Q Smithers, Dayton" "$work/jim.out" &&
  grep -q "Add as another customer" "$work/jim.out" ||
  fail "the question does not name the customer on file or offer to add another: $(grep -a -m3 -i "customer" "$work/jim.out")"
expected_list="LAST_NAME,FIRST_NAME,INITIAL,ADDRESS,ADDRESS2,CITY,STATE,ZIP,MAIL_KEY
Smithers,John,Q,12 Oak Street,,Dayton,OH,45402,SmithJQ
Smithson,Jim,Q,4 Elm Road,,Dayton,OH,45403,SmithJ1"
[ "$("$tool" mailing --as-typed "$work/two/DATA")" = "$expected_list" ] ||
  fail "the mailing list does not hold both customers as typed: $("$tool" mailing --as-typed "$work/two/DATA" | tr '\n' '|')"
h=$("$tool" history "$work/two/DATA")
[ "$(cell "$h" 2 "$key")" = SmithJ1 ] || fail "Jim's selection carries the key '$(cell "$h" 2 "$key")', not SmithJ1"
name_block "$(jobs | tail -1)" | grep -q "Jim Q Smithson" || fail "Jim's report is not headed with his name"
RUN_DIR=$work/two run jim_again "$(worksheet "1970 Nova")
\"N\"
\"Jim\" Enter \"Q\" Enter \"Smithson\" Enter
Snap  # found again
Enter Enter Enter Enter Enter
Enter
$(printed)
$(finished)"
grep -q "Another customer" "$work/jim_again.out" && fail "Jim, on file under SmithJ1, was asked about John again"
grep -q "4 Elm Road" "$work/jim_again.out" || fail "Jim's address on file is not shown when he comes again"
[ "$("$tool" mailing --as-typed "$work/two/DATA")" = "$expected_list" ] ||
  fail "Jim's second visit changed the list: $("$tool" mailing --as-typed "$work/two/DATA" | tr '\n' '|')"

# 3. The planted formulas, and ZIP 02134 round-tripping.
run planted "$(worksheet "=1+1")
$(add_name Zed "" "@x" "+1 Elm Road" Boston MA 02134)
$(printed)
$(finished)
$(worksheet "1968 Nova")
\"N\" \"Zed\" Enter Enter \"@x\" Enter
Snap  # the entry found again
Esc Esc Esc Esc  # out of the form before its prompt: nothing written, the question again
$(listed)
Enter Snap Enter  # the recommendation on the screen
$(finished)"
h=$("$tool" history "$work/run/DATA")
veh=$(col "$h" VEH_YEAR_MAKE)
[ "$(cell "$h" 6 "$veh")" = "'=1+1" ] || fail "the planted vehicle is written '$(cell "$h" 6 "$veh")', not \"'=1+1\""
[ "$(cell "$("$tool" history --as-typed "$work/run/DATA")" 6 "$veh")" = "=1+1" ] ||
  fail "--as-typed does not keep the vehicle as typed"
m=$("$tool" mailing "$work/run/DATA")
planted=$(grep -F ",Zed," <<<"$m")
[ "$planted" = "'@x,Zed,,'+1 Elm Road,,Boston,MA,02134,'@x   Z" ] || fail "the planted name is listed as '$planted'"
[ "$("$tool" mailing --as-typed "$work/run/DATA" | grep -F ",Zed,")" = "@x,Zed,,+1 Elm Road,,Boston,MA,02134,@x   Z" ] ||
  fail "--as-typed lists the planted name as '$("$tool" mailing --as-typed "$work/run/DATA" | grep -F ",Zed,")'"
grep -q "Boston, MA 02134" "$(jobs | tail -1)" || fail "the report does not print ZIP 02134"
grep -q "Zip         02134" "$work/planted.out" || fail "the entry found again does not show ZIP 02134 on the form"

# 4. Modes under umask 022: the mailing list, its key file, the history, the spool
# directory and every job, also a PDF, also a job saved in PRINT when the printer fails.
run pdf "$(worksheet "1972 Nova")
$(listed)
$(printed)
$(finished)" "pdf:$work/pdfs"
run fallback "$(worksheet "1973 Nova")
$(listed)
$(printed)
Enter  # the pop-up saying where the job is
$(finished)" "dir:/proc/no-such-dir"
ls "$work"/pdfs/*.pdf >/dev/null 2>&1 || fail "no PDF was printed"
ls "$work"/run/PRINT/*.txt >/dev/null 2>&1 || fail "no job was saved in PRINT when the printer failed"
check_modes() {  # check_modes FILE_MODE DIR_MODE DATA SPOOL_DIRS...
  local fm=$1 dm=$2 data=$3 f
  shift 3
  for f in "$data/MAILLIST.DAT" "$data/MAILLIST.K1" "$data/HISTORY.DAT"; do
    [ "$(mode "$f")" = "$fm" ] || fail "$(basename "$f") has mode $(mode "$f"), not $fm"
  done
  for d in "$@"; do
    [ "$(mode "$d")" = "$dm" ] || fail "the spool directory $d has mode $(mode "$d"), not $dm"
    for f in "$d"/*; do
      [ "$(mode "$f")" = "$fm" ] || fail "the job $f has mode $(mode "$f"), not $fm"
    done
  done
}
check_modes 600 700 "$work/run/DATA" "$work/spool" "$work/pdfs" "$work/run/PRINT"
# The owner's listings written with -o are as private, the option anywhere.
"$tool" history "$work/run/DATA" --as-typed -o "$work/history.csv" || fail "history -o failed"
"$tool" mailing -o "$work/mailing.csv" "$work/run/DATA" || fail "mailing -o failed"
for f in history mailing; do
  [ "$(mode "$work/$f.csv")" = 600 ] || fail "$f -o made a file of mode $(mode "$work/$f.csv"), not 600"
done
[ "$(cat "$work/history.csv")" = "$("$tool" history --as-typed "$work/run/DATA" 2>/dev/null)" ] ||
  fail "history -o does not hold the listing"

# Shared with the group on request; existing files keep their modes.
mkdir -p "$work/shared"
REVSCOUT_SHARE_GROUP=1 "$tool" build "$work/catalog" "$work/shared/DATA" >/dev/null
(cd "$work/shared" && printf '%s\nEsc\n' "$(worksheet "1974 Nova")
$(add_name Al "" Kay "" Reno NV 89501)
$(printed)
$(finished)" | REVSCOUT_SHARE_GROUP=1 "$bin" --keys - --now "2026-12-22 10:00" --printer "dir:$work/shared/spool" \
  >/dev/null 2>"$work/shared.err") || fail "the shared run failed: $(head -c 300 "$work/shared.err")"
check_modes 640 750 "$work/shared/DATA" "$work/shared/spool"
chmod 644 "$work/run/DATA/MAILLIST.DAT" "$work/run/DATA/MAILLIST.K1" "$work/run/DATA/HISTORY.DAT"
run existing "$(worksheet "1975 Nova")
$(add_name Bo "" Lee "" Ely NV 89301)
$(printed)
$(finished)"
for f in MAILLIST.DAT MAILLIST.K1 HISTORY.DAT; do
  [ "$(mode "$work/run/DATA/$f")" = 644 ] || fail "$f, made 644 by its owner, became $(mode "$work/run/DATA/$f")"
done
"$tool" mailing "$work/run/DATA" | grep -q "^Lee,Bo," || fail "the name added to the 644 mailing list is not on it"

if [ $failures -eq 0 ]; then echo "customers' data: all checks passed"; exit 0; fi
exit 1
