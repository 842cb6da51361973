#!/usr/bin/env bash
# Runs of the real binary over a DATA built from the sample catalogue and then damaged
# the ways a copied, cut or tampered catalogue comes: each run must either give the
# recommendation of the undamaged catalogue or stop with a message naming the file and
# saying what to do; never another cam, a custom grind or a worksheet that cannot be
# finished in silence, and never a wait without end (every run has a time limit).
# Usage: damaged_data.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
src=$(cd "$2" 2>/dev/null && pwd) || src=$2
bin=$build/bin/revscout
tool=$build/bin/revscout-catalog
for f in "$bin" "$tool"; do
  [ -x "$f" ] || { echo "FAIL: $f has not been built"; exit 1; }
done
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The sample catalogue without the mailing-list question (no part of what is tested).
cp -r "$src/catalog" "$work/catalog"
mkdir -p "$work/base" "$work/big"
awk -F, 'BEGIN { OFS = "," } NR == 2 { $9 = 0 } { print }' "$src/catalog/CONFIG.csv" >"$work/catalog/CONFIG.csv"
"$tool" build "$work/catalog" "$work/base/DATA" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }
# A CAMFILE of more than 8 MiB: the sample cams repeated with new part numbers.
python3 "$src/bench/make-big-catalog" 20000 "$work/bigcat" "$work/catalog" >/dev/null &&
  "$tool" build "$work/bigcat" "$work/big/DATA" >/dev/null || { echo "FAIL: the large catalogue does not build"; exit 1; }

# The "exact class" outcome of docs/catalogue.md: a 350 engine, HL11-270H. $1 is put
# where the selection number is drawn (after YES), $2 before the first key.
worksheet() {
  printf '%s\n' "$2" 'Enter' 'Enter' '"Damage test car" Enter' 'Enter' 'Enter' '"350" Enter' 'Enter' \
    '"3450" Enter' 'Down Enter' '"25.85" Enter' '"3.08" Enter' 'Down Enter' '"1800" Enter' \
    'Down Down Down Down Enter' 'Down Enter' '"9.0" Enter' 'Down Down Enter' 'Enter  # YES' "$1" \
    'Enter  # Display on screen' 'Snap' 'Enter' 'Down Enter  # finished' 'Esc'
}

# flip FILE OFFSET MASK / cut FILE BYTES: damage one file in place.
flip() { python3 - "$1" "$2" "$3" <<'EOF'
import sys
p, at, mask = sys.argv[1], int(sys.argv[2]), int(sys.argv[3], 0)
b = bytearray(open(p, "rb").read()); b[at] ^= mask; open(p, "wb").write(b)
EOF
}
cut() { truncate -s "$2" "$1"; }
size() { stat -c %s "$1"; }

# attempt NAME DIR EXPECT SCRIPT: runs SCRIPT in a copy of DIR (already damaged by the
# caller in $work/run) and checks the end. EXPECT: "same" (status 0, HL11-270H shown),
# "stop:FILE" (status 1, a message naming FILE and the way out) or "refuse:FILE"
# (status 1, a message naming FILE).
attempt() {
  local name=$1 expect=$2 script=$3
  (cd "$work/run" && printf '%s' "$script" | timeout 120 "$bin" --keys - --now "2026-12-23 09:15" \
    >"$work/out" 2>"$work/err")
  local status=$?
  if [ $status -eq 124 ]; then
    fail "$name: the program did not end within 20 seconds"
    return
  fi
  case $expect in
    same)
      [ $status -eq 0 ] || { fail "$name: status $status: $(head -c 300 "$work/err")"; return; }
      grep -q 'Part no\.  HL11-270H' "$work/out" || fail "$name: the recommendation is not HL11-270H"
      ;;
    stop:* | refuse:*)
      local file=${expect#*:}
      [ $status -eq 1 ] || { fail "$name: status $status, not a stop"; return; }
      grep -E "^revscout: Cannot (Open|Read) [A-Z.]+ - Error: " "$work/err" | grep -qF "$file" ||
        fail "$name: the stop does not name $file: $(cat "$work/err")"
      if [ "${expect%%:*}" = stop ]; then
        grep -q 'restore it or rebuild DATA from the catalogue sources' "$work/err" ||
          fail "$name: the stop does not say to restore or rebuild: $(cat "$work/err")"
      fi
      ;;
  esac
}

fresh() { rm -rf "$work/run" && mkdir -p "$work/run" && cp -r "$work/${1:-base}/DATA" "$work/run/DATA"; }
D=$work/run/DATA
plain=$(worksheet '' '')

fresh
attempt "undamaged" same "$plain"

# Data files that differ from the catalogue as built stop the program.
fresh; cut "$D/CAMFILE.DAT" 0;                            attempt "CAMFILE.DAT emptied" stop:CAMFILE.DAT "$plain"
fresh; cut "$D/CIDRANGE.DAT" 0;                           attempt "CIDRANGE.DAT emptied" stop:CIDRANGE.DAT "$plain"
fresh; flip "$D/CIDRANGE.DAT" 17 0x10;                    attempt "a bit of a range bound" stop:CIDRANGE.DAT "$plain"
fresh; cut "$D/DURATION.DAT" $(($(size "$D/DURATION.DAT") - 63)); attempt "DURATION one record short" stop:DURATION.DAT "$plain"
fresh; cut "$D/VEHWEIGH.DAT" $(($(size "$D/VEHWEIGH.DAT") - 45)); attempt "VEHWEIGH one record short" stop:VEHWEIGH.DAT "$plain"
fresh; flip "$D/DURATION.DAT" $((63 * 3)) 0x01;           attempt "a key field of DURATION" stop:DURATION.DAT "$plain"
fresh; flip "$D/VEHWEIGH.DAT" 45 0x02;                    attempt "a key field of VEHWEIGH" stop:VEHWEIGH.DAT "$plain"
fresh; flip "$D/MESSAGES.DAT" 500 0x20;                   attempt "a help message" stop:MESSAGES.DAT "$plain"
fresh; rm "$D/ENGMODL.DAT";                               attempt "ENGMODL.DAT missing" stop:ENGMODL "$plain"
fresh; flip "$D/REVSCOUT.SUM" 100 0x01;                   attempt "the manifest itself" stop:REVSCOUT.SUM "$plain"

# Key files that differ are rebuilt from the data files that passed.
fresh; flip "$D/CAMFILE.K1" 60 0x04
"$tool" check "$D" >"$work/check" 2>&1 && fail "check DATA does not see the damaged CAMFILE.K1"
grep -q '^CAMFILE.K1: page 1 differs' "$work/check" || fail "check DATA: $(cat "$work/check")"
attempt "a bit of CAMFILE.K1" same "$plain"
cmp -s "$D/CAMFILE.K1" "$work/base/DATA/CAMFILE.K1" || fail "CAMFILE.K1 was not rebuilt as built"

# A CAMFILE of more than 8 MiB: a key entry made to point past the data file is found
# and the keys rebuilt; a damaged record is found when it is first read.
entry=$(python3 -c "import struct,sys; print(struct.unpack('<I', open(sys.argv[1],'rb').read()[24:28])[0])" "$work/big/DATA/CAMFILE.K1")
fresh big; [ "$(size "$D/CAMFILE.DAT")" -gt $((8 << 20)) ] || fail "the large CAMFILE is not above 8 MiB"
flip "$D/CAMFILE.K1" $((48 + 100 * entry + entry - 4)) 0x40
attempt "large CAMFILE, a key entry past the end" same "$plain"
fresh big
at=$(python3 -c "import sys; print(open(sys.argv[1],'rb').read().index(b'HL11-270H      '))" "$D/CAMFILE.DAT")
flip "$D/CAMFILE.DAT" "$at" 0x01  # the part number of the cam chosen
attempt "large CAMFILE, the chosen cam's record" stop:CAMFILE.DAT "$plain"

# Nothing that is not a regular file is waited on.
fresh; rm "$D/USAGE.K1"; mkfifo "$D/USAGE.K1";            attempt "a pipe for USAGE.K1" refuse:USAGE.K1 "$plain"
fresh; rm "$D/TOPIC.DAT"; mkfifo "$D/TOPIC.DAT";          attempt "a pipe for TOPIC.DAT" refuse:TOPIC.DAT "$plain"
fresh; rm "$D/CONFIG.DAT"; mkfifo "$D/CONFIG.DAT";        attempt "a pipe for CONFIG.DAT" refuse:CONFIG.DAT "$plain"

# A DATA without a manifest, a missing or short configuration: a line on the notice
# screen, then the program runs (on the sample settings when the configuration is gone).
# The sample settings ask the mailing-list question: "YES - I'm already listed".
for damage in "rm $D/REVSCOUT.SUM" "rm $D/CONFIG.DAT" "truncate -s 93 $D/CONFIG.DAT"; do
  fresh; $damage
  mail=''
  case $damage in *CONFIG*) mail='Down Down Enter  # already on the mailing list' ;; esac
  attempt "$damage" same "$(worksheet "$mail" 'Snap Enter')"
  head -26 "$work/out" | tail -1 | grep -Eq 'NO MANIFEST|CONFIG.DAT IS MISSING OR SHORT' ||
    fail "$damage: the notice screen's bottom line says nothing: $(head -26 "$work/out" | tail -1)"
done

# The counter: a number never handed out twice. A counter that cannot be written is
# said before the recommendation; a negative one continues after the history.
fresh; rm "$D/RECNUM.DAT"; mkdir "$D/RECNUM.DAT"
attempt "RECNUM.DAT cannot be written" same "$(worksheet 'Snap Enter' '')"
head -26 "$work/out" | grep -q 'could not be saved in DATA/RECNUM.DAT' || fail "the clerk is not told about RECNUM.DAT"
fresh; printf '\xfb\xff\xff\xff' >"$D/RECNUM.DAT"
python3 -c "import struct,sys; open(sys.argv[1],'wb').write(struct.pack('<i', 41) + b' ' * 151)" "$D/HISTORY.DAT"
attempt "a negative counter" same "$plain"
last=$(python3 -c "import struct,sys; print(struct.unpack('<i', open(sys.argv[1],'rb').read())[0])" "$D/RECNUM.DAT")
[ "$last" = 42 ] || fail "a negative counter after history number 41 handed out $last, not 42"

if [ $failures -eq 0 ]; then echo "damaged data: all checks passed"; exit 0; fi
exit 1
