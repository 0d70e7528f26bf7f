# Timing whole processes in pairs, sourced by the comparison scripts of
# bench/. These machines are shared: another process's work, and above all the
# first touch of fresh memory, swing a run's time several-fold from one run
# to the next. So the two commands of a comparison run back to back, in
# pairs, after one pair that is not counted; the command that goes first
# changes from pair to pair; and a comparison is the median of the pairs'
# ratios. Beside wall time each run's user time is kept: the work of the
# program itself, which the system's clearing of fresh memory does not swing.
# After $pairs pairs more are run, as the benchmark programs do
# (bench/BenchFiles.h), until the middle half of the wall ratios lies within
# 10 % of their median (settled) or the time budget is spent:
# VANTREL_BENCH_BUDGET seconds a comparison, 20 unless set.
#
# The caller sets $work (a scratch directory) and may set $pairs (default 5).

pairs=${pairs:-5}
budget=${VANTREL_BENCH_BUDGET:-20}

# Runs a command once; appends its wall seconds to the file $1, its user
# seconds to $1.user and, when /usr/bin/time is there, its peak memory (MB)
# to $1.mb; its standard output goes to $work/out.
timed() {
  local into=$1 TIMEFORMAT='%R %U'
  shift
  local -a memory=()
  [ -x /usr/bin/time ] && memory=(/usr/bin/time -f "%M" -o "$work/rss")
  { time "${memory[@]}" "$@" >"$work/out" 2>/dev/null; } 2>"$work/times" || true
  awk '{ print $1 }' "$work/times" >>"$into"
  awk '{ print $2 }' "$work/times" >>"$into.user"
  if [ -x /usr/bin/time ]; then echo $(($(tail -1 "$work/rss") / 1024)) >>"$into.mb"; fi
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

# Whether the pairs of a comparison begun at $2 (seconds since the epoch),
# whose ratios are in file $1, may stop; writes what was found to $1.note.
pairs_done() {
  local count how
  [ -s "$1" ] || return 1
  count=$(wc -l <"$1")
  [ "$count" -ge "$pairs" ] || return 1
  how=$(awk -v s="$(spread "$1")" -v from="$2" -v now="$(date +%s.%N)" -v budget="$budget" -v n="$count" \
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
# leaving the times in $work/NAME_A and $work/NAME_B (user times in .user),
# the wall ratios A/B in $work/NAME_A.ratio and the user ratios in
# $work/NAME_A.uratio; `settling NAME_A` says how the pairs ended.
pair() {
  local a=$1 b=$2 k=0 start
  shift 3
  first=()
  while [ "$1" != "--" ]; do first+=("$1"); shift; done
  shift
  second=("$@")
  # the pair not counted
  one_pair "$a" "$b" 0
  rm -f "$work/$a" "$work/$a".* "$work/$b" "$work/$b".*
  start=$(date +%s.%N)
  until pairs_done "$work/$a.ratio" "$start"; do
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

# Records a goal as the benchmark programs do (bench/BenchGoals.h), for the
# summary table of ./bench.sh:
#   bench_goal WHAT '<='|'>=' FIGURE LIMIT
# A missed goal sets goals_missed to 1: the script's exit status.
goals_missed=0
bench_goal() {
  local what=$1 op=$2 figure=$3 limit=$4 met
  limit=$(awk -v l="$limit" -v op="$op" -v k="${VANTREL_BENCH_GOAL_FACTOR:-1}" \
    'BEGIN { if (k <= 0) k = 1; printf "%.4g", (op == "<=" ? l * k : l / k) }')
  met=$(awk -v f="$figure" -v l="$limit" -v op="$op" 'BEGIN { print ((op == "<=" ? f <= l : f >= l) ? "yes" : "NO") }')
  [ "$met" = yes ] || goals_missed=1
  if [ -n "${VANTREL_BENCH_GOALS:-}" ]; then
    printf "%s\t%s: %s %s\t%s\t%s\n" "$(basename "$0")" "$what" "$op" "$limit" "$figure" "$met" >>"$VANTREL_BENCH_GOALS"
  fi
}
