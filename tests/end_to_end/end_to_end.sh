#!/usr/bin/env bash
# The real program under Xvfb with openbox, driven by xdotool as a listener would drive it.
# The program runs in a network namespace of its own, so its streams cannot reach the internet.
set -euo pipefail

program=$1
screenshots=${2:-}
. "$(dirname "$0")/../support/headless_desktop.sh"

snap() { [ -z "$screenshots" ] || import -window root "$screenshots/$1.png"; }

# Seconds that a step may take on a busy machine; one that hangs takes forever.
patience=30

# Clicks at a point of a window's client area.
click_in() {
  local window=$1 x=$2 y=$3
  xdotool mousemove --window "$window" "$x" "$y" click 1
}

# The frame that the window manager put around a client window, as WIDTHxHEIGHT+X+Y: the client's
# ancestor just below the root window.
frame_geometry() {
  local window=$1 root parent
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  while parent=$(xwininfo -tree -id "$window" | awk '/Parent window id:/ {print $4}') && [ "$parent" != "$root" ]; do
    window=$parent
  done
  xwininfo -frame -id "$window" | awk '/-geometry/ {print $2}'
}

# The whole window, frame included, lies centred on the work area to within 2 px.
is_centred() {
  local width height x y area_x area_y area_width area_height
  read -r width height x y <<<"$(frame_geometry "$1" | tr 'x+' '  ')"
  read -r area_x area_y area_width area_height _ <<<"$(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')"
  local dx=$((2 * x + width - 2 * area_x - area_width)) dy=$((2 * y + height - 2 * area_y - area_height))
  [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ]
}

start_headless_desktop

unshare -rn "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)

wait_for $patience has_window "Marvelune Splash" || fail "no splash"
snap splash
wait_for $patience has_window "Marvelune Novel Book" || fail "no main menu after the splash"
wait_for $patience has_no_window "Marvelune Splash" || fail "the splash stayed"
snap menu
menu=$(windows_named "Marvelune Novel Book")
is_centred "$menu" || fail "the menu is not centred: its frame is $(frame_geometry "$menu")"

# "Episode 05" is the left button of the third row.
episode="Episode 05 - Dravimo.com"
click_in "$menu" 67 288
wait_for $patience has_window "$episode" || fail "Episode 05 did not open"
first=$(windows_named "$episode")
click_in "$menu" 67 288
sleep 1
[ "$(count_named "$episode")" -eq 1 ] || fail "a second click opened a second Episode 05"
[ "$(windows_named "$episode")" = "$first" ] || fail "a second click reloaded Episode 05"
snap episode
is_centred "$first" || fail "Episode 05 is not centred: its frame is $(frame_geometry "$first")"

# A double click on the title bar asks openbox to maximise the window, which it offers for a sizable
# window whatever the window says; the window goes back to its own size, where it was.
xdotool mousemove --window "$first" 150 -10 click --repeat 2 --delay 80 1
sleep 1
[ "$(xwininfo -id "$first" | awk '/-geometry/ {print $2}' | cut -d+ -f1)" = 335x486 ] \
  || fail "Episode 05 stayed maximised: $(xwininfo -id "$first" | awk '/-geometry/ {print $2}')"
is_centred "$first" || fail "Episode 05 left the centre after a maximise: its frame is $(frame_geometry "$first")"

# The reload icon's visible strip lies at client rows 429 to 431, columns 288 to 334.
click_in "$first" 300 430
wait_for $patience bash -c "[ \"\$(xdotool search --onlyvisible --name '^$episode\$' | head -1)\" != '$first' ]" \
  || fail "the reload strip did not reload the window"
[ "$(count_named "$episode")" -eq 1 ] || fail "a reload left two windows"

# Closing the menu keeps the program running while an episode window is open.
xdotool windowactivate --sync "$menu" key --clearmodifiers alt+F4
wait_for $patience has_no_window "Marvelune Novel Book" || fail "the menu did not close"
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
