#!/bin/sh
# The built-in example: one night of a small BBS, played in build/demo.
#
#   1. The starter package (build/package) is copied into C:\BBS (drive C:
#      is build/demo/c) and SETUP installs a new BBS there from scripted
#      keys: choice 1, the default paths.
#   2. The day's traffic arrives: two EchoMail messages from the link in the
#      holding directory of GENERAL (HI-WATER.MRK holds 11), a local message
#      waiting to be sent, users, file areas, yesterday's statistics and a
#      bulletin list with one bulletin of every kind; talvenor-areas sets
#      the node's address 2:250/1.
#   3. DOVRECAL ALL tosses, scans and purges; BULLMAKE B writes the bulletins.
#   4. The consoles, the base's messages and figures (talvenor-base), the log,
#      the exported message and the bulletins are shown.
set -eu
build=${1:-build}
bin=$(cd "$build/bin" && pwd)
package=$(cd "$build/package" && pwd)
demo=$(mkdir -p "$build/demo" && cd "$build/demo" && pwd)
rm -rf "$demo"/*
mkdir -p "$demo/c/BBS"
export TALVENOR_DRIVES="C=$demo/c"
export TALVENOR_CLOCK="2026-12-31 02:30:00"
unset COMSPEC TALVENOR_NAMES || true
cd "$demo/c/BBS"

# Colour only for a terminal: a log file or a pipe gets plain text.
if [ -t 1 ]; then
  section() { printf '\n\033[1;33m=== %s ===\033[0m\n\n' "$1"; }
else
  section() { printf '\n=== %s ===\n\n' "$1"; }
fi

section "SETUP installs a new BBS in C:\\BBS (keys: 1, Enter)"
cp -R "$package/." .
printf '1\r' | "$bin/setup" || { echo "setup failed with $?"; exit 1; }

section "The day's traffic arrives"
"$bin/talvenor-demo" night
echo "The node's address, set with talvenor-areas:"
"$bin/talvenor-areas" address 2:250/1
echo "C:\\BBS\\MSGS holds: $(cd MSGS && ls | tr '\n' ' ')"

section "DOVRECAL ALL"
"$bin/dovrecal" ALL

section "The message base after the night: talvenor-base list GENERAL, stats"
"$bin/talvenor-base" list GENERAL
echo
"$bin/talvenor-base" stats

section "DOVRECAL.LOG"
tr -d '\r' < DOVRECAL.LOG

section "The local message as DOVRECAL exported it (C:\\OUTBOUND\\14.MSG, copied there by ECHO_SCAN)"
"$bin/talvenor-demo" show-msg ../OUTBOUND/14.MSG

section "BULLMAKE B"
"$bin/bullmake" B
echo

for bulletin in ANSI/BULLET*.MSG; do
  section "$bulletin"
  "$bin/talvenor-view" "$bulletin"
done

section "Done"
echo "Everything the night left is in $demo/c/BBS."
