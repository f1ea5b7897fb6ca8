# shellcheck shell=bash
# Timing of whole processes, side by side: sourced by run.sh.
#
# A contender KIND:ARG is two shell functions called with ARG, reset_KIND
# (puts its state back, not timed) and run_KIND (the timed process), and a
# label in LABEL[KIND:ARG].
# compare runs every contender of a group once as a warm-up, then RUNS
# rounds in turn (A B C A B C ...), so that a burst of load on the shared
# machine falls on all of them alike rather than on one.

declare -A LABEL SAMPLES MEDIAN
SUMMARY=()

# median min max of the microsecond figures given, in seconds.
stats() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "%.4f %.4f %.4f\n", m / 1e6, v[1] / 1e6, v[NR] / 1e6 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# compare TITLE NAME... : times the contenders and prints each one's median
# with the ratio of the first contender's median to its own.
compare() {
  local title=$1 round name start end
  shift
  for name in "$@"; do SAMPLES[$name]=""; done
  for ((round = 0; round <= RUNS; round++)); do
    for name in "$@"; do
      "reset_${name%%:*}" "${name#*:}"
      # Microseconds since the epoch, read without starting a process.
      start=${EPOCHREALTIME/./}
      if ! "run_${name%%:*}" "${name#*:}" >/dev/null 2>>"$WORK/errors.log"; then
        echo "bench: $name failed; its standard error is in $WORK/errors.log" >&2
        exit 1
      fi
      end=${EPOCHREALTIME/./}
      ((round > 0)) && SAMPLES[$name]+="$((end - start)) "
    done
  done
  echo
  echo "$title"
  local first=$1 m lo hi
  for name in "$@"; do
    # shellcheck disable=SC2086  # the samples are words
    read -r m lo hi < <(stats ${SAMPLES[$name]})
    MEDIAN[$name]=$m
    if [[ $name == "$first" ]]; then
      printf '  %-46s %8.3f s  (%.3f-%.3f)\n' "${LABEL[$name]}" "$m" "$lo" "$hi"
    else
      printf '  %-46s %8.3f s  (%.3f-%.3f)  ratio %s\n' "${LABEL[$name]}" "$m" "$lo" "$hi" \
        "$(ratio "${MEDIAN[$first]}" "$m")"
      SUMMARY+=("| $title | $(printf '%.3f' "${MEDIAN[$first]}") s | ${LABEL[$name]}: $(printf '%.3f' "$m") s | $(ratio "${MEDIAN[$first]}" "$m") |")
    fi
  done
}
