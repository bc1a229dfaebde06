#!/usr/bin/env bash
# Runs VQ318 on the simulated mouse: builds the program folder, copies it to
# a fresh temporary directory, starts the simulated mouse's bus daemon there
# and runs VQ318.exe against it.  Extra arguments go to VQ318.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target dist

work=$(mktemp -d /tmp/vq318-run.XXXXXX)
cp -a build/dist/. "$work/"
socket="$work/simbus.sock"
daemon_pid=
cleanup() {
  [ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ -x "$work/vq318-simbus" ]; then
  "$work/vq318-simbus" serve "$socket" &
  daemon_pid=$!
  for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
  export VQ318_SIMBUS="$socket"
  echo "simulated mouse on $socket (control it with: $work/vq318-simbus ctl $socket plug|unplug|state|transcript)"
else
  echo "note: the simulated mouse's bus daemon is not built yet; VQ318 runs without a mouse"
fi

status=0
"$work/VQ318.exe" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "VQ318.exe ended with status $status"
fi
exit "$status"
