#!/usr/bin/env bash
# Whole-process loads beside their floor: `tqdump --count` and `load_floor`
# (which reads the file and first-touches the record memory the table would
# hold) on raw and data files of 2 million records, run in turn, five pairs;
# prints the median of each and their ratio beside the goal.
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

# Wall time of a command in seconds, its output dropped.
wall() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v ns=$(( end - start )) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for kind in raw data; do
  file="$work/sample.tq"
  args=(--records "$records" --processes 4 --threads 16 --depth 12)
  if [ "$kind" = data ]; then file="$work/sample.tqd"; args+=(--data); fi
  "$build/tools/tqgen" "${args[@]}" "$file"
  cat "$file" >/dev/null
  : >"$work/tq" ; : >"$work/floor"
  for _ in 1 2 3 4 5; do
    wall "$build/tools/tqdump" --count "$file" >>"$work/tq"
    wall "$build/bench/load_floor" "$file" >>"$work/floor"
  done
  tq=$(median <"$work/tq")
  floor=$(median <"$work/floor")
  awk -v k="$kind" -v n="$records" -v a="$tq" -v b="$floor" 'BEGIN {
    printf "%-4s %d records: tqdump --count %.3f s, floor %.3f s, ratio %.2f (goal: at most 1.6)\n",
           k, n, a, b, (b > 0 ? a / b : 0) }'
  rm -f "$file"
done
