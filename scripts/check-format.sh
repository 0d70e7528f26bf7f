#!/usr/bin/env bash
# Fails, naming each file, when a C++ file of the tree differs from what
# clang-format makes of it with the project's .clang-format. Formatters of
# other versions break lines differently, so the one Debian 12 ships is used.
#
# Every file is formatted to a copy and compared with itself, and every file
# must come back with a verdict: a formatter that is missing, exits non-zero
# or prints nothing for a file that is not empty fails the step with its
# reason, so that a broken formatter can never pass as "every file matches".
# Before the tree is judged, the formatter must prove itself on a sample that
# is known to be misformatted: one that fails on it, prints nothing, gives it
# back unchanged or makes of it anything but what .clang-format asks fails
# the step, as it would otherwise find every file as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! format=$(command -v clang-format-14 || command -v clang-format); then
  echo "Formatting: no clang-format-14 or clang-format on PATH; install clang-format-14" >&2
  exit 1
fi
list_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h' '*.c' '*.hpp'
  else # an unpacked copy without its history
    find src tests bench tools \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.hpp' \) -print0
  fi
}
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-format.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A misformatted sample and what the project's style makes of it, formatted
# as every file of the tree is: beside a copy of .clang-format.
prove_formatter() {
  local sample=$work/sample/sample.cpp out=$work/sample/out err=$work/sample/err status=0 reason
  mkdir "$work/sample"
  cp .clang-format "$work/sample/.clang-format"
  printf 'int  twice( int  n ){return n*2;}\n' >"$sample"
  "$format" --style=file "$sample" >"$out" 2>"$err" || status=$?
  if [ "$status" -ne 0 ]; then
    reason=$(head -c 400 "$err" | tr -s "\n" " " | sed "s/ *$//")
    echo "Formatting: $format exited with $status on a misformatted sample${reason:+: $reason}" >&2
  elif [ ! -s "$out" ]; then
    echo "Formatting: $format printed nothing for a misformatted sample" >&2
  elif cmp -s "$sample" "$out"; then
    echo "Formatting: $format gave a misformatted sample back unchanged" >&2
  elif [ "$(cat "$out")" != "$(printf 'int twice(int n)\n{\n    return n * 2;\n}')" ]; then
    echo "Formatting: $format formatted a sample otherwise than .clang-format asks; it gave:" >&2
    head -c 400 "$out" >&2
    echo >&2
  else
    return 0
  fi
  return 1
}
prove_formatter || exit 1

list_sources >"$work/files"
total=$(tr -cd '\0' <"$work/files" | wc -c)
if [ "$total" -eq 0 ]; then
  echo "Formatting: no C++ file found to check" >&2
  exit 1
fi

# One line per file: "same FILE", "differs FILE" or "failed FILE: reason".
# shellcheck disable=SC2016 # expanded by the inner shell
check_files='
format=$1 work=$2
shift 2
out=$work/out.$$
for file in "$@"; do
  if "$format" --style=file "$file" >"$out" 2>"$out.err"; then
    if [ -s "$file" ] && [ ! -s "$out" ]; then
      echo "failed $file: $format printed nothing for it"
    elif cmp -s "$file" "$out"; then
      echo "same $file"
    else
      echo "differs $file"
    fi
  else
    status=$?
    reason=$(head -c 400 "$out.err" | tr -s "\n" " " | sed "s/ *$//")
    echo "failed $file: $format exited with $status${reason:+: $reason}"
  fi
done
rm -f "$out" "$out.err"
'
if ! xargs -0 -n 32 -P "$(nproc)" bash -c "$check_files" check-format "$format" "$work" \
  <"$work/files" >"$work/verdicts"; then
  echo "Formatting: checking the files with $format failed" >&2
  exit 1
fi

failed=$(grep -c '^failed ' "$work/verdicts" || true)
if [ "$failed" -gt 0 ]; then
  echo "Formatting: $format failed on $failed files:" >&2
  grep '^failed ' "$work/verdicts" | cut -d' ' -f2- | sort >"$work/failed"
  sed -n '1,20p' "$work/failed" >&2
  if [ "$failed" -gt 20 ]; then echo "(and $((failed - 20)) more)" >&2; fi
  exit 1
fi
checked=$(grep -c -E '^(same|differs) ' "$work/verdicts" || true)
if [ "$checked" -ne "$total" ]; then
  echo "Formatting: $format gave a verdict on $checked of $total files" >&2
  exit 1
fi
if grep -q '^differs ' "$work/verdicts"; then
  echo "These files differ from .clang-format (run: $format -i FILE...):"
  grep '^differs ' "$work/verdicts" | cut -d' ' -f2- | sort
  exit 1
fi
echo "Formatting: every C++ file matches .clang-format ($total files)"
