#!/usr/bin/env bash
# Printing through a real CUPS scheduler: a cupsd of the test's own (its configuration,
# spool and socket in a temporary directory, nothing of the machine's) with two queues
# whose devices are files (FileDevice Yes) and whose only filter passes the job through.
# The recommendation printed with --printer lp:QUEUE from the report menu must arrive
# in that file byte for byte as the same report printed into a spool directory; printed
# with --printer lp-pdf:QUEUE it must arrive as a PDF (the scheduler's own typing of the
# job: application/pdf) whose pages are the report's and the cam card's.
# Exits 77 (skipped) only when CUPS is not installed; a scheduler that is installed and
# does not come up is a failure.
# Usage: cups_print.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
src=$(cd "$2" 2>/dev/null && pwd) || src=$2
bin=$build/bin/revscout
tool=$build/bin/revscout-catalog
if [ ! -x "$bin" ] || [ ! -x "$tool" ] || [ ! -f "$src/catalog/ENGMAKE.csv" ]; then
  echo "FAIL: revscout, revscout-catalog or the sample catalogue is missing (build the programs first)"
  exit 1
fi
for cmd in cupsd lp lpadmin lpstat; do
  if ! command -v "$cmd" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$cmd" ]; then
    echo "skipped: $cmd is not installed (Debian packages cups-daemon and cups-client)"
    exit 77
  fi
done
cupsd_bin=$(command -v cupsd || echo /usr/sbin/cupsd)
lpadmin_bin=$(command -v lpadmin || echo /usr/sbin/lpadmin)

work=$(mktemp -d)
chmod 755 "$work"  # the filter runs as the scheduler's user and must reach its files
cupsd_pid=""
cleanup() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# ---- The scheduler: everything under $work, listening only on its own socket.
c=$work/cups
mkdir -p "$c/etc/ppd" "$c/spool/tmp" "$c/cache" "$c/state/certs" "$c/log" "$c/run" "$c/filter" "$c/out"
chmod 755 "$c" "$c/filter"
sock=$c/run/cups.sock
cat >"$c/etc/cupsd.conf" <<EOF
Listen $sock
LogLevel debug
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
EOF
cat >"$c/etc/cups-files.conf" <<EOF
ServerRoot $c/etc
RequestRoot $c/spool
TempDir $c/spool/tmp
CacheDir $c/cache
StateDir $c/state
ErrorLog $c/log/error_log
AccessLog $c/log/access_log
PageLog $c/log/page_log
FileDevice Yes
Sandboxing Relaxed
EOF
# The printer's only filter: the job as it comes (the file device is its output).
printf '#!/bin/sh\nif [ -n "$6" ]; then exec cat "$6"; else exec cat; fi\n' >"$c/filter/passthru"
chmod 755 "$c/filter/passthru"
cat >"$c/revtest.ppd" <<EOF
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "REVTEST.PPD"
*Manufacturer: "Test"
*Product: "(Test)"
*ModelName: "Text file printer"
*ShortNickName: "Text file printer"
*NickName: "Text file printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsVersion: 2.4
*cupsFilter: "text/plain 0 $c/filter/passthru"
*cupsFilter: "application/pdf 0 $c/filter/passthru"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
EOF

# Every CUPS command below (and lp run by RevScout) talks to this scheduler only.
export CUPS_SERVER=$sock
unset PRINTER LPDEST

"$cupsd_bin" -t -c "$c/etc/cupsd.conf" -s "$c/etc/cups-files.conf" >"$c/log/test" 2>&1 || {
  echo "FAIL: cupsd does not accept a configuration of its own: $(tail -2 "$c/log/test")"
  exit 1
}
"$cupsd_bin" -f -c "$c/etc/cupsd.conf" -s "$c/etc/cups-files.conf" >"$c/log/stdout" 2>&1 &
cupsd_pid=$!
# Up when it answers on its socket; a loaded machine gets two minutes for that.
end=$((SECONDS + 120))
until [ -S "$sock" ] && lpstat -r 2>/dev/null | grep -q "is running"; do
  if ! kill -0 "$cupsd_pid" 2>/dev/null || [ $SECONDS -ge $end ]; then
    echo "FAIL: cupsd did not come up: $(cat "$c/log/stdout" "$c/log/error_log" 2>/dev/null | tail -n 3 | tr '\n' ' ')"
    exit 1
  fi
  sleep 0.1
done
"$lpadmin_bin" -p revscout_test -E -v "file://$c/out/printed.txt" -P "$c/revtest.ppd" 2>"$c/log/lpadmin" || {
  fail "lpadmin cannot add the test queue: $(cat "$c/log/lpadmin")"
  exit 1
}
lpstat -p revscout_test 2>/dev/null | grep -q "enabled" || fail "the test queue is not enabled: $(lpstat -p 2>&1)"
"$lpadmin_bin" -p revscout_pdf -E -v "file://$c/out/printed.pdf" -P "$c/revtest.ppd" 2>"$c/log/lpadmin" || {
  fail "lpadmin cannot add the PDF test queue: $(cat "$c/log/lpadmin")"
  exit 1
}

# ---- The same selection printed twice, each on a fresh copy of the sample catalogue
# (so both get the same selection number): through lp, and into a spool directory.
cp -r "$src/catalog" "$work/catalog"
awk -F, 'BEGIN { OFS = "," } NR == 2 { $9 = 0 } { print }' "$src/catalog/CONFIG.csv" >"$work/catalog/CONFIG.csv"
"$tool" build "$work/catalog" "$work/DATA" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }
script='Enter Enter "CUPS test car" Enter
Enter Enter "350" Enter Enter "3450" Enter Down Enter "25.85" Enter "3.08" Enter
Down Enter "1800" Enter Down Down Down Down Enter Down Enter "9.0" Enter Down Down Enter
Enter        # YES, the choices are correct
Down Enter   # PRINT
Snap         # the repeat prompt
Down Enter
Esc
'
for run in lp dir lppdf; do
  mkdir -p "$work/$run"
  cp -r "$work/DATA" "$work/$run/DATA"
  printer="lp:revscout_test"
  [ $run = dir ] && printer="dir:$work/spool"
  [ $run = lppdf ] && printer="lp-pdf:revscout_pdf"
  (cd "$work/$run" && printf '%s' "$script" | "$bin" --keys - --now "2026-12-22 10:00" --printer "$printer" \
    >"$work/$run.out" 2>"$work/$run.err") || fail "$run: the run ended with status $?: $(head -c 300 "$work/$run.err")"
  grep -q "Would you like to try again?" "$work/$run.out" || fail "$run: the worksheet did not go on after printing"
done
for run in lp lppdf; do
  grep -q "did not take the report" "$work/$run.out" &&
    fail "$run: the pop-up of a failed printer came: $(grep -A2 "did not take" "$work/$run.out")"
  [ ! -e "$work/$run/PRINT" ] || fail "$run: the job was spooled to PRINT instead of printed"
done

# The scheduler hands the job to its printer soon after lp returns (two minutes at most).
end=$((SECONDS + 120))
until lpstat -W completed -o revscout_test 2>/dev/null | grep -q "revscout_test-" && [ -s "$c/out/printed.txt" ]; do
  [ $SECONDS -ge $end ] && break
  sleep 0.1
done
[ -s "$c/out/printed.txt" ] || fail "nothing arrived at the printer: $(grep -E '^E ' "$c/log/error_log" | tail -3)"
expected=$(ls "$work/spool"/*.txt 2>/dev/null | head -1)
[ -n "$expected" ] || fail "the spool directory holds no job"
if [ -s "$c/out/printed.txt" ] && [ -n "$expected" ]; then
  cmp -s "$c/out/printed.txt" "$expected" || fail "the printed job differs from the report: $(cmp "$c/out/printed.txt" "$expected")"
  grep -q "Part no\.  HL11-270H" "$c/out/printed.txt" || fail "the printed job is not the recommendation of HL11-270H"
fi

# The PDF: whole (it ends with %%EOF), the report's pages and then the card.
end=$((SECONDS + 120))
until lpstat -W completed -o revscout_pdf 2>/dev/null | grep -q "revscout_pdf-" && [ -s "$c/out/printed.pdf" ]; do
  [ $SECONDS -ge $end ] && break
  sleep 0.1
done
if [ ! -s "$c/out/printed.pdf" ]; then
  fail "lp-pdf: nothing arrived at the printer: $(grep -E '^E ' "$c/log/error_log" | tail -3)"
else
  [ "$(head -c 5 "$c/out/printed.pdf")" = "%PDF-" ] || fail "lp-pdf: the printer did not get a PDF: $(head -c 80 "$c/out/printed.pdf")"
  tail -c 16 "$c/out/printed.pdf" | grep -q '%%EOF' || fail "lp-pdf: the PDF arrived cut short"
  grep -q "File of type application/pdf queued" "$c/log/error_log" 2>/dev/null ||
    fail "lp-pdf: the scheduler did not take the job as a PDF: $(grep 'File of type' "$c/log/error_log" 2>/dev/null)"
  if command -v pdftotext >/dev/null 2>&1; then
    pdftotext -layout "$c/out/printed.pdf" "$work/printed_pdf.txt" 2>/dev/null || fail "lp-pdf: pdftotext cannot read what arrived"
    grep -q "Part no\.  *HL11-270H" "$work/printed_pdf.txt" || fail "lp-pdf: the PDF is not the recommendation of HL11-270H"
    grep -q "Cam card *HL11-270H" "$work/printed_pdf.txt" || fail "lp-pdf: the PDF has no cam card"
  fi
fi

if [ $failures -eq 0 ]; then echo "cups print: the recommendation arrived through the scheduler, as text and as PDF"; exit 0; fi
exit 1
