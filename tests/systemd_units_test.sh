#!/bin/sh
# The example units of the night pass systemd-analyze verify without a word
# (an unknown or misspelt setting is only a warning there, so any output
# fails), run the night script as the chosen user in the BBS home, send the
# transcript to the journal, and leave the BBS tree writable.
set -eu
source=$(cd "$1" && pwd)
if ! command -v systemd-analyze >/dev/null 2>&1; then
  echo "SKIPPED: systemd-analyze is not installed (apt-get install systemd)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The units name /srv/dos/c/BBS/night.sh, which verify wants to exist; point
# them at a scratch copy of the example night script.
mkdir -p "$work/srv/dos/c/BBS" "$work/units"
cp "$source/package/mail/night.sh.in" "$work/srv/dos/c/BBS/night.sh"
chmod +x "$work/srv/dos/c/BBS/night.sh"
for unit in talvenor-night.service talvenor-night.timer; do
  sed "s|/srv/dos|$work/srv/dos|g" "$source/examples/systemd/$unit" >"$work/units/$unit"
done
cd "$work/units"
if ! systemd-analyze verify --man=no talvenor-night.service talvenor-night.timer \
  >"$work/verify.log" 2>&1; then
  if grep -q "Failed to\|Operation not permitted" "$work/verify.log" &&
    ! grep -q "talvenor-night" "$work/verify.log"; then
    echo "SKIPPED: systemd-analyze cannot run here:"; cat "$work/verify.log"; exit 77
  fi
  echo "systemd-analyze verify failed:"; cat "$work/verify.log"; exit 1
fi
if [ -s "$work/verify.log" ]; then
  echo "systemd-analyze verify complained:"; cat "$work/verify.log"; exit 1
fi

service=$source/examples/systemd/talvenor-night.service
failed=0
setting() { sed -n "s/^$1=//p" "$service"; }
for expected in "User=bbs" "WorkingDirectory=/srv/dos/c/BBS" "ExecStart=/srv/dos/c/BBS/night.sh" \
  "StandardOutput=journal" "Type=oneshot" "ProtectSystem=strict"; do
  grep -qxF "$expected" "$service" || { echo "missing: $expected"; failed=1; }
done
# ProtectSystem=strict makes everything read-only: the home and the night
# script's drive must lie under ReadWritePaths.
writable=$(setting ReadWritePaths)
for path in "$(setting WorkingDirectory)" /srv/dos/c; do
  inside=0
  for w in $writable; do
    case "$path/" in "${w%/}/"*) inside=1 ;; esac
  done
  [ $inside -eq 1 ] || { echo "$path is not under ReadWritePaths ($writable)"; failed=1; }
done
grep -qxF "OnCalendar=*-*-* 03:30:00" "$source/examples/systemd/talvenor-night.timer" ||
  { echo "the timer does not fire at 03:30"; failed=1; }
[ $failed -eq 0 ]
echo "the night's units pass systemd-analyze verify"
