#!/usr/bin/env bash
# Whole-process loads beside their floor: `tqdump --count` and `load_floor`
# (which reads the file and first-touches the record memory the table would
# hold) on raw and data files of 2 million records, in pairs
# (bench/pairs.sh); prints the median of each and the median of the pairs'
# ratios beside the goal.
#
# usage: bench/floor_compare.sh [BUILD_DIR] [RECORDS]
#   BUILD_DIR  a release build holding tools/tqgen, tools/tqdump and
#              bench/load_floor (default: build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
records=${2:-2000000}
for tool in tools/tqgen tools/tqdump bench/load_floor; do
  if [ ! -x "$build/$tool" ]; then
    echo "floor_compare: $build/$tool is missing; build it first" >&2
    exit 1
  fi
done
work=$(mktemp -d /tmp/vantrel-floor-XXXXXX)
trap 'rm -rf "$work"' EXIT

source bench/pairs.sh

printf "median of at least %d pairs after one not counted, the first of a pair changing, more until the\nratios settle or the time budget is spent\n" "$pairs"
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
  printf "%-4s %d records: tqdump --count %.3f s, floor %.3f s, ratio %.2f (goal: at most 1.6; %s)\n" \
    "$kind" "$records" "$(median "$work/tq")" "$(median "$work/floor")" "$(median "$work/tq.ratio")" "$(settling tq)"
  bench_goal "$kind tqdump --count beside the floor" "<=" "$(median "$work/tq.ratio")" 1.6
  rm -f "$file"
done
exit "$goals_missed"
