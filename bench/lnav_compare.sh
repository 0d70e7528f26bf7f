#!/usr/bin/env bash
# Side by side with a peer: makes a syslog file of 1 million lines with the
# sample generator, times `tqdump --count` on it and, when lnav is installed,
# lnav indexing the same file, and prints both and their ratio.
#
# lnav's syslog format wants classic lines ("host program[pid]: text"), which
# the predefined "SysLog" format (it wants "host facility.severity program:
# text") does not match, and no line shape fits both. So the file compared is
# a classic one, which tqdump reads through an import format that parses the
# same things as lnav: time, host, program, pid and the severity word. The
# predefined format's own kind of file, of the same size, is timed as well.
#
# usage: bench/lnav_compare.sh [BUILD_DIR] [LINES]
#   BUILD_DIR  a release build holding tools/tqgen and tools/tqdump
#              (default: build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
lines=${2:-1000000}
tqgen="$build/tools/tqgen"
tqdump="$build/tools/tqdump"
for tool in "$tqgen" "$tqdump"; do
  if [ ! -x "$tool" ]; then
    echo "lnav_compare: $tool is missing; build the tools first" >&2
    exit 1
  fi
done

work=$(mktemp -d /tmp/vantrel-lnav-XXXXXX)
trap 'rm -rf "$work"' EXIT
log="$work/classic.log"
"$tqgen" --syslog --classic --lines "$lines" "$log"
size=$(stat -c %s "$log")
own="$work/syslog.log"
"$tqgen" --syslog --lines "$lines" "$own"
formats="$work/TqFormats.ini"
cat >"$formats" <<'INI'
[Format1]
Name="ClassicSyslog"
Extension=log
Enabled=1
Visual=2
Mode=1
TIME=0,"(\w{3} [ \d]\d [\d:]+)\s"
HOST=1,"(\S+)\s"
TQNAME=2,"([^\[:]+)"
PID=3,"(?:\[(\d+)\])?:\s"
LEVEL=4,"(?:(\w+):\s)?"
TEXT=5,"(.*)"
INI

# Whole-process wall time (seconds) and, when /usr/bin/time exists, peak
# memory (MB) of a command; its standard output goes to $work/out.
measure() {
  local start end
  start=$(date +%s%N)
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "%M" -o "$work/rss" "$@" >"$work/out" 2>/dev/null
    peak="$(( $(tail -1 "$work/rss") / 1024 )) MB peak"
  else
    "$@" >"$work/out" 2>/dev/null
    peak="peak unknown"
  fi
  end=$(date +%s%N)
  seconds=$(awk -v ns=$(( end - start )) 'BEGIN { printf "%.3f", ns / 1e9 }')
}

printf "classic syslog file: %d lines, %d MB\n" "$lines" $(( size / 1000000 ))
# both files come from the page cache for every run
cat "$log" "$own" >/dev/null
measure "$tqdump" --count --import-format "$formats" ClassicSyslog "$log"
tq_seconds=$seconds
printf "tqdump --count:  %6.2f s  %s  (%s)\n" "$tq_seconds" "$peak" "$(tail -1 "$work/out")"

if command -v lnav >/dev/null 2>&1; then
  measure env HOME="$work" lnav -n -c ';SELECT count(*) FROM syslog_log' "$log"
  lnav_seconds=$seconds
  printf "lnav -n:         %6.2f s  %s  (%s rows)\n" "$lnav_seconds" "$peak" \
    "$(grep -Eo '[0-9]+' "$work/out" | tail -1)"
  awk -v a="$tq_seconds" -v b="$lnav_seconds" \
    'BEGIN { printf "ratio tqdump/lnav: %.2f (goal: at most 1)\n", (b > 0 ? a / b : 0) }'
else
  echo "lnav is not installed: no comparison (Debian package lnav)"
fi
measure "$tqdump" --count "$own"
printf "tqdump --count, predefined SysLog file of %d MB: %.2f s  %s  (%s)\n" \
  $(( $(stat -c %s "$own") / 1000000 )) "$seconds" "$peak" "$(tail -1 "$work/out")"
