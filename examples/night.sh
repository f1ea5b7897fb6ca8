#!/bin/sh
# The BBS's night: tosses and scans the mail, then writes the bulletins.
# Run from cron or from talvenor-night.service; copy it into the BBS home
# (here /srv/dos/c/BBS, drive C: of the DOS emulator being /srv/dos/c).
export TALVENOR_DRIVES="C=/srv/dos/c"
export TALVENOR_NAMES=lower      # when a Linux tosser shares the holding directories
cd /srv/dos/c/BBS || exit 1
status=0
talvenor-dovrecal ALL -V1 || { echo "dovrecal failed: $?"; status=1; }
talvenor-bullmake B       || { echo "bullmake failed: $?"; status=1; }
exit $status
