#!/bin/sh
# Each row of docs/decisions.md names the test that shows it: a row without
# one fails, and every name given (Suite.Name, a parameterised one with or
# without its instance, or Suite.* for a whole suite) must be a test that
# make test runs, so a test renamed or moved does not leave the decision
# unshown.
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p' > "$work/tests"
test -s "$work/tests" || { echo "FAIL: ctest lists no tests in $build"; exit 1; }
# Backticked names of the form Suite.TestName: a suite in CamelCase and a
# test beginning with a capital letter and holding a small one. File names
# (STATUS.DAT, dovrecal.log, 1.MSG) never have that form.
grep -o '`[A-Za-z0-9_/]*[a-z][A-Za-z0-9_/]*\.\([A-Z][A-Za-z0-9_/]*[a-z][A-Za-z0-9_/]*\|\*\)`' "$source/docs/decisions.md" |
  tr -d '`' | grep -vx 'Suite\.Name' | sort -u > "$work/named"
test -s "$work/named" || { echo "FAIL: no test names found in docs/decisions.md"; exit 1; }

# Each row of a table names at least one test in its last cell.
untested=$(awk -F'|' '/^\| / && !/^\| case \|/ && !/^\|---/ && $(NF-1) !~ /`/ { print NR }' \
  "$source/docs/decisions.md" | tr '\n' ' ')
[ -z "$untested" ] || { echo "FAIL: docs/decisions.md rows naming no test, on lines: $untested"; exit 1; }

missing=""
while read -r name; do
  pattern=$(printf '%s' "$name" | sed -e 's/[.]/[.]/g' -e 's/\*$/.*/')
  grep -Eq "^([A-Za-z0-9_]+/)?$pattern(/.*)?$" "$work/tests" || missing="$missing $name"
done < "$work/named"
[ -z "$missing" ] || { echo "FAIL: docs/decisions.md names tests that do not exist:$missing"; exit 1; }
echo "docs/decisions.md: each of the $(wc -l < "$work/named") tests it names is a test of make test"
