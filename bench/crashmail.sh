# shellcheck shell=bash
# CrashMail II beside the benchmark's areas: sourced by run.sh. The
# configuration is docs/crashmail.md's (one node, one link, one *.msg area),
# with no packer, so that the packets stay as they are, and packets of up
# to 100 MB: CrashMail names its packets by the second and a counter of 256,
# so with the usual 50 KB limit a pass of 10,000 messages wraps the counter
# and writes packets over each other.

# crashmail_root ROOT AKA LINK AREA_DIR: makes CrashMail's directories in
# ROOT and writes ROOT/crashmail.prefs.
crashmail_root() {
  local r=$1 aka=$2 link=$3 area=$4
  rm -rf "$r"
  mkdir -p "$r"/{inbound,outbound,temp,netmail,bad}
  cat >"$r/crashmail.prefs" <<PREFS
SYSOP "Sysop"
LOGFILE "$r/crashmail.log"
LOGLEVEL 3
DUPEFILE "$r/crashmail.dupes" 1000
DUPEMODE BAD
LOOPMODE LOG
MAXPKTSIZE 100000
MAXBUNDLESIZE 100
DEFAULTZONE 1
INBOUND "$r/inbound"
OUTBOUND "$r/outbound"
TEMPDIR "$r/temp"
CREATEPKTDIR "$r/temp"
PACKETDIR "$r/outbound"
STATSFILE "$r/crashmail.stats"
MSG_HIGHWATER
AKA $aka
DOMAIN "FidoNet"
NODE $link "" ""
NETMAIL "NETMAIL" $aka MSG "$r/netmail"
AREA "BAD" $aka MSG "$r/bad"
AREA "GENERAL" $aka MSG "$area"
EXPORT %$link
PREFS
}

# crashmail_clean ROOT: CrashMail's state of an earlier run gone (packets,
# dupes, log, statistics), its directories kept.
crashmail_clean() {
  local r=$1
  rm -rf "$r"/{inbound,outbound,temp,netmail,bad}
  rm -f "$r"/crashmail.{dupes,log,stats}
  mkdir -p "$r"/{inbound,outbound,temp,netmail,bad}
}

# crashmail_run ROOT FUNCTION: one pass of CrashMail with the prefs of ROOT
crashmail_run() { "$CRASHMAIL" SETTINGS "$1/crashmail.prefs" "$2"; }
