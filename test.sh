#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds every test with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-test/ and runs them all headless; then
# builds them in the release configuration (build-release/) and runs them
# again; then runs the load's thread tests once more under ThreadSanitizer
# (build-tsan/).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
vantrel_install_packages
# A file that drifts from .clang-format fails here, in seconds, before any build.
scripts/check-format.sh
jobs=$(nproc)
# A unity build: the sources of a target compiled 8 to a unit, so that the
# headers (Qt's, gtest's) are parsed once per unit, not once per file; on 2
# processors the builds are most of this script's time.
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8)
# -O1 with line tables only: half the compile time of -O2 -g, and the
# sanitizers still report file and line.
cmake -S . -B build-test "${unity[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_SANITIZE=ON -DVANTREL_TESTS=ON \
  -DVANTREL_PICTURE_TOOLS=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
cmake --build build-test -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-test && ctest --output-on-failure -j "$jobs" --timeout 600)

# What users build: CMake's own Release flags (-O3) without sanitizers,
# glibc's allocator and the optimiser's floating point. Goldens, resource
# counts and timings differ here first. The time zones do not depend on the
# build: one zone suffices. The picture tools, which no test runs, are
# compiled here only. Flags left in the cache by an older run are put back to
# CMake's.
cmake -S . -B build-release "${unity[@]}" -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=ON -DVANTREL_PICTURE_TOOLS=ON \
  -UCMAKE_CXX_FLAGS_RELEASE -UCMAKE_C_FLAGS_RELEASE >/dev/null
cmake --build build-release -j "$jobs"
(cd build-release && ctest --output-on-failure -j "$jobs" --timeout 600 -E '^Europe_Berlin\.')

# A data race between the loading thread and its helpers shows only under
# ThreadSanitizer; the engine's tests alone are built that way.
cmake -S . -B build-tsan "${unity[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TSAN=ON -DVANTREL_TESTS=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
cmake --build build-tsan -j "$jobs" --target tst_tqlib
echo "ThreadSanitizer: the load's thread tests"
# without address-space randomisation: ThreadSanitizer refuses some layouts
TSAN_OPTIONS=halt_on_error=1:exitcode=66 setarch "$(uname -m)" -R build-tsan/tests/tqlib/tst_tqlib --gtest_brief=1 \
  --gtest_filter='LoadThreads.*:Golden.*:BatchWriter.*:ListFile.ImagesReadAhead*:ReadAhead.*' >build-tsan/tsan.log 2>&1 || { cat build-tsan/tsan.log; exit 1; }
tail -n 2 build-tsan/tsan.log
