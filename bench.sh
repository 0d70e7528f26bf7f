#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in release in build-bench/
# and runs each of them, printing their figures.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
vantrel_install_packages
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF -DVANTREL_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)"
status=0
for b in build-bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@" || status=1
done
echo "== tqdump --count beside the floor of a load"
bench/floor_compare.sh build-bench || status=1
echo "== tqdump --count beside lnav"
bench/lnav_compare.sh build-bench || status=1
exit $status
