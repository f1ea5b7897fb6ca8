# shellcheck shell=bash disable=SC2034  # LABEL and HAVE_CRASHMAIL belong to run.sh
# The mail cases of run.sh (sourced): TOSS and SCAN of COUNT messages beside
# CrashMail and the floors, and SCAN of a few new messages in a large base.
# The node is 1:234/56 (mail_bench's FIDONET.DAT), its link 1:234/57.

NODE=1:234/56.0
LINK=1:234/57.0

# TOSS: COUNT EchoMail messages of about 2.2 KB, 2.msg and up, in the
# holding directory of the area OUT, after a PURGE (1.msg and the mark 1).
# CrashMail SCAN packs a copy of the same files; the floor reads them.
toss_case() {
  local n=$1 site=$WORK/toss$1
  "$BIN/mail_bench" --build "$site" scan 0 >/dev/null
  dovrecal "$site" PURGE -Q -L >/dev/null
  "$TOOLS/bench_fixture" echomail "$site/BBS/MAIL/OUT" 2 $((n + 1))
  cp -a "$site/BBS/MAIL/OUT/hi-water.mrk" "$site/mark0"
  cp -a "$site/BBS/MAIL/OUT" "$site/holding0"
  LABEL["toss:$n"]="dovrecal TOSS"
  LABEL["cmscan:$n"]="crashmail SCAN of the same files into a packet"
  LABEL["tossfloor:$n"]="floor: list, one read per file, one stream, synced, then a synced mark"
  local group=(toss:"$n" tossfloor:"$n")
  if ((HAVE_CRASHMAIL)); then
    crashmail_root "$site/cm" "$NODE" "$LINK" "$site/cm/area"
    group=(toss:"$n" cmscan:"$n" tossfloor:"$n")
  fi
  compare "TOSS of $n *.msg" "${group[@]}"
  expect "messages tossed" "$(($(stat -c %s "$site/BBS/MSGS/OUT.MIX") / 26))" "$n"
  if ((HAVE_CRASHMAIL)); then
    expect "messages CrashMail packed" \
      "$(cat "$site"/cm/outbound/*.pkt | grep -a -o 'AREA:GENERAL' | wc -l)" "$n"
  fi
}

reset_toss() {
  local base=$WORK/toss$1/BBS
  : >"$base/MSGS/OUT.BRD"
  : >"$base/MSGS/OUT.MIX"
  cp "$WORK/toss$1/mark0" "$base/MAIL/OUT/hi-water.mrk"
}
run_toss() { dovrecal "$WORK/toss$1" TOSS -Q -L; }

reset_cmscan() {
  local site=$WORK/toss$1
  crashmail_clean "$site/cm"
  rm -rf "$site/cm/area"
  cp -a "$site/holding0" "$site/cm/area"
}
run_cmscan() { crashmail_run "$WORK/toss$1/cm" SCAN; }

reset_tossfloor() { rm -f "$WORK/toss$1/floor.out"; }
run_tossfloor() { "$TOOLS/toss_floor" "$WORK/toss$1/BBS/MAIL/OUT" "$WORK/toss$1/floor.out"; }

# SCAN: mail_bench's base of COUNT sendable messages (40 lines of 70
# characters, about 3.1 KB as *.msg), each posted a second after the one
# before, so that the MSGIDs differ. CrashMail TOSS tosses the same messages,
# as dovrecal exports them and the link's CrashMail packs them, from one
# packet into an empty *.msg area; the floor writes them from the base.
scan_case() {
  local n=$1 site=$WORK/scan$1
  "$BIN/mail_bench" --build "$site" scan "$n" >/dev/null
  "$TOOLS/bench_fixture" spread "$site/BBS/MSGS/OUT.MIX"
  cp "$site/BBS/MSGS/OUT.MIX" "$site/index0"
  LABEL["scan:$n"]="dovrecal SCAN"
  LABEL["cmtoss:$n"]="crashmail TOSS of them from a packet"
  LABEL["scanfloor:$n"]="floor: read the base once, one unnamed file written and linked per message, one syncfs, synced index"
  local group=(scan:"$n" scanfloor:"$n")
  if ((HAVE_CRASHMAIL)); then
    reset_scan "$n"
    run_scan "$n" >/dev/null
    crashmail_root "$site/link" "$LINK" "$NODE" "$site/link/area"
    cp -a "$site/BBS/MAIL/OUT" "$site/link/area"
    crashmail_run "$site/link" SCAN >/dev/null
    mkdir -p "$site/packet"
    mv "$site"/link/outbound/*.pkt "$site/packet/"
    crashmail_root "$site/cm" "$NODE" "$LINK" "$site/cm/area"
    group=(scan:"$n" cmtoss:"$n" scanfloor:"$n")
  fi
  compare "SCAN of $n new messages" "${group[@]}"
  expect "messages exported" "$(count_msg "$site/BBS/MAIL/OUT")" "$n"
  if ((HAVE_CRASHMAIL)); then
    expect "messages CrashMail tossed" "$(count_msg "$site/cm/area")" "$n"
  fi
}

reset_scan() {
  local base=$WORK/scan$1/BBS
  rm -rf "$base/MAIL/OUT"
  mkdir "$base/MAIL/OUT"
  cp "$WORK/scan$1/index0" "$base/MSGS/OUT.MIX"
}
run_scan() { dovrecal "$WORK/scan$1" SCAN -Q -L; }

reset_cmtoss() {
  local site=$WORK/scan$1
  crashmail_clean "$site/cm"
  rm -rf "$site/cm/area"
  mkdir "$site/cm/area"
  cp "$site"/packet/*.pkt "$site/cm/inbound/"
}
run_cmtoss() { crashmail_run "$WORK/scan$1/cm" TOSS; }

reset_scanfloor() {
  rm -rf "$WORK/scan$1/floor"
  mkdir "$WORK/scan$1/floor"
}
run_scanfloor() {
  local base=$WORK/scan$1/BBS/MSGS
  "$TOOLS/scan_floor" "$base/OUT.BRD" "$base/OUT.MIX" "$WORK/scan$1/floor"
}

# 100 new messages behind 100,000 sent ones, against the same 100 alone.
large_base_case() {
  "$BIN/mail_bench" --build "$WORK/big" scan 100100 >/dev/null
  "$TOOLS/bench_fixture" spread "$WORK/big/BBS/MSGS/OUT.MIX"
  "$TOOLS/bench_fixture" sent "$WORK/big/BBS/MSGS/OUT.MIX" 100000
  cp "$WORK/big/BBS/MSGS/OUT.MIX" "$WORK/big/index0"
  "$BIN/mail_bench" --build "$WORK/small" scan 100 >/dev/null
  "$TOOLS/bench_fixture" spread "$WORK/small/BBS/MSGS/OUT.MIX"
  cp "$WORK/small/BBS/MSGS/OUT.MIX" "$WORK/small/index0"
  LABEL["basescan:big"]="SCAN, 100 new in a base of 100,000"
  LABEL["basescan:small"]="SCAN, the same 100 in an empty base"
  compare "SCAN of 100 new messages in a base of 100,000" basescan:big basescan:small
  expect "messages exported from the large base" "$(count_msg "$WORK/big/BBS/MAIL/OUT")" 100
}

reset_basescan() {
  rm -rf "$WORK/$1/BBS/MAIL/OUT"
  mkdir "$WORK/$1/BBS/MAIL/OUT"
  cp "$WORK/$1/index0" "$WORK/$1/BBS/MSGS/OUT.MIX"
}
run_basescan() { dovrecal "$WORK/$1" SCAN -Q -L; }
