#!/usr/bin/env bash
# Paths no command can use end with a message naming the path and the reason, and
# status 1 or 2, never an abort: a path component over 255 bytes given to every command
# of revscout-catalog that names one, a DATA the user may not read given to check, a directory given to
# revscout as its key script, a name whose DATA.tmp beside it would be too long.
# Usage: path_failures.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
src=$(cd "$2" 2>/dev/null && pwd) || src=$2
bin=$build/bin/revscout
tool=$build/bin/revscout-catalog
for f in "$bin" "$tool"; do
  [ -x "$f" ] || { echo "FAIL: $f was not built"; exit 1; }
done
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || { chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"; }' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUSES SAYS COMMAND...: the command ends with one of the statuses (e.g. "2"
# or "1 2") and its standard error holds SAYS and no abort. Its standard output goes to
# $to when set.
expect() {
  local statuses=$1 says=$2
  shift 2
  "$@" >"${to:-$work/out}" 2>"$work/err"
  local status=$? ok=0 s
  for s in $statuses; do [ "$status" = "$s" ] && ok=1; done
  [ $ok = 1 ] || fail "$* ended with $status, not $statuses: $(head -c 300 "$work/err")"
  grep -q "terminate called\|Aborted\|what():" "$work/err" && fail "$* aborted: $(head -c 300 "$work/err")"
  grep -qF -- "$says" "$work/err" || fail "$* did not say '$says': $(head -c 300 "$work/err")"
}

"$tool" build "$src/catalog" "$work/DATA" >/dev/null || { echo "FAIL: the catalogue does not build"; exit 1; }
long=$(printf 'a%.0s' $(seq 300))
too_long="$work/$long: File name too long"
expect 2 "$too_long" "$tool" build "$src/catalog" "$work/$long"
expect 2 "$too_long" "$tool" build "$work/$long" "$work/NEW"
expect 2 "$work/$long/DATA: File name too long" "$tool" build "$src/catalog" "$work/$long/DATA"
expect 2 "$too_long" "$tool" check "$work/$long"
expect 2 "$too_long" "$tool" history "$work/$long"
expect 2 "$too_long" "$tool" mailing --as-typed "$work/$long"
expect 2 "$too_long" "$tool" dump "$work/$long" "$work/out"
expect 2 "$too_long" "$tool" dump "$work/DATA" "$work/$long"
expect 2 "$too_long" "$tool" counter "$work/$long"
expect 2 "$too_long" "$tool" counter "$work/$long" north
expect 2 "$too_long" "$tool" sync "$work/$long" "host=/nonexistent dbname=chain"
expect 2 "$too_long" "$tool" sync --catalogue 0123 "$work/$long" "host=/nonexistent dbname=chain"
expect 2 "$too_long" "$tool" publish "$work/$long" "host=/nonexistent dbname=chain"
[ -e "$work/NEW" ] && fail "a build from a source it could not read made DATA"

# A name that fits, but not with ".tmp" or ".old" after it: said, nothing made.
fits=$(printf 'b%.0s' $(seq 253))
expect "1 2" "File name too long" "$tool" build "$src/catalog" "$work/$fits"
[ -e "$work/$fits" ] && fail "the build left $fits behind"

# A DATA the user may not read, checked by someone who is not its owner.
cp -r "$work/DATA" "$work/LOCKED"
chmod 000 "$work/LOCKED"
if [ "$(id -u)" = 0 ]; then
  if command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
    chmod o+x "$work"
    expect 2 "$work/LOCKED: Permission denied" runuser -u nobody -- "$tool" check "$work/LOCKED"
  else
    echo "note: no runuser or no user nobody: the unreadable DATA is not tried as root"
  fi
else
  expect 2 "$work/LOCKED: Permission denied" "$tool" check "$work/LOCKED"
fi
chmod 755 "$work/LOCKED"

# A key file its user may not read: rebuilt, it keeps its mode, and the stop names the
# file and the reason rather than asking for a rebuild again.
mkdir "$work/run" && cp -r "$work/DATA" "$work/run/DATA" && printf 'Snap\n' >"$work/run/keys.txt"
chmod 000 "$work/run/DATA/ENGMAKE.K1"
as_user=()
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
  chmod o+x "$work" && chown -R nobody "$work/run" && as_user=(runuser -u nobody --)
fi
if [ "$(id -u)" != 0 ] || [ ${#as_user[@]} -gt 0 ]; then
  cd "$work/run" || exit 1
  expect 1 "ENGMAKE.K1 cannot be opened: Permission denied" "${as_user[@]}" "$bin" --keys keys.txt
  cd / || exit 1
fi

# A directory as the key script, named or on standard input.
cd "$work" || exit 1
expect 2 "cannot read the key script '$work': Is a directory" "$bin" --keys "$work"
expect 2 "cannot read the key script '-': Is a directory" "$bin" --keys - <"$work"

# Standard output that cannot be written (a full disk): said, status 1.
if [ -w /dev/full ]; then
  printf 'Snap\n' >"$work/snap.txt"
  mkdir -p "$work/full" && cp -r "$work/DATA" "$work/full/DATA" && cd "$work/full" || exit 1
  to=/dev/full
  expect 1 "revscout: cannot write the standard output" "$bin" --keys "$work/snap.txt"
  expect 1 "revscout-catalog: cannot write the standard output" "$tool" help
  expect 1 "cannot write the listing" "$tool" mailing "$work/DATA"
  unset to
fi
cd / || exit 1

if [ $failures -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "path failures: all messages, no aborts"
