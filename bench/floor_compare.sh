#!/usr/bin/env bash
# Whole-process loads beside their floor, each timed command started after
# an idle gap (bench/pairs.sh), in pairs; prints the median of each and the
# median of the pairs' ratios beside the goal, and the same pairs run back
# to back beside them:
# - `tqdump --count` beside `load_floor` (one thread reading the file and
#   first-touching the record memory the table would hold, in plain pages)
#   on raw and data files of 2 million records (goal: at most 1.3 times the
#   floor);
# - the first open in the window: a freshly started viewer (tools/startprobe
#   --first-row, through bench/fresh_viewer.sh: a program folder, home and
#   settings of its own) given the raw file on its command line, from its
#   launch to the first painted row of the file's table (goal: at most
#   1.0 s), beside the floor of the same file. An absolute time: where
#   fresh memory costs more than twice what it cost where the goal was set
#   (bench/pairs.sh, VANTREL_BENCH_FRESH_MEMORY), it is shown with its ratio
#   to the floor and not judged.
# No timed run of any comparison may take more than three times the median
# of its side: a stall shows there.
#
# usage: bench/floor_compare.sh [BUILD_DIR] [RECORDS]
#   BUILD_DIR  a release build holding tools/tqgen, tools/tqdump,
#              tools/startprobe and bench/load_floor (default: build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
records=${2:-2000000}
for tool in tools/tqgen tools/tqdump tools/startprobe bench/load_floor; do
  if [ ! -x "$build/$tool" ]; then
    echo "floor_compare: $build/$tool is missing; build it first" >&2
    exit 1
  fi
done
work=$(mktemp -d /tmp/vantrel-floor-XXXXXX)
trap 'rm -rf "$work"' EXIT

source bench/pairs.sh

printf "median of at least %d pairs after one not counted, each run %s s after the last ended, the first\nof a pair changing, more until the ratios settle or the time budget is spent\n" "$pairs" "$idle"
fresh_memory_line
# other processes swing every figure: the load average goes beside them
printf "load average at the start: %s\n" "$(cut -d' ' -f1-3 /proc/loadavg)"
trap 'printf "load average at the end: %s\n" "$(cut -d" " -f1-3 /proc/loadavg)"; rm -rf "$work"' EXIT
for kind in raw data; do
  file="$work/sample.tq"
  args=(--records "$records" --processes 4 --threads 16 --depth 12)
  if [ "$kind" = data ]; then file="$work/sample.tqd"; args+=(--data); fi
  "$build/tools/tqgen" "${args[@]}" "$file" >/dev/null
  cat "$file" >/dev/null
  pair tq floor -- "$build/tools/tqdump" --count "$file" -- "$build/bench/load_floor" "$file"
  printf "%-4s %d records: tqdump --count %.3f s, floor %.3f s, ratio %.2f (goal: at most 1.3; %s), load %s\n" \
    "$kind" "$records" "$(median "$work/tq")" "$(median "$work/floor")" "$(median "$work/tq.ratio")" \
    "$(settling tq)" "$(load_now)"
  beside_back_to_back tq
  bench_goal "$kind tqdump --count beside the floor" "<=" "$(median "$work/tq.ratio")" 1.3
  bench_stall_goal tq "$kind tqdump --count and floor"
  if [ "$kind" = raw ]; then
    pair open floor -- bench/fresh_viewer.sh "$build/tools/startprobe" "$work" "$file" \
      -- "$build/bench/load_floor" "$file"
    printf "raw  %d records, a fresh viewer from its launch to the first painted row: %.3f s (goal: at most\n  1.0 s), floor %.3f s, ratio %.2f (%s), load %s\n" \
      "$records" "$(median "$work/open")" "$(median "$work/floor")" "$(median "$work/open.ratio")" \
      "$(settling open)" "$(load_now)"
    beside_back_to_back open
    bench_absolute_goal "raw first painted row of a fresh viewer, s" "<=" "$(median "$work/open")" 1.0 \
      "$(printf "%.2f x the floor" "$(median "$work/open.ratio")")"
    bench_stall_goal open "raw first painted row and floor"
  fi
  rm -f "$file"
done
bench_runs_goal
exit "$goals_missed"
