# Timing whole processes in pairs, sourced by the comparison scripts of
# bench/. These machines are shared: another process's work, and the first
# touch of fresh memory, swing a run's time from one run to the next. So the
# two commands of a comparison run in pairs, after one pair that is not
# counted; the command that goes first changes from pair to pair; and a
# comparison is the median of the pairs' ratios. Beside wall time each run's
# user time is kept: the work of the program itself, which the system's
# clearing of fresh memory does not swing.
#
# Every timed command starts after an idle gap of $idle seconds from the end
# of the last one (VANTREL_BENCH_IDLE, 8 unless set), as a user opens a file
# after doing something else: run back to back, a process finds the memory
# its predecessor just freed still free and cheap to hand out, which hides
# what the kernel does to find memory after an idle while (compacting it for
# huge pages made a raw file's load several times slower). On the virtual
# machines of the team freed memory takes about 7 s to go back to the host:
# the stall grew with the gap up to 7 s and no further. The goals are judged
# on these runs. Unless VANTREL_BENCH_BACK_TO_BACK is 0, the same pairs then
# run back to back (named b2b.NAME), for the figures printed beside.
#
# After $pairs pairs more are run, as the benchmark programs do
# (bench/BenchFiles.h), until the middle half of the wall ratios lies within
# 10 % of their median (settled) or the time budget is spent:
# VANTREL_BENCH_BUDGET seconds a comparison run back to back, 20 unless set,
# and that plus the idle gaps of $pairs pairs with them.
#
# A command that ends with a status other than 0 is listed in
# $work/failures, and bench_runs_goal fails the script for it.
#
# A command may print "bench-seconds S" on its standard output: S is then
# its time instead of the process's wall time (a viewer closed after its
# first painted row). It finds the wall-clock second it was launched at in
# VANTREL_BENCH_LAUNCHED_AT, as bash's $EPOCHREALTIME writes it.
#
# The caller sets $work (a scratch directory) and may set $pairs (default 5).

pairs=${pairs:-5}
budget=${VANTREL_BENCH_BUDGET:-20}
idle=${VANTREL_BENCH_IDLE:-8}
back_to_back=${VANTREL_BENCH_BACK_TO_BACK:-1}

# Runs a command once, after $gap seconds of idle; appends its wall seconds
# (or the seconds it printed itself) to the file $1, its user seconds to
# $1.user and, when /usr/bin/time is there, its peak memory (MB) to $1.mb;
# its standard output goes to $work/out.
timed() {
  local into=$1 TIMEFORMAT='%R %U' status=0 own
  shift
  local -a memory=()
  [ -x /usr/bin/time ] && memory=(/usr/bin/time -f "%M" -o "$work/rss")
  if [ "$gap" != 0 ]; then sleep "$gap"; fi
  export VANTREL_BENCH_LAUNCHED_AT=$EPOCHREALTIME
  { time "${memory[@]}" "$@" >"$work/out" 2>/dev/null; } 2>"$work/times" || status=$?
  [ "$status" -eq 0 ] || echo "exit status $status: $*" >>"$work/failures"
  own=$(awk '$1 == "bench-seconds" { print $2 }' "$work/out")
  if [ -n "$own" ]; then echo "$own" >>"$into"; else awk '{ print $1 }' "$work/times" >>"$into"; fi
  awk '{ print $2 }' "$work/times" >>"$into.user"
  if [ -x /usr/bin/time ] && [ -s "$work/rss" ]; then echo $(($(tail -1 "$work/rss") / 1024)) >>"$into.mb"; fi
}

# The load average of the last minute: other processes swing every figure,
# so it goes beside each.
load_now() {
  cut -d' ' -f1 /proc/loadavg
}

# The median of the numbers in file $1, one a line.
median() {
  sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

peak() {
  if [ -s "$1.mb" ]; then echo "$(median "$1.mb") MB peak"; else echo "peak unknown"; fi
}

# The spread of the middle half of the numbers in file $1, one a line, beside
# their median.
spread() {
  sort -g "$1" | awk '{ v[NR - 1] = $1 } END { n = NR; m = v[int(n / 2)]; print (m > 0 ? (v[int(3 * n / 4)] - v[int(n / 4)]) / m : 0) }'
}

# The slowest of the numbers in file $1 over their median: a run that
# stalled stands out here, whatever the others did.
slowest() {
  awk -v m="$(median "$1")" 'BEGIN { s = 0 } { if ($1 > s) s = $1 } END { printf "%.2f\n", (m > 0 ? s / m : 0) }' "$1"
}

# Whether the pairs of a comparison begun at $2 (seconds since the epoch),
# whose ratios are in file $1, may stop after $3 seconds; writes what was
# found to $1.note.
pairs_done() {
  local count how
  [ -s "$1" ] || return 1
  count=$(wc -l <"$1")
  [ "$count" -ge "$pairs" ] || return 1
  how=$(awk -v s="$(spread "$1")" -v from="$2" -v now="$(date +%s.%N)" -v budget="$3" -v n="$count" \
    'BEGIN {
      if (s <= 0.10) how = "settled"
      else if (now - from > budget || n >= 201) how = "time budget spent"
      if (how != "") printf "%d pairs, spread %.0f %%, %s\n", n, s * 100, how }')
  [ -n "$how" ] || return 1
  echo "$how" >"$1.note"
}

# What the pairs of comparison $1 found: their count, spread and whether they
# settled.
settling() {
  cat "$work/$1.ratio.note"
}

# Appends to $3 the ratios of the last lines of $1 and $2.
ratio_of_last() {
  paste <(tail -1 "$1") <(tail -1 "$2") | awk '{ printf "%.4f\n", ($2 > 0 ? $1 / $2 : 0) }' >>"$3"
}

# Times two commands in pairs:
#   pair NAME_A NAME_B -- COMMAND_A... -- COMMAND_B...
# leaving the times of the runs after idle gaps in $work/NAME_A and
# $work/NAME_B (user times in .user), the wall ratios A/B in
# $work/NAME_A.ratio and the user ratios in $work/NAME_A.uratio; `settling
# NAME_A` says how the pairs ended, `stalls NAME_A` how far the slowest run
# lies above its side's median, and `beside_back_to_back NAME_A` gives the
# figures of the same pairs run back to back.
pair() {
  local a=$1 b=$2
  shift 3
  first=()
  while [ "$1" != "--" ]; do first+=("$1"); shift; done
  shift
  second=("$@")
  run_pairs "$a" "$b" "$idle" "$(awk -v b="$budget" -v g="$idle" -v p="$pairs" 'BEGIN { print b + 2 * g * p }')"
  echo "$b" >"$work/$a.partner"
  if [ "$back_to_back" != 0 ]; then run_pairs "b2b.$a" "b2b.$b" 0 "$budget"; fi
}

# The pairs of pair(), named $1 and $2, each run after $3 seconds of idle,
# until they settle or $4 seconds are spent.
run_pairs() {
  local a=$1 b=$2 k=0 start gap=0
  # the pair not counted, back to back: it fills the page cache
  one_pair "$a" "$b" 0
  rm -f "$work/$a" "$work/$a".* "$work/$b" "$work/$b".*
  gap=$3
  start=$(date +%s.%N)
  until pairs_done "$work/$a.ratio" "$start" "$4"; do
    k=$((k + 1))
    one_pair "$a" "$b" "$k"
    ratio_of_last "$work/$a" "$work/$b" "$work/$a.ratio"
    ratio_of_last "$work/$a.user" "$work/$b.user" "$work/$a.uratio"
  done
}

# Pair number $3 of pair(): A first in even pairs, B first in odd ones.
one_pair() {
  if [ $(($3 % 2)) -eq 0 ]; then
    timed "$work/$1" "${first[@]}"
    timed "$work/$2" "${second[@]}"
  else
    timed "$work/$2" "${second[@]}"
    timed "$work/$1" "${first[@]}"
  fi
}

# The slowest run of either side of comparison $1 over its side's median.
stalls() {
  local a b
  a=$(slowest "$work/$1")
  b=$(slowest "$work/$(cat "$work/$1.partner")")
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f\n", (a > b ? a : b) }'
}

# The figures of comparison $1 run back to back, for printing beside those
# after idle gaps; empty when the pairs did not run back to back.
beside_back_to_back() {
  local a="b2b.$1" b
  b="b2b.$(cat "$work/$1.partner")"
  [ -s "$work/$a.ratio" ] || return 0
  printf "  back to back: %.3f s beside %.3f s, ratio %.2f (%s)\n" "$(median "$work/$a")" "$(median "$work/$b")" \
    "$(median "$work/$a.ratio")" "$(settling "$a")"
}

# What fresh memory costs here, and whether the absolute goals are judged.
source "$(dirname "${BASH_SOURCE[0]}")/fresh_memory.sh"
fresh_memory_measure "${build:-}"

# Records a goal as the benchmark programs do (bench/BenchGoals.h), for the
# summary table of ./bench.sh:
#   bench_goal WHAT '<='|'>=' FIGURE LIMIT [BESIDE]
# BESIDE goes with the figure (what it was measured beside). A missed goal
# sets goals_missed to 1: the script's exit status.
goals_missed=0
bench_goal() {
  record_goal "$1" "$2" "$3" "$4" "${5:-}" yes
}

# A goal given as an absolute time or rate of a whole load, judged only where
# fresh memory costs about what it cost where the goal was set:
#   bench_absolute_goal WHAT '<='|'>=' FIGURE LIMIT BESIDE
# BESIDE is the figure's ratio to the floor of the same run.
bench_absolute_goal() {
  record_goal "$1" "$2" "$3" "$4" "$5" "$(absolute_judged)"
}

# record_goal WHAT OP FIGURE LIMIT BESIDE JUDGED: JUDGED is "yes" or what the
# summary says instead of met or missed.
record_goal() {
  local what=$1 op=$2 figure=$3 limit=$4 shown=$3 judged=$6 met verdict
  [ -z "$5" ] || shown="$figure, $5"
  limit=$(awk -v l="$limit" -v op="$op" -v k="${VANTREL_BENCH_GOAL_FACTOR:-1}" \
    'BEGIN { if (k <= 0) k = 1; printf "%.4g", (op == "<=" ? l * k : l / k) }')
  met=$(awk -v f="$figure" -v l="$limit" -v op="$op" 'BEGIN { print ((op == "<=" ? f <= l : f >= l) ? "yes" : "NO") }')
  if [ "$judged" != yes ]; then
    met=$judged
    verdict=$judged
  elif [ "$met" = yes ]; then
    verdict=met
  else
    verdict=MISSED
    goals_missed=1
  fi
  printf "goal %s: %s %s, figure %s: %s\n" "$what" "$op" "$limit" "$shown" "$verdict"
  if [ -n "${VANTREL_BENCH_GOALS:-}" ]; then
    printf "%s\t%s: %s %s\t%s\t%s\n" "$(basename "$0")" "$what" "$op" "$limit" "$shown" "$met" >>"$VANTREL_BENCH_GOALS"
  fi
}

# The stall goal of comparison $1 (no run more than three times its side's
# median), named after $2.
bench_stall_goal() {
  bench_goal "$2, slowest run beside its side's median" "<=" "$(stalls "$1")" 3
}

# Every timed command ran to its end: a failed one measured nothing.
bench_runs_goal() {
  local failed=0
  if [ -s "$work/failures" ]; then
    failed=$(wc -l <"$work/failures")
    sed 's/^/failed: /' "$work/failures" | sort | uniq -c
  fi
  bench_goal "timed commands that failed" "<=" "$failed" 0
}
