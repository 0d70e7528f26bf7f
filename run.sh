#!/usr/bin/env bash
# Installs what is missing, builds a release build in build/ and starts the
# viewer on the files given. The tools (tqdump, tqgen) are built beside it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
vantrel_install_packages
# Sources compiled 8 to a unit (CMake's unity build): the headers are parsed
# once per unit, so a first build takes less than half as long.
cmake -S . -B build -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 -DCMAKE_BUILD_TYPE=Release \
  -DVANTREL_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
exec ./build/src/app/vantrel "$@"
