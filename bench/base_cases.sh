# shellcheck shell=bash disable=SC2034  # LABEL belongs to run.sh
# The cases of talvenor-base (sourced by run.sh): check and stats of a base
# of 100,000 messages (mail_bench's OUT, about 3 KB each, each posted a
# second after the one before) beside the floor, reading its two files
# once. A base does not stay in the page cache between tools by accident:
# every contender reads it warm, after the warm-up round.

base_tool() { (cd "$1/BBS" && TALVENOR_DRIVES="C=$1" exec "$BIN/talvenor-base" "${@:2}"); }

base_case() {
  local site=$WORK/bases
  "$BIN/mail_bench" --build "$site" scan 100000 >/dev/null
  "$TOOLS/bench_fixture" spread "$site/BBS/MSGS/OUT.MIX"
  # mail_bench leaves OUT's next serial at 0 behind the serials 0 to 99,999
  # it stores, which check rightly calls a fault: the next serial 100,000
  # (A0 86 01 00) at offset 50 of the area record.
  printf '\240\206\001\000' | dd of="$site/BBS/DATA/BOARDS.DAT" bs=1 seek=50 conv=notrunc 2>/dev/null
  LABEL["basecheck:x"]="talvenor-base check OUT"
  LABEL["basestats:x"]="talvenor-base stats"
  LABEL["basefloor:x"]="floor: OUT.BRD and OUT.MIX read once"
  compare "check of a base of 100,000 messages ($(($(stat -c %s "$site/BBS/MSGS/OUT.BRD") / 1048576)) MiB)" \
    basecheck:x basefloor:x
  compare "stats of the same base" basestats:x basefloor:x
  expect "check of the large base" "$(base_tool "$site" check OUT | head -n 1)" \
    "OUT: sound, 100000 messages"
}

reset_basecheck() { :; }
run_basecheck() { base_tool "$WORK/bases" check OUT; }
reset_basestats() { :; }
run_basestats() { base_tool "$WORK/bases" stats; }
reset_basefloor() { :; }
run_basefloor() { "$TOOLS/read_floor" "$WORK/bases/BBS/MSGS/OUT.BRD" "$WORK/bases/BBS/MSGS/OUT.MIX"; }
