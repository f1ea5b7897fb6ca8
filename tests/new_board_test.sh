#!/bin/sh
# A new board from nothing as the README tells it: the lines of its
# walkthrough, taken from README.md itself, run against an installation in a
# scratch prefix, with the BBS's drive in a scratch directory; the night runs
# with cron's own PATH. The README's night script must be the installed one.
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
root=$(mktemp -d)
# cmake --install rewrites build/install_manifest.txt; keep a sysop's own.
manifest=$build/install_manifest.txt
if [ -f "$manifest" ]; then cp "$manifest" "$root/kept_manifest"; fi
restore() {
  if [ -f "$root/kept_manifest" ]; then cp "$root/kept_manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$root"
}
trap restore EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The lines of the first ```sh block after the heading $1.
readme_block() {
  awk -v heading="$1" '
    $0 == heading { inside = 1; next }
    inside && /^## / { exit }
    inside && /^```sh$/ { code = 1; next }
    code && /^```$/ { exit }
    code { print }' "$source/README.md"
}
# The README's places, moved into the scratch directory.
scratch_paths() { sed -e "s|/usr/local|$root/usr/local|g" -e "s|/srv/dos/c|$root/srv/dos/c|g"; }

prefix=$root/usr/local
cmake --install "$build" --prefix "$prefix" >/dev/null

readme_block "## A night from cron" > "$root/readme_night.sh"
test -s "$root/readme_night.sh" || fail "no night script in the README"
scratch_paths < "$root/readme_night.sh" | sed "s|$root/srv/dos/c|/srv/dos/c|g" > "$root/expected_night.sh"
diff "$root/expected_night.sh" "$prefix/share/talvenor/package/mail/night.sh" ||
  fail "the README's night script is not the installed one"

# The walkthrough: setup takes its keys (1, Enter) from standard input; the
# night runs as cron starts it, with nothing of this shell's environment
# but a fixed clock: the drive comes from the script's own TALVENOR_DRIVES
# line, changed to the scratch drive as the README tells a sysop whose
# drive is not /srv/dos/c.
readme_block "## A new board from nothing" | scratch_paths > "$root/walkthrough.sh"
grep -q '^talvenor-setup' "$root/walkthrough.sh" || fail "no walkthrough in the README"
clock="2026-12-31 03:30:00"
sed -i "s|^\./night\.sh|sed -i 's#=/srv/dos/c}#=$root/srv/dos/c}#' night.sh \&\& env -i PATH=/usr/bin:/bin HOME=$root TALVENOR_CLOCK='$clock' ./night.sh|" \
  "$root/walkthrough.sh"
grep -q "&& env -i PATH=/usr/bin:/bin HOME=.* \./night\.sh" "$root/walkthrough.sh" ||
  fail "the walkthrough runs no night"
unset TALVENOR_NAMES COMSPEC || true
export TALVENOR_CLOCK="$clock"
(PATH="$prefix/bin:/usr/bin:/bin"; printf '1\r' | sh -eu "$root/walkthrough.sh") > "$root/out" 2>&1 ||
  fail "the walkthrough stopped ($?): $(tail -n 20 "$root/out")"

home=$root/srv/dos/c/BBS
cd "$home"
grep -q "Move failed" "$root/out" && fail "setup: $(grep 'Move failed' "$root/out")"
grep -q "failed" "$root/out" && fail "the night: $(grep failed "$root/out")"
# zone 2, net 250, node 1, point 0 as 16-bit little-endian numbers
test "$(od -An -tx1 -N8 DATA/fidonet.dat | tr -d ' ')" = "0200fa0001000000" ||
  fail "FIDONET.DAT begins $(od -An -tx1 -N8 DATA/fidonet.dat)"
for area in GENERAL FIDOTALK; do
  test -d "$root/srv/dos/c/FIDO/$area" || fail "no holding directory for $area"
  grep -qx "AREA \"$area\" 2:250/1.0 MSG \"$root/srv/dos/c/FIDO/$area\"" "$root/out" ||
    fail "no crashmail line for $area: $(cat "$root/out")"
done
test "$(wc -c < DATA/STRINGS.DAT)" -eq $((7 * 256)) || fail "STRINGS.DAT is not 7 records"
test -f dovrecal.log || fail "no dovrecal.log: $(ls)"
grep -q "Completed with" dovrecal.log && fail "the night met faults: $(cat dovrecal.log)"
# night.sh sets TALVENOR_NAMES=lower: new files get lower-case names, and
# the README's BULLET1.MSG still finds the first.
for n in 1 2 3 4 5 6 7 8 9; do
  test -s "ANSI/bullet$n.msg" || fail "bulletin $n missing: $(ls ANSI)"
done
grep -q "Top Downloaders By Kilobytes" "$root/out" || fail "talvenor-view showed no bulletin: $(tail -n 5 "$root/out")"
# A night that fails ends with 1, so that cron's mail tells it from a good
# one: without its bulletin list, bullmake fails while dovrecal does its work.
mv config.DAT "$root/config.DAT"
status=0
env -i PATH=/usr/bin:/bin HOME="$root" TALVENOR_CLOCK="$clock" ./night.sh > "$root/failed_night" 2>&1 ||
  status=$?
test "$status" -eq 1 || fail "a failed night ended with $status: $(tail -n 5 "$root/failed_night")"
grep -q "^bullmake failed: 2$" "$root/failed_night" || fail "no bullmake failure: $(cat "$root/failed_night")"
grep -q "dovrecal failed" "$root/failed_night" && fail "dovrecal failed: $(cat "$root/failed_night")"
echo "new board as the README walks through it: setup, address, areas, strings, a night, a bulletin, a failed night"
