#!/bin/sh
# The demo's night (demo/night.sh) shows talvenor-base list and stats after
# dovrecal ALL, and the board it leaves is sound to talvenor-base check.
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# night.sh plays in BUILD/demo; give it a build of its own.
ln -s "$build/bin" "$work/bin"
ln -s "$build/package" "$work/package"
sh "$source/demo/night.sh" "$work" >"$work/night.out" 2>&1 || fail "night.sh: $(tail "$work/night.out")"
grep -q '^    #     SERIAL  DATE' "$work/night.out" || fail "no list in the demo's output"
grep -q '^GENERAL         3 ' "$work/night.out" || fail "no stats row of GENERAL: $(cat "$work/night.out")"
grep -Eq '^    1          0  2026-12-30 18:05:12  sent ' "$work/night.out" ||
  fail "the local message is not shown as sent"
cd "$work/demo/c/BBS"
out=$(TALVENOR_DRIVES="C=$work/demo/c" "$build/bin/talvenor-base" check) || fail "check: exit $?: $out"
echo "$out" | grep -q '^GENERAL: sound, 3 messages$' || fail "check: $out"
echo "the demo shows list and stats, and its board is sound"
