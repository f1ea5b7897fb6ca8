#!/bin/sh
# A new board from an empty directory, step by step as the README tells it,
# with the built programs and the built starter package; the night runs with
# cron's own PATH.
set -eu
build=$(cd "$1" && pwd)
bin=$build/bin
package=$build/package
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
PATH="$bin:$PATH"
export TALVENOR_DRIVES="C=$root/c"
export TALVENOR_CLOCK="2026-12-31 03:30:00"
unset TALVENOR_NAMES COMSPEC || true

mkdir -p "$root/c/BBS" && cd "$root/c/BBS"
cp -R "$package/." .
printf '1\r' | setup > setup.out 2>&1 || fail "setup exited with $?"
grep -q "Move failed" setup.out && fail "setup: $(grep 'Move failed' setup.out)"
for file in MSGS/general.brd MSGS/email.mix DATA/SYSOP.DIR DATA/protocol.dat DATA/lngdesc.dat \
            ANSI/WELCOME.ANS ANSI/STRINGS.TXT ANSI/COLORS.CFG MENUS/MAIN.MNU \
            FILES/SYSOP/FILETEST.DOC config.DAT; do
  test -f "$file" || fail "$file is not in place after setup"
done
cp TALVENOR.DAT STATUS.DAT
mv mail/* . && rmdir mail

out=$(talvenor-areas address 2:250/1) || fail "talvenor-areas address: $?"
test "$out" = "address: 2:250/1.0" || fail "address: $out"
# zone 2, net 250, node 1, point 0 as 16-bit little-endian numbers
test "$(od -An -tx1 -N8 DATA/fidonet.dat | tr -d ' ')" = "0200fa0001000000" \
  || fail "FIDONET.DAT begins $(od -An -tx1 -N8 DATA/fidonet.dat)"
mkdir -p ../FIDO/GENERAL
talvenor-areas set GENERAL 'holding=C:\FIDO\GENERAL\' > /dev/null || fail "set GENERAL: $?"
talvenor-areas crashmail | grep -qx "AREA \"GENERAL\" 2:250/1.0 MSG \"$root/c/FIDO/GENERAL\"" \
  || fail "crashmail: $(talvenor-areas crashmail)"
(cd ANSI && phraser > /dev/null && mv STRINGS.DAT ../DATA/) || fail "phraser"
test "$(wc -c < DATA/STRINGS.DAT)" -eq $((7 * 256)) || fail "STRINGS.DAT is not 7 records"

env -i PATH=/usr/bin:/bin HOME="$root" TALVENOR_BIN="$bin" TALVENOR_DRIVES="$TALVENOR_DRIVES" \
  TALVENOR_CLOCK="$TALVENOR_CLOCK" ./night.sh > night.out 2>&1 || fail "night.sh: $(cat night.out)"
grep -q "failed" night.out && fail "night: $(grep failed night.out)"
test -f dovrecal.log || fail "no dovrecal.log"
# night.sh sets TALVENOR_NAMES=lower: new files get lower-case names.
for n in 1 2 3 4 5 6 7 8 9; do
  test -s "ANSI/bullet$n.msg" || fail "bulletin $n missing: $(ls ANSI)"
done
echo "new board: setup, address, area, strings and a night"
