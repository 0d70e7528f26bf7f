#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in release in build-bench/
# and runs each of them, printing their figures.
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
cmake --build build-bench -j "$(nproc)"
status=0
for b in build-bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@" || status=1
done
echo "== tqdump --count beside the floor of a load"
bench/floor_compare.sh build-bench || status=1
echo "== whole-process loads of text files: tqdump --count beside lnav, one and two processors"
bench/lnav_compare.sh build-bench || status=1
exit $status
