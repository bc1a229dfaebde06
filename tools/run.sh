#!/usr/bin/env bash
# Runs VQ318 on the simulated mouse: builds the program folder, copies it to
# a fresh temporary directory, starts the simulated mouse's bus daemon there
# and runs VQ318.exe against it in a real X window, on the user's display.
# Without a display it starts an Xvfb of its own, runs there, saves a
# screenshot once the first window is shown and prints its path.  Ctrl+C
# ends everything it started.  Extra arguments go to VQ318.exe.
#
# VQ318 runs once per user: this is the user's VQ318, in the user's runtime
# folder (XDG_RUNTIME_DIR, or /tmp without one), so while another VQ318 of
# the user runs, this one ends at once and the command says so.  Give it
# another XDG_RUNTIME_DIR to run a second one beside it.
#
# Environment (for tests): VQ318_RUN_DIST runs that program folder without
# building; VQ318_RUN_XSHOT is the screenshot tool; VQ318_RUN_SHOT the
# screenshot's path; VQ318_RUN_ONCE=1 ends after the screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${VQ318_RUN_DIST:-}" ]; then
  bash tools/install-deps.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$(nproc)" --target dist vq318-xshot
  dist=build/dist
  xshot=build/tools/xshot/vq318-xshot
else
  dist=$VQ318_RUN_DIST
  xshot=${VQ318_RUN_XSHOT:-build/tools/xshot/vq318-xshot}
fi

work=$(mktemp -d /tmp/vq318-run.XXXXXX)
cp -a "$dist/." "$work/"
socket="$work/simbus.sock"
daemon_pid= xvfb_pid= program_pid=
cleanup() {
  trap - EXIT INT TERM
  for pid in $program_pid $daemon_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $program_pid $daemon_pid $xvfb_pid; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo; echo "stopped"; exit 130' INT TERM

if [ -x "$work/vq318-simbus" ]; then
  "$work/vq318-simbus" serve "$socket" &
  daemon_pid=$!
  for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
  export VQ318_SIMBUS="$socket"
  echo "simulated mouse on $socket; drive it from another terminal with:"
  echo "  $work/vq318-simbus ctl $socket unplug        # or: plug, state, transcript"
  echo "  $work/vq318-simbus ctl $socket event 06 07 02 03"
  echo "  $work/vq318-simbus ctl $socket probe-mode scrambled"
else
  echo "note: the simulated mouse's bus daemon is not built; VQ318 runs without a mouse"
fi

own_display=
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "error: no DISPLAY and no Xvfb (apt-get install xvfb)" >&2; exit 1; }
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "error: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"
  own_display=1
  echo "no display: VQ318 runs on an Xvfb of its own at $DISPLAY"
fi
export VQ318_DISPLAY=x11

"$work/VQ318.exe" "$@" &
program_pid=$!
started=$SECONDS

# Why VQ318.exe ended before it showed its window.
ended_early() {
  if [ "$1" -eq 0 ]; then
    echo "error: VQ318.exe ended at once: another VQ318 of this user is running (it runs once per user;" \
      "end that one, or give this one another XDG_RUNTIME_DIR)" >&2
  else
    echo "error: VQ318.exe ended with status $1 before it showed a window" >&2
  fi
}

# Waits until a VQ318 window is shown and saves the screen into $shot;
# fails at once when VQ318.exe ends first (its status in $program_status).
program_status=
screenshot() {
  "$xshot" --class VQ318 --timeout 30 "$shot" >/dev/null &
  local xshot_pid=$! xshot_status=0
  while kill -0 "$xshot_pid" 2>/dev/null; do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      kill "$xshot_pid" 2>/dev/null || true
      wait "$xshot_pid" 2>/dev/null || true
      program_status=0
      wait "$program_pid" || program_status=$?
      program_pid=
      return 1
    fi
    sleep 0.1
  done
  wait "$xshot_pid" || xshot_status=$?
  return "$xshot_status"
}

if [ -n "$own_display" ]; then
  shot=${VQ318_RUN_SHOT:-$PWD/build/vq318-run.png}
  # The first window is the splash; the main window follows it three
  # seconds later.
  if screenshot && sleep 4 && screenshot; then
    echo "screenshot: $shot"
  elif [ -n "$program_status" ]; then
    rm -f "$shot"
    ended_early "$program_status"
    exit 1
  else
    echo "error: VQ318 showed no window within 30 s" >&2
    exit 1
  fi
  if [ "${VQ318_RUN_ONCE:-}" = 1 ]; then
    exit 0
  fi
fi

echo "VQ318 runs; Ctrl+C ends it"
status=0
wait "$program_pid" || status=$?
program_pid=
if [ "$status" -eq 0 ] && [ $((SECONDS - started)) -lt 3 ]; then
  # The splash alone stays three seconds: this one never got that far.
  ended_early 0
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "VQ318.exe ended with status $status"
fi
exit "$status"
