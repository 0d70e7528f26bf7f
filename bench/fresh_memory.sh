# What the first touch of fresh memory costs on this machine, and what
# follows for the goals; sourced by ./bench.sh and bench/pairs.sh.
#
# Most of a large load's time is the system handing out and clearing the
# pages of its records. bench/fresh_memory measures that cost in seconds per
# GiB of plain pages; ./bench.sh measures it once at its start and hands it
# on in VANTREL_BENCH_FRESH_MEMORY (a comparison script run alone measures
# it itself). Where it is more than twice the 0.35 s of the machines the
# goals were set on (README.md), a goal given as an absolute time or rate of
# a whole load is shown with its figure beside the floor of the same run,
# marked "not judged on this machine", and does not fail the run: the goals
# judged beside the floor decide there. bench/BenchGoals.h holds the same
# limit for the benchmark programs.
fresh_memory_judged=0.70

# Measures the figure with BUILD/bench/fresh_memory unless it is known (set
# beforehand, or BUILD does not hold the program); says what it measured.
#   fresh_memory_measure BUILD
fresh_memory_measure() {
  local program=$1/bench/fresh_memory out
  [ -z "${VANTREL_BENCH_FRESH_MEMORY:-}" ] && [ -x "$program" ] || return 0
  echo "fresh memory: the first touch of 1 GiB in plain pages, best of 3 runs"
  out=$("$program") || out=""
  echo "$out"
  VANTREL_BENCH_FRESH_MEMORY=$(awk '$1 == "fresh-memory-seconds-per-GiB" { print $2 }' <<<"$out")
  export VANTREL_BENCH_FRESH_MEMORY
}

# "yes" when the absolute goals are judged on this machine, else what the
# goal table says instead of met or missed.
absolute_judged() {
  awk -v f="${VANTREL_BENCH_FRESH_MEMORY:-0}" -v most="$fresh_memory_judged" \
    'BEGIN { if (f + 0 > most) printf "not judged on this machine (fresh memory %s s/GiB)\n", f; else print "yes" }'
}

# A line on the figure and what follows from it.
fresh_memory_line() {
  if [ -z "${VANTREL_BENCH_FRESH_MEMORY:-}" ]; then
    echo "fresh memory: not measured, every goal is judged"
  elif [ "$(absolute_judged)" = yes ]; then
    printf "fresh memory: %s s/GiB (the goals were set at 0.35): every goal is judged\n" \
      "$VANTREL_BENCH_FRESH_MEMORY"
  else
    printf "fresh memory: %s s/GiB, more than %s: the absolute goals of whole loads are not judged on\nthis machine, the goals beside the floor are\n" \
      "$VANTREL_BENCH_FRESH_MEMORY" "$fresh_memory_judged"
  fi
}
