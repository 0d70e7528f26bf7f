#!/usr/bin/env bash
# scripts/check-format.sh against formatters of every kind: the real one
# (through a wrapper) over a tree that matches and one that does not, and
# fakes that fail, print nothing, echo their input or format otherwise, and
# none at all. Each runs the script on a small tree of its own, with a PATH
# that holds the fake and the plain tools the script needs, nothing else.
# Usage: tst_check_format.sh PATH/TO/check-format.sh
set -uo pipefail
script=$1
real=$(command -v clang-format-14 || command -v clang-format) || {
  echo "SKIP: no clang-format-14 or clang-format to check the script with"
  exit 77
}
root=$(cd "$(dirname "$script")/.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tst-check-format.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# no repository above the trees: the script lists their files itself
export GIT_CEILING_DIRECTORIES=$tmp

mkdir "$tmp/tools"
for tool in bash env dirname mktemp rm tr wc mkdir cp cat head sed cmp xargs nproc grep cut sort find; do
  ln -s "$(command -v "$tool")" "$tmp/tools/$tool"
done

# A tree of the script, the project's style and one C++ file.
make_tree() { # DIR CONTENT-OF-src/unit.cpp
  mkdir -p "$1/scripts" "$1/src" "$1/tests" "$1/bench" "$1/tools"
  cp "$script" "$1/scripts/check-format.sh"
  cp "$root/.clang-format" "$1/.clang-format"
  printf '%s' "$2" >"$1/src/unit.cpp"
}
formatted=$'int twice(int n)\n{\n    return n * 2;\n}\n'
misformatted=$'int twice(int n) {return n*2;}\n'

failures=0
# NAME FAKE-BODY (empty: no formatter) TREE-FILE EXPECTED-STATUS EXPECTED-TEXT
check() {
  local name=$1 body=$2 unit=$3 want=$4 text=$5 dir=$tmp/case$((++cases)) status output
  make_tree "$dir" "$unit"
  mkdir "$dir/fake"
  if [ -n "$body" ]; then
    printf '#!/bin/bash\n%s\n' "$body" >"$dir/fake/clang-format-14"
    chmod +x "$dir/fake/clang-format-14"
  fi
  output=$(PATH="$dir/fake:$tmp/tools" "$dir/scripts/check-format.sh" 2>&1)
  status=$?
  if [ "$status" -ne "$want" ] || [[ $output != *"$text"* ]]; then
    echo "FAILED: $name: exit $status (expected $want), expected to hold \"$text\"; printed:"
    echo "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}
cases=0
check "the real formatter, a tree that matches" "exec $real \"\$@\"" "$formatted" 0 \
  "every C++ file matches .clang-format (1 files)"
check "the real formatter, a file that differs" "exec $real \"\$@\"" "$misformatted" 1 \
  $'These files differ from .clang-format'
check "a formatter that fails" 'echo "cannot read the style" >&2; exit 3' "$formatted" 1 \
  "exited with 3 on a misformatted sample: cannot read the style"
check "a formatter that prints nothing" 'exit 0' "$formatted" 1 \
  "printed nothing for a misformatted sample"
check "a formatter that echoes its input" 'cat "${@: -1}"' "$formatted" 1 \
  "gave a misformatted sample back unchanged"
check "a formatter of another style" "echo 'int twice(int n) { return n * 2; }'" "$formatted" 1 \
  "formatted a sample otherwise than .clang-format asks"
check "no formatter" "" "$formatted" 1 "no clang-format-14 or clang-format on PATH"
if [ "$failures" -gt 0 ]; then
  echo "$failures of $cases cases failed"
  exit 1
fi
echo "all $cases cases passed"
