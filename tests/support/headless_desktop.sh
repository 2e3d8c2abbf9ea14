# Sourced by scripts that need a real desktop: Xvfb with openbox on a display of their own, taken down
# when the script exits. After `start_headless_desktop`, DISPLAY names it and $work is a scratch folder;
# scripts add the processes they start to `pids` so that those go too.

work=$(mktemp -d)
pids=()
stop_headless_desktop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop_headless_desktop EXIT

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

start_headless_desktop() {
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
  unset QT_QPA_PLATFORM
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_for 10 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
  # Openbox announces itself a moment before it maps new windows reliably, and a window mapped in
  # that moment can stay unmapped: wait until a probe window really comes on screen.
  local probe
  for _ in 1 2 3 4 5; do
    xmessage -title wm-probe probe >/dev/null 2>&1 &
    probe=$!
    if wait_for 2 has_window wm-probe; then
      kill "$probe" 2>/dev/null || true
      return 0
    fi
    kill "$probe" 2>/dev/null || true
  done
  fail "openbox maps no window"
}
