#!/usr/bin/env bash
# Installs what is missing, builds a release build in build/ and starts the
# viewer on the files given. The tools (tqdump, tqgen) are built beside it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
vantrel_install_packages
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
exec ./build/src/app/vantrel "$@"
