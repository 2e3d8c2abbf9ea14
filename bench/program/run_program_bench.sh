#!/usr/bin/env bash
# Prints the program's benchmark table; every figure is a ratio against a baseline of the same run.
# usage: run_program_bench.sh <Marvelune> <minimal window> <window watch> <episode server> <program bench>
# Runs on a private Xvfb display with openbox; RUNS sets the start-up runs per program (default 9).
set -euo pipefail

program=$1 minimal=$2 watch=$3 server=$4 bench=$5
runs=${RUNS:-9}
. "$(dirname "$0")/../../tests/support/headless_desktop.sh"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# When a window came on screen in each measured run of one program.
times_of() {
  local name=$1 window=$2
  for run in $(seq 1 "$runs"); do awk -F'\t' -v w="$window" '$1 == w { print $2 }' "$work/$name.$run"; done
}

start_headless_desktop

# Both programs start alike, in a network namespace of their own as in the end-to-end test; run 0
# of each only warms the caches, and the two alternate so that any drift touches both.
for run in $(seq 0 "$runs"); do
  "$watch" 20000 "Minimal Window" -- unshare -rn "$minimal" >"$work/minimal.$run" 2>"$work/watch.log" \
    || fail "the minimal window: $(cat "$work/watch.log")"
  "$watch" 20000 "Marvelune Splash" "Marvelune Novel Book" -- unshare -rn "$program" >"$work/program.$run" \
    2>"$work/watch.log" || fail "the program: $(cat "$work/watch.log")"
done
baseline_start=$(times_of minimal "Minimal Window" | median)
splash=$(times_of program "Marvelune Splash" | median)
splash_to_menu=$(paste <(times_of program "Marvelune Splash") <(times_of program "Marvelune Novel Book") \
  | awk '{ print $2 - $1 }' | median)

# The episodes come from a process of their own on 127.0.0.1, outside the measured memory.
"$server" >"$work/origin" 2>"$work/server.log" &
pids+=($!)
wait_for 30 test -s "$work/origin" || fail "the episode server did not start"

{
  printf 'figure\tmeasured\tbaseline\tratio\taim\n'
  awk -v m="$splash" -v b="$baseline_start" 'BEGIN {
    printf "start-up: process start to splash on screen\t%.1f ms\tminimal Qt Widgets window %.1f ms\t%.2f ×\t≤ 1.25 ×\n", m, b, m / b }'
  awk -v m="$splash_to_menu" 'BEGIN {
    printf "splash on screen to menu on screen\t%.1f ms\tTimer1 interval 500.0 ms\t%.2f ×\t≈ 1 ×\n", m, m / 500 }'
  "$bench" "$(cat "$work/origin")" 2>"$work/bench.log" || fail "the in-process figures: $(tail -5 "$work/bench.log")"
} >"$work/table"

echo "Dravimo Marvelune benchmark, $(date -u +%F), $(nproc) CPUs; start-up figures are medians of $runs runs"
column -t -s $'\t' "$work/table"
