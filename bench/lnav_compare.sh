#!/usr/bin/env bash
# Whole-process loads of text files, each figure beside a reference timed in
# the same run, in pairs (bench/pairs.sh: each timed command started after
# an idle gap, as a user starts it; at least five pairs after one not
# counted, more until the ratios settle or the time budget is spent, the
# first of a pair changing, medians of the pairs' ratios; these machines are
# shared, and the first touch of memory swings from run to run). The same
# pairs run back to back are printed beside; the goals are judged on the
# runs after idle gaps, and no run of a comparison may take more than three
# times the median of its side.
#
# - a classic syslog file: `tqdump --count` beside lnav indexing the same
#   file (when lnav is installed; ./bench.sh installs it);
# - a SysLog file (the predefined format): lines a second, and two
#   processors (`taskset -c 0,1`) beside one (everything on the loading
#   thread);
# - a CSV file: lines a second;
# - a SysLog and a CSV file of twice as many lines beside bench/load_floor
#   (reading the file and first-touching the record memory of its lines),
#   when that is built.
#
# The lines a second of SysLog and CSV are absolute rates: they are shown
# with the ratios to the floor, and where fresh memory costs more than twice
# what it cost where the goals were set (bench/pairs.sh,
# VANTREL_BENCH_FRESH_MEMORY) they are not judged. The comparison with lnav
# is judged everywhere, shown with the peak memory of each side.
#
# lnav's syslog format wants classic lines ("host program[pid]: text"), which
# the predefined "SysLog" format (it wants "host facility.severity program:
# text") does not match, and no line shape fits both. So the file compared is
# a classic one, which tqdump reads through an import format that parses the
# same things as lnav: time, host, program, pid and the severity word.
#
# usage: bench/lnav_compare.sh [BUILD_DIR] [LINES]
#   BUILD_DIR  a release build holding tools/tqgen and tools/tqdump
#              (default: build-bench)
#   LINES      lines of the log files (default 1000000; the CSV file and the
#              files timed beside the floor have twice as many)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
lines=${2:-1000000}
pairs=5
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
classic="$work/classic.log"
"$tqgen" --syslog --classic --lines "$lines" "$classic"
own="$work/syslog.log"
"$tqgen" --syslog --lines "$lines" "$own"
csv="$work/sample.csv"
csv_lines=$((2 * lines))
"$tqgen" --csv "$work/GenCsv.ini" --lines "$csv_lines" "$csv"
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

source bench/pairs.sh

# every file comes from the page cache for every run
cat "$classic" "$own" "$csv" >/dev/null
printf "median of at least %d pairs after one not counted, each run %s s after the last ended, the first\nof a pair changing, more until the ratios settle or the time budget is spent; user: user time alone\n" "$pairs" "$idle"
fresh_memory_line
# other processes swing every figure: the load average goes beside them
printf "load average at the start: %s\n" "$(cut -d' ' -f1-3 /proc/loadavg)"
trap 'printf "load average at the end: %s\n" "$(cut -d" " -f1-3 /proc/loadavg)"; rm -rf "$work"' EXIT

printf "\nclassic syslog file: %d lines, %d MB\n" "$lines" $(($(stat -c %s "$classic") / 1000000))
if command -v lnav >/dev/null 2>&1; then
  mkdir -p "$work/home"
  pair tqdump lnav -- "$tqdump" --count --import-format "$formats" ClassicSyslog "$classic" \
    -- env HOME="$work/home" lnav -n -c ';SELECT count(*) FROM syslog_log' "$classic"
  printf "tqdump --count:  %6.2f s  %s\n" "$(median "$work/tqdump")" "$(peak "$work/tqdump")"
  printf "lnav -n:         %6.2f s  %s\n" "$(median "$work/lnav")" "$(peak "$work/lnav")"
  printf "ratio tqdump/lnav: %.2f (goal: at most 0.25), user %.2f (%s), load %s\n" "$(median "$work/tqdump.ratio")" \
    "$(median "$work/tqdump.uratio")" "$(settling tqdump)" "$(load_now)"
  beside_back_to_back tqdump
  bench_goal "classic syslog, tqdump beside lnav" "<=" "$(median "$work/tqdump.ratio")" 0.25 \
    "tqdump $(peak "$work/tqdump"), lnav $(peak "$work/lnav")"
  bench_stall_goal tqdump "classic syslog, tqdump and lnav"
else
  echo "lnav is not installed: no comparison (Debian package lnav; ./bench.sh installs it)"
fi

printf "\nSysLog file: %d lines, %d MB\n" "$lines" $(($(stat -c %s "$own") / 1000000))
pair all one -- "$tqdump" --count "$own" -- taskset -c 0 "$tqdump" --count "$own"
all=$(median "$work/all")
printf "tqdump --count, every processor:  %6.2f s  %s  %.2f M lines/s (goal: at least 2)\n" "$all" \
  "$(peak "$work/all")" "$(awk -v n="$lines" -v s="$all" 'BEGIN { print (s > 0 ? n / s / 1e6 : 0) }')"
syslog_rate=$(awk -v n="$lines" -v s="$all" 'BEGIN { print (s > 0 ? n / s / 1e6 : 0) }')
printf "one processor (taskset -c 0):     %6.2f s  ratio every/one %.2f (%s), load %s\n" "$(median "$work/one")" \
  "$(median "$work/all.ratio")" "$(settling all)" "$(load_now)"
beside_back_to_back all
bench_stall_goal all "SysLog, every processor and one"
pair two one -- taskset -c 0,1 "$tqdump" --count "$own" -- taskset -c 0 "$tqdump" --count "$own"
printf "two processors (taskset -c 0,1):  %6.2f s  ratio two/one %.2f (goal: at most 1; %s), load %s\n" \
  "$(median "$work/two")" "$(median "$work/two.ratio")" "$(settling two)" "$(load_now)"
beside_back_to_back two
bench_goal "SysLog, two processors beside one" "<=" "$(median "$work/two.ratio")" 1
bench_stall_goal two "SysLog, two processors and one"

printf "\nCSV file: %d lines, %d MB\n" "$csv_lines" $(($(stat -c %s "$csv") / 1000000))
pair csv csvone -- "$tqdump" --count --import-format "$work/GenCsv.ini" GenCsv "$csv" \
  -- taskset -c 0 "$tqdump" --count --import-format "$work/GenCsv.ini" GenCsv "$csv"
csv_all=$(median "$work/csv")
printf "tqdump --count, every processor:  %6.2f s  %s  %.2f M lines/s (goal: at least 4)\n" "$csv_all" \
  "$(peak "$work/csv")" "$(awk -v n="$csv_lines" -v s="$csv_all" 'BEGIN { print (s > 0 ? n / s / 1e6 : 0) }')"
csv_rate=$(awk -v n="$csv_lines" -v s="$csv_all" 'BEGIN { print (s > 0 ? n / s / 1e6 : 0) }')
printf "one processor (taskset -c 0):     %6.2f s  ratio every/one %.2f (%s), load %s\n" "$(median "$work/csvone")" \
  "$(median "$work/csv.ratio")" "$(settling csv)" "$(load_now)"
beside_back_to_back csv
bench_stall_goal csv "CSV, every processor and one"

floor="$build/bench/load_floor"
syslog_floor="the floor not measured"
csv_floor="the floor not measured"
if [ -x "$floor" ]; then
  own2="$work/syslog2.log"
  "$tqgen" --syslog --lines "$csv_lines" "$own2"
  cat "$own2" >/dev/null
  printf "\nbeside the floor (bench/load_floor: the file read, the record memory first-touched in plain pages)\n"
  pair logfloor floor -- "$tqdump" --count "$own2" -- "$floor" "$own2"
  printf "SysLog %d lines: tqdump --count %.2f s, floor %.2f s, ratio %.2f (%s), load %s\n" "$csv_lines" \
    "$(median "$work/logfloor")" "$(median "$work/floor")" "$(median "$work/logfloor.ratio")" \
    "$(settling logfloor)" "$(load_now)"
  beside_back_to_back logfloor
  bench_stall_goal logfloor "SysLog, tqdump and floor"
  syslog_floor=$(printf "%.2f x the floor on %d lines" "$(median "$work/logfloor.ratio")" "$csv_lines")
  pair csvfloor floor -- "$tqdump" --count --import-format "$work/GenCsv.ini" GenCsv "$csv" -- "$floor" "$csv"
  printf "CSV    %d lines: tqdump --count %.2f s, floor %.2f s, ratio %.2f (%s), load %s\n" "$csv_lines" \
    "$(median "$work/csvfloor")" "$(median "$work/floor")" "$(median "$work/csvfloor.ratio")" \
    "$(settling csvfloor)" "$(load_now)"
  beside_back_to_back csvfloor
  bench_stall_goal csvfloor "CSV, tqdump and floor"
  csv_floor=$(printf "%.2f x the floor" "$(median "$work/csvfloor.ratio")")
else
  printf "\n%s is not built: no ratios to the floor\n" "$floor"
fi
echo
bench_absolute_goal "SysLog, M lines/s" ">=" "$syslog_rate" 2 "$syslog_floor"
bench_absolute_goal "CSV, M lines/s" ">=" "$csv_rate" 4 "$csv_floor"
bench_runs_goal
exit "$goals_missed"
