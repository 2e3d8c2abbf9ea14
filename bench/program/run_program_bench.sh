#!/usr/bin/env bash
# Prints the program's benchmark table; every figure is a ratio against a baseline of the same run.
# usage: run_program_bench.sh <Marvelune> <minimal window> <window watch> <episode server> <program bench>
#                             [<program bench on the C library's allocator> [<on another allocator>...]]
# Runs on a private Xvfb display with openbox; RUNS sets the start-up runs per program (default 9).
set -euo pipefail

program=$1 minimal=$2 watch=$3 server=$4 bench=$5
other_allocators=("${@:6}")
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

# The episodes come from a process of their own on 127.0.0.1, outside the measured memory; so do
# the hostile bodies, each from an origin of its own.
"$server" >"$work/origins" 2>"$work/server.log" &
pids+=($!)
all_origins() { [ "$(wc -l <"$work/origins")" -eq 4 ]; }
wait_for 30 all_origins || fail "the episode server did not start"
origin=$(sed -n 1p "$work/origins")
origin_of() { awk -v name="$1" '$1 == name { print $2 }' "$work/origins"; }

# The same memory figures on the other allocators, each in a process of its own.
comparisons=()
for other in "${other_allocators[@]}"; do
  figures=$("$other" memory "$origin" 2>"$work/bench.log") || fail "$other: $(tail -5 "$work/bench.log")"
  comparisons+=("$figures")
done

# The peak of one episode window playing a body to its end, each in a fresh process.
peak_of() {
  "$bench" peak "$(origin_of "$1")" 2>"$work/bench.log" || fail "the peak with $1: $(tail -5 "$work/bench.log")"
}
short_tone=$(peak_of short-tone)
tone_then_zeros=$(peak_of tone-then-zeros)
huge_picture=$(peak_of huge-picture)
hostile_row() {
  awk -v what="$1" -v m="$2" -v b="$short_tone" 'BEGIN {
    printf "peak resident memory, menu and one episode window playing %s\t%.1f MiB\tthe same with the MP3 alone %.1f MiB\t%.2f ×\t≤ %.2f × (+64 MiB)\n",
      what, m / 1024, b / 1024, m / b, (b + 64 * 1024) / b }'
}

{
  printf 'figure\tmeasured\tbaseline\tratio\taim\n'
  awk -v m="$splash" -v b="$baseline_start" 'BEGIN {
    printf "start-up: process start to splash on screen\t%.1f ms\tminimal Qt Widgets window %.1f ms\t%.2f ×\t≤ 1.25 ×\n", m, b, m / b }'
  awk -v m="$splash_to_menu" 'BEGIN {
    printf "splash on screen to menu on screen\t%.1f ms\tTimer1 interval 500.0 ms\t%.2f ×\t≈ 1 ×\n", m, m / 500 }'
  "$bench" "$origin" "${comparisons[@]}" 2>"$work/bench.log" || fail "the in-process figures: $(tail -5 "$work/bench.log")"
  hostile_row "an MP3 then 1 GiB of zero bytes" "$tone_then_zeros"
  hostile_row "an ID3v2 tag with a 255 MiB picture, then an MP3" "$huge_picture"
} >"$work/table"

echo "Dravimo Marvelune benchmark, $(date -u +%F), $(nproc) CPUs; start-up figures are medians of $runs runs"
column -t -s $'\t' "$work/table"
