#!/usr/bin/env bash
# Prints the program's benchmark table; every figure is a ratio against a baseline of the same run.
# usage: run_program_bench.sh <Marvelune> <minimal window> <window watch> <program bench>
# Runs on a private Xvfb display with openbox; RUNS sets the start-up runs per program (default 9).
set -euo pipefail

program=$1 minimal=$2 watch=$3 bench=$4
runs=${RUNS:-9}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

wait_for() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || { echo "bench: $* did not come up" >&2; exit 1; }
    sleep 0.1
  done
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 10 test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 10 xprop -root _NET_SUPPORTING_WM_CHECK

# Both programs start the same way, in a network namespace of their own as the end-to-end test does;
# run 0 of each only warms the caches. The two alternate, so that drift touches both alike.
for run in $(seq 0 "$runs"); do
  "$watch" 20000 "Minimal Window" -- unshare -rn "$minimal" >"$work/minimal.$run" 2>/dev/null
  "$watch" 20000 "Marvelune Splash" "Marvelune Novel Book" -- unshare -rn "$program" >"$work/program.$run" 2>/dev/null
done

# The median of a field over runs 1.. of one program.
median() {
  local name=$1 field=$2
  for run in $(seq 1 "$runs"); do awk -F'\t' -v want="$field" '$1 == want { print $2 }' "$work/$name.$run"; done \
    | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
baseline_start=$(median minimal "Minimal Window")
splash=$(median program "Marvelune Splash")
for run in $(seq 1 "$runs"); do
  awk -F'\t' '{ t[$1] = $2 } END { print t["Marvelune Novel Book"] - t["Marvelune Splash"] }' "$work/program.$run"
done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }' >"$work/splash_to_menu"
splash_to_menu=$(cat "$work/splash_to_menu")

{
  printf 'figure\tmeasured\tbaseline\tratio\taim\n'
  awk -v m="$splash" -v b="$baseline_start" 'BEGIN {
    printf "start-up: process start to splash on screen\t%.1f ms\tminimal Qt Widgets window %.1f ms\t%.2f ×\t≤ 1.25 ×\n", m, b, m / b }'
  awk -v m="$splash_to_menu" 'BEGIN {
    printf "splash on screen to menu on screen\t%.1f ms\tTimer1 interval 500.0 ms\t%.2f ×\t≈ 1 ×\n", m, m / 500 }'
  "$bench"
} >"$work/table"

echo "Dravimo Marvelune benchmark: medians of $runs start-ups and 7 clicks; $(nproc) CPUs; $(date -u +%F)"
column -t -s $'\t' "$work/table"
