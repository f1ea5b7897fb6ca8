#!/usr/bin/env bash
# Side-by-side timings of the night's work on the built tree: each program
# of ours, CrashMail II's comparable pass, and an I/O floor program (the
# least any program doing the same work must do), timed in turn as whole
# processes, every input in the page cache. Prints each median and the
# ratio of ours to the other; docs/BENCHMARKS.md quotes a run.
#
#   bench/run.sh [BUILD_DIR]        (make bench)
#
#   RUNS=5                counted runs of each, after one warm-up
#   SIZES="1000 10000 30000"  message counts of TOSS and SCAN
#   BENCH_WORK=DIR        where the fixtures go (BUILD_DIR/bench-work),
#                         removed at the end unless KEEP=1
#   CRASHMAIL=/usr/bin/crashmail
#   CASES="toss scan large bases bullmake phraser"  the groups to time
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "${1:-build}" && pwd)
BIN=$BUILD/bin
TOOLS=$BUILD/bench-tools
WORK=${BENCH_WORK:-$BUILD/bench-work}
RUNS=${RUNS:-5}
SIZES=${SIZES:-1000 10000 30000}
CRASHMAIL=${CRASHMAIL:-/usr/bin/crashmail}
CXX=${CXX:-c++}

# shellcheck source=bench/timing.sh
. "$HERE/timing.sh"
# shellcheck source=bench/crashmail.sh
. "$HERE/crashmail.sh"

for program in dovrecal bullmake phraser talvenor-base mail_bench bulletin_bench; do
  [[ -x $BIN/$program ]] || { echo "bench: $BIN/$program is not built (make bench)" >&2; exit 1; }
done
HAVE_CRASHMAIL=1
[[ -x $CRASHMAIL ]] || { HAVE_CRASHMAIL=0; echo "bench: no $CRASHMAIL (apt-get install crashmail); its rows are left out" >&2; }

# The floor programs and the fixture helper: plain C++, built here so that
# they stay out of the project's build and its tests.
mkdir -p "$TOOLS"
for source in "$HERE"/*.cpp; do
  tool=$TOOLS/$(basename "$source" .cpp)
  if [[ ! -x $tool || $source -nt $tool ]]; then
    $CXX -std=c++20 -O2 -Wall -Wextra -Werror -o "$tool" "$source"
  fi
done

export TALVENOR_CLOCK="1996-02-05 13:45:30.50" TALVENOR_NAMES=lower
unset COMSPEC TALVENOR_SCREEN_DUMP TALVENOR_DRIVES
rm -rf "$WORK"
mkdir -p "$WORK"
: >"$WORK/errors.log"

# dovrecal SITE ARGS...: runs dovrecal in the BBS home of a site built by
# mail_bench, whose drive C: is SITE.
dovrecal() { (cd "$1/BBS" && TALVENOR_DRIVES="C=$1" exec "$BIN/dovrecal" "${@:2}"); }

count_msg() { find "$1" -maxdepth 1 -name '*.msg' | wc -l; }

expect() {
  if [[ $2 != "$3" ]]; then
    echo "bench: $1: $2, expected $3" >&2
    exit 1
  fi
}

echo "$(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)," \
  "$(. /etc/os-release && echo "$PRETTY_NAME"), $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)"
echo "median of $RUNS runs after a warm-up, in turn; ratio = first line's median / this line's"

# shellcheck source=bench/mail_cases.sh
. "$HERE/mail_cases.sh"
# shellcheck source=bench/other_cases.sh
. "$HERE/other_cases.sh"
# shellcheck source=bench/base_cases.sh
. "$HERE/base_cases.sh"
CASES=${CASES:-toss scan large bases bullmake phraser}
timed() { [[ " $CASES " == *" $1 "* ]]; }

if timed toss; then for n in $SIZES; do toss_case "$n"; done; fi
if timed scan; then for n in $SIZES; do scan_case "$n"; done; fi
if timed large; then large_base_case; fi
if timed bases; then base_case; fi
if timed bullmake; then bullmake_case; fi
if timed phraser; then phraser_case; fi

if timed toss && timed scan; then
echo
echo "Linearity (median per message)"
for n in $SIZES; do
  printf '  %6d messages: TOSS %6.1f us, SCAN %6.1f us\n' "$n" \
    "$(awk -v t="${MEDIAN[toss:$n]}" -v n="$n" 'BEGIN { print t * 1e6 / n }')" \
    "$(awk -v t="${MEDIAN[scan:$n]}" -v n="$n" 'BEGIN { print t * 1e6 / n }')"
done
fi

echo
echo "| work | ours | peer or floor | ratio |"
echo "|---|---|---|---|"
printf '%s\n' "${SUMMARY[@]}"

[[ ${KEEP:-0} == 1 ]] || rm -rf "$WORK"
