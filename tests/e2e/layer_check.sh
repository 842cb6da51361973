#!/usr/bin/env bash
# The layer check (scripts/check-layers) passes on the tree as it stands and fails,
# naming the file and the include, on each planted include that runs against the
# layers: a feature including the shell, the storage engine including the run-time or
# the data layer, the run-time including a feature or the printing, a calculator
# including the worksheet, the catalogue tool's chain or readers including a screen or a
# room above them, the catalogue room including a screen outside the one file allowed to,
# an include that climbs out of its folder, a folder no rule places.
# Usage: layer_check.sh BUILD_DIR SOURCE_DIR
set -u
src=$(cd "$2" 2>/dev/null && pwd) || src=$2
check=$src/scripts/check-layers
[ -x "$check" ] || { echo "FAIL: $check is missing"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

out=$("$check" "$src" 2>&1) || fail "the tree breaks its own layers:"$'\n'"$out"

# file to plant in | include planted | words the report must hold
cases=(
  "selection/get_weight.cpp|shell/shell.h|selection may not include shell/shell.h"
  "technotes/get_top.cpp|shell/shell.h|technotes may not include shell/shell.h"
  "storage/keyed_file.cpp|runtime/screen.h|storage may not include runtime/screen.h"
  "storage/dir_lock.cpp|data/context.h|storage may not include data/context.h"
  "runtime/screen.cpp|selection/selection.h|runtime may not include selection/selection.h"
  "runtime/runtime.cpp|print/printer.h|runtime may not include print/printer.h"
  "print/report.cpp|data/context.h|print may not include data/context.h"
  "calculators/calc_rpm.cpp|selection/selection.h|calculators may not include selection/selection.h"
  "chain/catalog_sync.cpp|selection/worksheet_screen.h|chain may not include selection/worksheet_screen.h"
  "chain/catalog_counter.cpp|output/output.h|chain may not include output/output.h"
  "chain/catalog_sync_rows.cpp|tools/catalog_tool.h|chain may not include tools/catalog_tool.h"
  "readers/catalog_history.cpp|mailing/mailing.h|readers may not include mailing/mailing.h"
  "readers/catalog_mailing.cpp|chain/catalog_sync.h|readers may not include chain/catalog_sync.h"
  "catalog/catalog_build.cpp|chain/catalog_counter.h|catalog may not include chain/catalog_counter.h"
  "catalog/catalog_check.cpp|selection/worksheet_screen.h|catalog may not include selection/worksheet_screen.h"
  "data/table.cpp|../shell/shell.h|an include must name its folder"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file inc words <<<"$c"
  rm -rf "$work/tree" && mkdir -p "$work/tree" && cp -r "$src/src" "$src/scripts" "$work/tree/"
  [ -f "$work/tree/src/$file" ] || { fail "$file: no such file to plant in"; continue; }
  printf '#include "%s"\n' "$inc" >>"$work/tree/src/$file"
  out=$("$work/tree/scripts/check-layers" "$work/tree" 2>&1)
  rc=$?
  [ $rc -eq 1 ] || fail "$file including $inc: exit $rc, expected 1"
  grep -qF "src/$file:" <<<"$out" || fail "$file including $inc: the report does not name the file: $out"
  grep -qF "$words" <<<"$out" || fail "$file including $inc: the report does not say '$words': $out"
done

# A folder no rule names is refused too, so that a new room is placed among the layers.
rm -rf "$work/tree" && mkdir -p "$work/tree" && cp -r "$src/src" "$src/scripts" "$work/tree/"
mkdir -p "$work/tree/src/newroom" && printf '#include "data/context.h"\n' >"$work/tree/src/newroom/x.cpp"
out=$("$work/tree/scripts/check-layers" "$work/tree" 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "a folder without a rule: exit $rc, expected 1"
grep -qF "src/newroom: a folder no rule places" <<<"$out" || fail "a folder without a rule is not named: $out"

[ $failures -eq 0 ] && echo "layer check: the tree holds; ${#cases[@]} planted includes refused"
exit $((failures > 0))
