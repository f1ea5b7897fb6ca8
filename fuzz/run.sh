#!/bin/sh
# Runs every fuzz target of a build for a fixed time, one after another,
# from its seed corpus fuzz/corpus/<target>/ (new inputs go into
# BUILD/corpus/<target>/). Fails on the first finding; the input that
# caused it is kept in BUILD/findings/.
#
#   sh fuzz/run.sh BUILD [SECONDS] [TARGET]
set -eu
build=$1
seconds=${2:-20}
only=${3:-}
source_dir=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build/findings"
failed=0
for target in "$build"/fuzz/fuzz_*; do
  name=${target##*/fuzz_}
  [ -n "$only" ] && [ "$only" != "$name" ] && continue
  seeds="$source_dir/corpus/$name"
  work="$build/corpus/$name"
  mkdir -p "$work" "$seeds"
  echo "== fuzz $name for ${seconds}s"
  # Leak checking is off as in the sanitizer tests: the programs hold
  # their buffers until they exit.
  if ! "$target" -max_total_time="$seconds" -timeout=10 -detect_leaks=0 -print_final_stats=1 \
      -dict="$source_dir/fuzz.dict" -artifact_prefix="$build/findings/$name-" \
      "$work" "$seeds" >"$build/findings/$name.log" 2>&1; then
    tail -n 60 "$build/findings/$name.log"
    echo "== fuzz $name: FINDING (log in $build/findings/$name.log)"
    failed=1
    break
  fi
  grep -a -E '^stat::number_of_executed_units|^Done' "$build/findings/$name.log" || true
done
exit $failed
