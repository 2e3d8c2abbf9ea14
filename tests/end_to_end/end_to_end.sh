#!/usr/bin/env bash
# The real program under Xvfb with openbox, driven by xdotool as a listener would drive it.
# The program runs in a network namespace of its own, so its streams cannot reach the internet.
set -euo pipefail

program=$1
screenshots=${2:-}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to $1 seconds for a command to succeed.
wait_for() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
count_named() { windows_named "$1" | grep -c . || true; }
has_window() { [ "$(count_named "$1")" -ge 1 ]; }
has_no_window() { [ "$(count_named "$1")" -eq 0 ]; }
snap() { [ -z "$screenshots" ] || import -window root "$screenshots/$1.png"; }

# Clicks at a point of a window's client area.
click_in() {
  local window=$1 x=$2 y=$3
  xdotool mousemove --window "$window" "$x" "$y" click 1
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 10 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
# Openbox announces itself a moment before it maps new windows reliably, and a window mapped in that
# moment can stay unmapped: wait until a probe window really comes on screen.
wm_ready=no
for _ in 1 2 3 4 5; do
  xmessage -title wm-probe probe >/dev/null 2>&1 &
  probe=$!
  wait_for 2 has_window wm-probe && wm_ready=yes
  kill "$probe" 2>/dev/null || true
  [ $wm_ready = no ] || break
done
[ $wm_ready = yes ] || fail "openbox maps no window"

unshare -rn "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)

wait_for 10 has_window "Marvelune Splash" || fail "no splash"
snap splash
wait_for 10 has_window "Marvelune Novel Book" || fail "no main menu after the splash"
wait_for 5 has_no_window "Marvelune Splash" || fail "the splash stayed"
snap menu
menu=$(windows_named "Marvelune Novel Book")

# "Episode 05" is the left button of the third row.
episode="Episode 05 - Dravimo.com"
click_in "$menu" 67 288
wait_for 10 has_window "$episode" || fail "Episode 05 did not open"
first=$(windows_named "$episode")
click_in "$menu" 67 288
sleep 1
[ "$(count_named "$episode")" -eq 1 ] || fail "a second click opened a second Episode 05"
[ "$(windows_named "$episode")" = "$first" ] || fail "a second click reloaded Episode 05"
snap episode

# The reload icon's visible strip lies at client rows 429 to 431, columns 288 to 334.
click_in "$first" 300 430
wait_for 10 bash -c "[ \"\$(xdotool search --onlyvisible --name '^$episode\$' | head -1)\" != '$first' ]" \
  || fail "the reload strip did not reload the window"
[ "$(count_named "$episode")" -eq 1 ] || fail "a reload left two windows"

# Closing the menu keeps the program running while an episode window is open.
xdotool windowactivate --sync "$menu" key --clearmodifiers alt+F4
wait_for 5 has_no_window "Marvelune Novel Book" || fail "the menu did not close"
sleep 1
kill -0 "$program_pid" 2>/dev/null || fail "closing the menu ended the program"

# Closing the last window ends it, with status 0.
xdotool windowactivate --sync "$(windows_named "$episode")" key --clearmodifiers alt+F4
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the program outlived its last window"
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || { cat "$work/program.log" >&2; fail "the program ended with status $status"; }
echo "end-to-end: passed"
