#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in release in build-bench/
# and runs each of them, printing their figures; ends with a table of every
# goal beside its figure and exits non-zero when a goal was missed.
# BENCH_PROGRAMS="bench_graph bench_table" runs only those programs (the
# comparison scripts are floor_compare and lnav_compare, which start every
# timed process after an idle gap: VANTREL_BENCH_IDLE seconds, 8 unless
# set, see bench/pairs.sh); BENCH_JOBS limits
# the build's jobs on a shared machine. VANTREL_BENCH_GOAL_FACTOR=0.001 makes
# the goals impossible, which shows a missed goal failing the run.
# At its start it measures what the first touch of fresh memory costs on
# this machine and hands it to every benchmark in VANTREL_BENCH_FRESH_MEMORY
# (set it beforehand to skip the measurement): where it is more than twice
# the figure of the machines the goals were set on, the goals given as an
# absolute time or rate of a whole load are shown beside the floor of the
# same run and not judged (bench/fresh_memory.sh).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
vantrel_install_packages
# The peer that the whole-process figures of text logs are compared with:
# the benchmarks alone need it, so neither run.sh nor test.sh installs it.
if ! command -v lnav >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing lnav for the comparison of text-log loads"
  lnav_install() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends lnav >/dev/null; }
  lnav_install || { $sudo apt-get update -qq && lnav_install; } ||
    echo "lnav could not be installed: the comparison is left out"
fi
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF -DVANTREL_BENCH=ON >/dev/null
cmake --build build-bench -j "${BENCH_JOBS:-$(nproc)}"
source bench/fresh_memory.sh
echo "== fresh memory"
fresh_memory_measure build-bench
fresh_memory_line
goals=$(mktemp /tmp/vantrel-goals-XXXXXX)
trap 'rm -f "$goals"' EXIT
export VANTREL_BENCH_GOALS=$goals
wanted() { [ -z "${BENCH_PROGRAMS:-}" ] || [[ " $BENCH_PROGRAMS " == *" $1 "* ]]; }
failed=()
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
for b in build-bench/bench/bench_*; do
  [ -x "$b" ] || continue
  wanted "$(basename "$b")" || continue
  echo "== $(basename "$b")"
  "$b" "$@" || failed+=("$(basename "$b")")
done
if wanted floor_compare; then
  echo "== whole-process loads after idle gaps: tqdump --count beside the floor of a load, a fresh viewer's first painted row"
  bench/floor_compare.sh build-bench || failed+=(floor_compare)
fi
if wanted lnav_compare; then
  echo "== whole-process loads of text files: tqdump --count beside lnav, one and two processors"
  bench/lnav_compare.sh build-bench || failed+=(lnav_compare)
fi

echo
echo "== summary (load average at the start: $load_start, at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
fresh_memory_line
{
  printf "benchmark\tgoal\tfigure\tmet\n"
  cat "$goals"
} | awk -F'\t' '{ for (i = 1; i <= NF; ++i) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) } }
    END { for (r = 1; r <= NR; ++r) printf "%-*s  %-*s  %-*s  %s\n", width[1], cell[r, 1], width[2], cell[r, 2],
          width[3], cell[r, 3], cell[r, 4] }'
missed=$(awk -F'\t' '$4 != "yes" && $4 !~ /^not judged/' "$goals" | wc -l)
unjudged=$(awk -F'\t' '$4 ~ /^not judged/' "$goals" | wc -l)
echo "$(wc -l <"$goals") goals, $missed missed, $unjudged not judged on this machine"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}"
  exit 1
fi
