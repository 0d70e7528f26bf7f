#!/usr/bin/env bash
# Fails, naming each file, when a C++ file of the tree differs from what
# clang-format makes of it with the project's .clang-format. Formatters of
# other versions break lines differently, so the one Debian 12 ships is used.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
list_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h' '*.c' '*.hpp'
  else # an unpacked copy without its history
    find src tests bench tools \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.hpp' \) -print0
  fi
}
list_sources |
  xargs -0 -n 64 -P "$(nproc)" "$format" --dry-run --Werror 2>&1 |
  grep -E '^[^ ]+:[0-9]+:[0-9]+: error' | cut -d: -f1 | sort -u >"${TMPDIR:-/tmp}/vantrel-format.$$" || true
if [ -s "${TMPDIR:-/tmp}/vantrel-format.$$" ]; then
  echo "These files differ from .clang-format (run: $format -i FILE...):"
  cat "${TMPDIR:-/tmp}/vantrel-format.$$"
  rm -f "${TMPDIR:-/tmp}/vantrel-format.$$"
  exit 1
fi
rm -f "${TMPDIR:-/tmp}/vantrel-format.$$"
echo "Formatting: every C++ file matches .clang-format"
