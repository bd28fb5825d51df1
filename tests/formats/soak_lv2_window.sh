#!/usr/bin/env bash
# Not part of the test suite: a long check by hand of the LV2 plug-in in a real host. Runs
# jalv.gtk3 again and again with the window open while a tone plays through the plug-in on a
# JACK server with the dummy back-end, clicking through the window, then ends the host the
# way a session ends it (SIGTERM). Each run has its own X server, home and diagnostics folder,
# with core dumps on; a run that crashes leaves its core, the crash trace and a gdb backtrace
# in its folder.
#
#   tests/formats/soak_lv2_window.sh <LV2 folder> [runs] [parallel] [seconds]
#
# Needs jackd2, jalv, xvfb, xdotool and gdb (Debian packages; not installed by setup.sh).
set -uo pipefail
lv2_folder="$(cd "$1" && pwd)"
runs="${2:-24}"
parallel="${3:-3}"
seconds="${4:-8}"
uri="https://quenmark.audio/plugins/orvane"
work="$(mktemp -d /tmp/orvane-soak-XXXXXX)"
export JACK_DEFAULT_SERVER="orvane-soak-$$"

jackd --no-realtime -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
jackd_pid=$!
jack_wait --wait --timeout 10 > /dev/null || { echo "jackd did not start"; exit 1; }
jack_simple_client > "$work/tone.log" 2>&1 &
tone_pid=$!
trap 'kill $tone_pid $jackd_pid 2>/dev/null; wait 2>/dev/null' EXIT

# Points inside the window at its default size: menus, buttons, the graph and a knob.
targets=("219 88" "689 53" "1064 88" "935 88" "488 88" "408 88" "366 88" "62 88" "1000 53" "1057 53" "300 300")

one_run() {
  local id="$1" dir="$work/run$1" display=":$((400 + $1))"
  mkdir -p "$dir/home" "$dir/state"
  cd "$dir" || return
  ulimit -c unlimited
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp > xvfb.log 2>&1 &
  local xvfb=$!
  sleep 0.5
  DISPLAY="$display" LV2_PATH="$lv2_folder" HOME="$dir/home" XDG_STATE_HOME="$dir/state" \
    jalv.gtk3 -x --jack-name "orvane$id" "$uri" > jalv.log 2>&1 &
  local host=$!
  for _ in $(seq 1 100); do jack_lsp 2>/dev/null | grep -q "orvane$id:audio_in_1" && break; sleep 0.1; done
  jack_connect jack_simple_client:output1 "orvane$id:audio_in_1" 2>/dev/null
  jack_connect jack_simple_client:output2 "orvane$id:audio_in_2" 2>/dev/null
  local end=$(( $(date +%s) + seconds )) target
  RANDOM=$id
  while [ "$(date +%s)" -lt "$end" ] && kill -0 $host 2>/dev/null; do
    target=${targets[$((RANDOM % ${#targets[@]}))]}
    DISPLAY="$display" xdotool mousemove $target click 1 2>/dev/null
    sleep 0.3
    [ $((RANDOM % 3)) -eq 0 ] && DISPLAY="$display" xdotool key Escape 2>/dev/null
  done
  kill -TERM $host 2>/dev/null
  for _ in $(seq 1 100); do kill -0 $host 2>/dev/null || break; sleep 0.1; done
  kill -0 $host 2>/dev/null && { echo "run $id: hung at exit"; kill -KILL $host; }
  wait $host
  local status=$?
  kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null
  local core trace
  core="$(ls core* 2>/dev/null | head -1)"
  trace="$(find state -name last_crash.log | head -1)"
  if [ -n "$core" ]; then
    gdb -batch -ex "thread apply all bt" "$(command -v jalv.gtk3)" "$core" > backtrace.txt 2>&1
  fi
  echo "run $id: exit $status${core:+, core $dir/$core}${trace:+, trace $dir/$trace}"
}

for id in $(seq 1 "$runs"); do
  one_run "$id" &
  while [ "$(jobs -rp | wc -l)" -ge $((parallel + 2)) ]; do sleep 0.3; done
done
while [ "$(jobs -rp | wc -l)" -gt 2 ]; do sleep 0.5; done
echo "Runs are in $work"
