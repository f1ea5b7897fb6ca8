#!/bin/sh
# Rebuilds the seed corpus fuzz/corpus/ from the default files of a board
# that SETUP installs and the realistic day of `make demo` (its inbound
# EchoMail, users, file lists, statistics and bulletin list), plus a few
# key scripts. Multi-file seeds join their files with the separator #@@#.
#
#   sh fuzz/make_corpus.sh [BUILD]     (BUILD holds bin/, default build)
set -eu
build=${1:-build}
bin=$(cd "$build/bin" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
corpus="$here/corpus"
site=$(mktemp -d)
trap 'rm -rf "$site"' EXIT
mkdir -p "$site/c/BBS"
export TALVENOR_DRIVES="C=$site/c"
export TALVENOR_CLOCK="1996-02-05 02:30:00"
unset COMSPEC TALVENOR_NAMES || true
cd "$site/c/BBS"
"$bin/talvenor-demo" package >/dev/null
printf '1\r' | "$bin/setup" >/dev/null
"$bin/talvenor-demo" night >/dev/null

rm -rf "$corpus"
for t in inbound_text toss_message message_base base_tool mail_config mail_data bulletin_data \
         bulletin_editor setup_keys field_editor strings_txt; do
  mkdir -p "$corpus/$t"
done
sep='#@@#'
join() {  # join OUT FILE...
  out=$1; shift
  first=1
  : >"$out"
  for f in "$@"; do
    [ $first = 1 ] || printf '%s' "$sep" >>"$out"
    first=0
    cat "$f" >>"$out"
  done
}
text() { printf "$1" >"$2"; }

# Inbound mail: the messages the link left, one and two at a time.
cp MSGS/12.MSG "$corpus/toss_message/one"
join "$corpus/toss_message/two" MSGS/12.MSG MSGS/13.MSG
for flags in 10 1f 58; do
  { printf "\\x$flags"; tail -c +191 MSGS/12.MSG; } >"$corpus/inbound_text/body-$flags"
done

# The base before and after the night's toss.
join "$corpus/message_base/waiting" MSGS/general.brd MSGS/general.mix
# talvenor-base reads the same bases, the mark (11) behind them.
printf '\013\000' >base_mark
join "$corpus/base_tool/waiting" MSGS/general.brd MSGS/general.mix base_mark
"$bin/dovrecal" TOSS -S -L >/dev/null
join "$corpus/message_base/tossed" MSGS/general.brd MSGS/general.mix
cp "$corpus/message_base/tossed" "$corpus/base_tool/tossed"
# With the mark (1) and the high-water message that a purge leaves.
cp MSGS/12.MSG MSGS/13.MSG .
"$bin/dovrecal" PURGE -S -L >/dev/null
printf '\001\000' >mark
join "$corpus/toss_message/with-mark" 12.MSG 13.MSG mark MSGS/1.MSG

printf 'GENERAL FROM Spam King\r\n*ALL* TO *Nobody ; a prefix\r\nGENERAL BOTH Jane Roe\r\n' >deletions
printf 'ALL -D -V2' >all
printf 'TOSS SCAN -Q -T' >toss_scan
join "$corpus/mail_config/night" DOVRECAL.CFG deletions all
join "$corpus/mail_config/toss-scan" DOVRECAL.CFG deletions toss_scan
printf 'QUIET\r\nUSE_BIOS\r\nTOP_STAR\r\nDELETE\r\nLOG_LEVEL 0\r\nNO_LOG\r\n' >flags
join "$corpus/mail_config/flags" flags deletions

join "$corpus/mail_data/defaults" STATUS.DAT DATA/fidonet.dat DATA/boards.dat

# The bulletin run's inputs: the data files, then talvenor.dat and config.DAT.
join "$corpus/bulletin_data/data" DATA/user.lst DATA/uploads.dat DATA/UTILS.DIR DATA/zlog.dat
join "$corpus/bulletin_data/all" DATA/user.lst DATA/uploads.dat DATA/UTILS.DIR DATA/zlog.dat \
  TALVENOR.DAT config.DAT

# Editor keys: list, add, change, delete, a bad number; then with the
# demo's list.
text 'Q' "$corpus/bulletin_editor/quit"
text 'AHead\r1\rdk5\rQ' "$corpus/bulletin_editor/add"
text 'C1\rNew header\r\r\rQ' "$corpus/bulletin_editor/change"
text 'D2\rQ' "$corpus/bulletin_editor/delete"
text 'D12x\r' "$corpus/bulletin_editor/bad-number"
{ printf 'C3\rTop\rab\rtd7\rQ'; printf '%s' "$sep"; cat config.DAT; } \
  >"$corpus/bulletin_editor/demo-list"

# SETUP: install with the default paths, with edited paths, the other menus.
text '1\r' "$corpus/setup_keys/install"
text '1Y\r\033[D\033[3~X\r\033[H\033[1;5C\033[1;5F\r\r\r\r\r\r\rYYYYYYYYYYYYYY' \
  "$corpus/setup_keys/edited-paths"
text '2\r' "$corpus/setup_keys/main-config"
text '31' "$corpus/setup_keys/string-file"
text '4' "$corpus/setup_keys/quit"

text '\030C:\\BBS\\\033[D\033[D\033[3~\033[2~XY\r\033\r' "$corpus/field_editor/edit"
text '\010\033[1;5D\033[1;5D\177\177\033[F\033[1;5F\rabc  \r' "$corpus/field_editor/words"

cp "$here/../phraser/example/STRINGS.TXT" "$corpus/strings_txt/example"
text 'one\r\ntwo\rthree\nstill three\r\032after the end' "$corpus/strings_txt/line-ends"
echo "seed corpus written to $corpus ($(du -sk "$corpus" | cut -f1) KB)"
