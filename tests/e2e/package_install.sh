#!/usr/bin/env bash
# The Debian package as a counter gets it: made by cpack from the built tree, installed
# with dpkg into a scratch root of the test's own (its own dpkg database; nothing of the
# machine is touched), run from there with nothing of the source tree, and removed.
# - the file is named as Debian names it, its Depends come from the libraries the
#   programs link and are met on this machine, it has a description and a copyright
#   file, and it holds every file installed, nothing under /etc or /var;
# - installing writes no file but its own; the installed revscout, started from an
#   empty directory and an empty home, builds DATA in ~/.revscout, saying so, reaches
#   the main menu, shows the MENU help on F1 and prints a selection; a second start
#   leaves that DATA as it is, and a DATA named with --data is never made; the
#   installed revscout-catalog builds and checks the installed sample catalogue;
# - each manual page renders without a warning and names every option and command of
#   its program; the units pass systemd-analyze verify (where it exists);
# - removal leaves none of the package's files, and the user's DATA.
# Usage: package_install.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
src=$(cd "$2" 2>/dev/null && pwd) || src=$2
for cmd in cpack dpkg dpkg-deb dpkg-shlibdeps file gzip; do
  command -v "$cmd" >/dev/null 2>&1 || { echo "FAIL: $cmd is missing (./scripts/setup installs it)"; exit 1; }
done
if [ ! -f "$build/CPackConfig.cmake" ] || [ ! -x "$build/bin/revscout" ]; then
  echo "FAIL: $build is not a built tree with a package configuration"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# 1. The package.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
if ! (cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1; then
  echo "FAIL: cpack did not make the package:"
  tail -20 "$work/cpack.log"
  exit 1
fi
deb=$work/out/revscout_${version}_${arch}.deb
if [ ! -f "$deb" ]; then
  echo "FAIL: no revscout_${version}_${arch}.deb: $(ls "$work/out")"
  exit 1
fi
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = revscout ] || fail "the package is called '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "the package's version '$(field Version)' is not the project's $version"
[ "$(field Architecture)" = "$arch" ] || fail "the package's architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "the package has no Maintainer"
desc=$(field Description)
[ "$(wc -l <<<"$desc")" -ge 3 ] && grep -q "camshaft" <<<"$desc" || fail "the package has no description: $desc"
depends=$(field Depends)
# Every library the programs link is in Depends, and every dependency is met here (the
# scratch root has no libraries of its own, so the host's stand for the counter's).
# (ncurses is linked into revscout itself; the PDF library is its module's.)
for lib in libc6 libnettle8 libpq5 libhpdf-2.3.0; do
  grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
IFS=, read -ra deps <<<"$depends"
for dep in "${deps[@]}"; do
  met=0
  IFS='|' read -ra alts <<<"$dep"
  for alt in "${alts[@]}"; do
    read -r name op want <<<"$(sed -E 's/[()]/ /g' <<<"$alt")"
    have=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null) || continue
    [[ $have == "install ok installed "* ]] || continue
    [ -z "${op:-}" ] && { met=1; break; }
    dpkg --compare-versions "${have##* }" "$op" "$want" && { met=1; break; }
  done
  [ $met -eq 1 ] || fail "the dependency '$dep' is not met on this machine"
done

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$work/contents"
for f in /usr/bin/revscout /usr/bin/revscout-catalog /usr/share/revscout/VANTO.HLP \
  /usr/share/man/man1/revscout.1.gz /usr/share/man/man1/revscout-catalog.1.gz \
  /usr/share/doc/revscout/README.md /usr/share/doc/revscout/copyright \
  /usr/lib/systemd/user/revscout-sync.service /usr/lib/systemd/user/revscout-sync.timer; do
  grep -qx "$f" "$work/contents" || fail "the package does not hold $f"
done
for f in "$src"/catalog/*.csv; do
  grep -qx "/usr/share/revscout/catalog/$(basename "$f")" "$work/contents" || fail "the package lacks the source $(basename "$f")"
done
for f in "$src"/docs/*.md; do
  grep -qx "/usr/share/doc/revscout/docs/$(basename "$f")" "$work/contents" || fail "the package lacks docs/$(basename "$f")"
done
grep -E '^/(etc|var)(/|$)' "$work/contents" && fail "the package holds files under /etc or /var"
grep -vE '^/usr(/|$)' "$work/contents" | grep -q . && fail "the package holds files outside /usr: $(grep -vE '^/usr(/|$)' "$work/contents")"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm|conffiles' &&
  fail "the package runs maintainer scripts or has configuration files"

# 2. Installed into a scratch root with a dpkg database of its own.
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
: >"$admin/available"
# --path-include undoes a path-exclude of the machine's dpkg configuration (a slimmed
# container leaves out manual pages and docs): the scratch root gets every file.
dpkg_root() { dpkg --root="$root" --admindir="$admin" --force-not-root --log=/dev/null --path-include='*' "$@"; }
# The libraries are the host's (checked above), not the scratch root's.
if ! dpkg_root --force-depends -i "$deb" >"$work/dpkg.log" 2>&1; then
  echo "FAIL: dpkg did not install the package into the scratch root:"
  cat "$work/dpkg.log"
  exit 1
fi
installed_files() { (cd "$root" && find . -path ./var/lib/dpkg -prune -o -print) | sed 's|^\.||' | grep -v '^$' | grep -vx '/var\|/var/lib' | sort; }
installed_files >"$work/after-install"
diff "$work/contents" "$work/after-install" >"$work/install.diff" ||
  fail "installing wrote other files than the package's: $(cat "$work/install.diff")"
grep -qx '/usr/bin/revscout' <(dpkg_root -L revscout) || fail "dpkg does not list /usr/bin/revscout as the package's"

# 3. The installed revscout, from an empty directory with an empty home and nothing of
# the source or build tree: only the system's PATH.
home=$root/home/clerk
mkdir -p "$home" "$work/elsewhere"
bin=$root/usr/bin/revscout
tool=$root/usr/bin/revscout-catalog
counter() {  # counter NAME SCRIPT [ARGS...]: the installed program in $work/elsewhere
  local name=$1 script=$2
  shift 2
  (cd "$work/elsewhere" && printf '%s\n' "$script" | env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 \
    "$bin" --keys - --now "2026-12-22 10:00" "$@" >"$work/$name.out" 2>"$work/$name.err")
}
answers='Enter Enter  # Cam Selection, the first stop
"Counter car" Enter Enter Enter "350" Enter Enter "3450" Enter Down Enter "25.85" Enter
"3.08" Enter Down Enter "1800" Enter Down Down Down Down Enter Down Enter "9.0" Enter
Down Down Enter
Enter  # Are your choices correct? YES
"Y"    # Are you on our mailing list? YES - I am already listed
"P"    # PRINT
"N"    # Would you like to try again? NO
'
counter first "Snap
F1 Snap Esc
$answers
Esc"
status=$?
[ $status -eq 0 ] || fail "the first start ended with status $status: $(head -c 400 "$work/first.err")"
data=$home/.revscout/DATA
grep -q "building $data from the catalogue in $root/usr/share/revscout/catalog" "$work/first.err" ||
  fail "the first start did not say it builds DATA in the home: $(head -c 400 "$work/first.err")"
[ -f "$data/ENGMAKE.DAT" ] && [ -f "$data/REVSCOUT.SUM" ] || fail "the first start built no DATA in $home/.revscout"
grep -q '1. Cam Selection' "$work/first.out" && grep -q '2. Tech Notes Q & A' "$work/first.out" ||
  fail "the installed revscout did not reach the main menu"
grep -q 'Help: MENU' "$work/first.out" && grep -q 'RevScout main menu' "$work/first.out" ||
  fail "F1 on the main menu did not show the MENU topic"
grep -q 'No help is available' "$work/first.out" && fail "F1 said no help is available"
job=$(ls "$home/.revscout/PRINT"/*.txt 2>/dev/null | head -1)
if [ -n "$job" ]; then
  grep -q "Part no\.  HL11-270H" "$job" || fail "the printed selection does not recommend HL11-270H"
  grep -q "Thanks for using RevScout" "$job" || fail "the printed selection is cut short"
else
  fail "no selection was printed into PRINT beside DATA: $(ls -R "$home" 2>&1 | head -20)"
fi
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the program wrote into its working directory: $(ls -A "$work/elsewhere")"

# A second start runs on that DATA, built before, without a word of building or a
# changed byte; a DATA that lost a file is reported, not rebuilt.
sums() { (cd "$data" && find . -type f ! -name REVSCOUT.LCK -exec md5sum {} + | sort -k2); }
sums >"$work/sums-before"
counter second 'Snap Esc'
status=$?
[ $status -eq 0 ] || fail "the second start ended with status $status: $(head -c 400 "$work/second.err")"
grep -q 'building' "$work/second.err" && fail "the second start built DATA again: $(cat "$work/second.err")"
sums | diff "$work/sums-before" - >/dev/null || fail "the second start changed DATA"
grep -q '1. Cam Selection' "$work/second.out" || fail "the second start did not reach the main menu"
mv "$data/TOPIC.DAT" "$work/TOPIC.DAT"
counter damaged 'Esc'
status=$?
[ $status -eq 1 ] && grep -q 'Cannot Open TOPIC' "$work/damaged.err" || fail "a DATA without TOPIC.DAT: status $status, $(head -c 300 "$work/damaged.err")"
[ ! -e "$data/TOPIC.DAT" ] || fail "a DATA without TOPIC.DAT was rebuilt"
mv "$work/TOPIC.DAT" "$data/TOPIC.DAT"
# A DATA named with --data is never made: a path mistyped or a disk not mounted stops.
counter named 'Esc' --data "$home/mistyped/DATA"
status=$?
[ $status -eq 1 ] && grep -q "Cannot Open ENGMAKE.*there is no directory $home/mistyped/DATA" "$work/named.err" ||
  fail "a DATA named that is not there: status $status, $(head -c 300 "$work/named.err")"
[ ! -e "$home/mistyped" ] || fail "a DATA named that is not there was made"

# A PDF print: the installed program finds its PDF module where the package put it.
counter pdf "$answers
Esc" --printer "pdf:$work/pdf"
status=$?
[ $status -eq 0 ] || fail "the PDF print ended with status $status: $(head -c 400 "$work/pdf.err")"
ls "$work/pdf"/*.pdf >/dev/null 2>&1 || fail "the installed revscout made no PDF: $(grep -a -m2 'PDF' "$work/pdf.out")"
[ -f "$root/usr/lib/revscout/modules/librevscout_pdf.so" ] || fail "the PDF module is not installed in /usr/lib/revscout/modules"
sums >"$work/sums-before"  # the selection printed is in the history now

# The installed revscout-catalog builds and checks the installed sample catalogue.
catalogue=$root/usr/share/revscout/catalog
env -i PATH=/usr/bin:/bin "$tool" check "$catalogue" >"$work/check-src.out" 2>&1 ||
  fail "revscout-catalog check of the installed sources: $(head -c 400 "$work/check-src.out")"
env -i PATH=/usr/bin:/bin "$tool" build "$catalogue" "$work/built" >"$work/build.out" 2>&1 ||
  fail "revscout-catalog build of the installed sources: $(head -c 400 "$work/build.out")"
env -i PATH=/usr/bin:/bin "$tool" check "$work/built" >"$work/check-data.out" 2>&1 ||
  fail "revscout-catalog check of the DATA built: $(head -c 400 "$work/check-data.out")"

# 4. The manual pages: no warning, and every option and command the programs list.
man_text() { zcat "$root/usr/share/man/man1/$1.1.gz" | LC_ALL=C.UTF-8 groff -ww -man -Tutf8 2>"$work/$1.groff" | col -bx; }
for page in revscout revscout-catalog; do
  man_text "$page" >"$work/$page.txt"
  [ ! -s "$work/$page.groff" ] || fail "groff warns on $page(1): $(cat "$work/$page.groff")"
  if command -v man >/dev/null 2>&1; then
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null |
      grep . && fail "man --warnings warns on $page(1)"
  fi
  grep -q "^NAME" "$work/$page.txt" && grep -q "^EXIT STATUS" "$work/$page.txt" &&
    grep -q "^ENVIRONMENT" "$work/$page.txt" && grep -q "^FILES" "$work/$page.txt" ||
    fail "$page(1) lacks a section NAME, EXIT STATUS, ENVIRONMENT or FILES"
done
for opt in $("$bin" --help | grep -oE '^ +--[a-z]+' | tr -d ' '); do
  grep -qE "^ +(-[a-z], )?$opt( |,|$)" "$work/revscout.txt" || fail "revscout(1) does not describe $opt"
done
for sink in $("$bin" --help | grep -oE '[a-z-]+:(PATH|QUEUE)' | sort -u); do
  grep -qF -- "$sink" "$work/revscout.txt" || fail "revscout(1) does not describe the printer $sink"
done
for cmd in $("$tool" help | grep -oE '^  [a-z]+ ' | tr -d ' '); do
  grep -qE "^ +$cmd( |,|$)" "$work/revscout-catalog.txt" || fail "revscout-catalog(1) does not describe $cmd"
done

# 5. The units. systemd-analyze checks that ExecStart's program is there, so the
# service is checked with its program's path in the scratch root.
grep -qx "ExecStart=/usr/bin/revscout-catalog sync \${REVSCOUT_DATA} \${REVSCOUT_CONNINFO}" \
  "$root/usr/lib/systemd/user/revscout-sync.service" || fail "the service does not run the installed revscout-catalog sync"
grep -qx 'EnvironmentFile=%h/.config/revscout/sync.conf' "$root/usr/lib/systemd/user/revscout-sync.service" ||
  fail "the service does not read ~/.config/revscout/sync.conf"
if command -v systemd-analyze >/dev/null 2>&1; then
  mkdir -p "$work/units"
  sed "s|=/usr/bin/|=$root/usr/bin/|" "$root/usr/lib/systemd/user/revscout-sync.service" >"$work/units/revscout-sync.service"
  cp "$root/usr/lib/systemd/user/revscout-sync.timer" "$work/units/"
  (cd "$work" && MANPATH=$root/usr/share/man systemd-analyze verify "$work/units/revscout-sync.service" \
    "$work/units/revscout-sync.timer") >"$work/verify.out" 2>&1 || fail "systemd-analyze verify: $(cat "$work/verify.out")"
fi

# 6. Removed: none of the package's files is left; the user's DATA and prints stay.
dpkg_root -r revscout >"$work/remove.log" 2>&1 || fail "dpkg -r failed: $(cat "$work/remove.log")"
installed_files | grep -vE "^/home(/|$)" >"$work/after-remove"
[ ! -s "$work/after-remove" ] || fail "removal left files behind: $(head -20 "$work/after-remove")"
sums | diff "$work/sums-before" - >/dev/null || fail "removal changed the user's DATA"
[ -n "$(ls "$home/.revscout/PRINT" 2>/dev/null)" ] || fail "removal took the user's prints"

if [ $failures -eq 0 ]; then echo "package install: all checks passed"; exit 0; fi
exit 1
