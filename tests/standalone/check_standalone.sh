#!/usr/bin/env bash
# The standalone app as a Linux user starts it from a terminal: --help prints the usage and
# exits, an unknown argument is refused, and without a display it says so and exits non-zero
# instead of crashing; started on a display with no JACK server running, it prints nothing of
# JACK's search for one, and one line when the audio device could not be opened.
set -uo pipefail
app="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"
run() { env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_STATE_HOME="$home/.local/state" timeout 30 "$app" "$@"; }

out="$(run --help 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "--help exited with $rc"
grep -q "^Usage: .*--help" <<<"$out" || fail "--help printed no usage: $out"

out="$(run --no-such-option 2>&1)"; rc=$?
[ "$rc" -eq 2 ] || fail "an unknown argument exited with $rc"
grep -q "unknown argument '--no-such-option'" <<<"$out" || fail "an unknown argument was not named: $out"

out="$(run 2>&1)"; rc=$?
if [ "$rc" -eq 0 ] || [ "$rc" -ge 124 ]; then
  fail "without a display the app exited with $rc (a crash, a hang or success)"
fi
grep -q "no display" <<<"$out" || fail "without a display the app printed: $out"
[ -z "$(find "$home" -name last_crash.log)" ] || fail "without a display the app left a crash trace"

# Started on a display with no JACK server running (one of a name no one uses, so that a server
# on this machine does not count), with ALSA given one null device or none at all, and with or
# without JACK chosen in an earlier session: nothing of JACK's search for a server reaches stderr,
# and a device that could not be opened is named in one line.
saved_jack='<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
</PROPERTIES>'
null_alsa='pcm.!default { type null hint { show on description "Null output" } }'
start_on_display() {
  local dir="$1" chosen="$2" alsa="$3"
  mkdir -p "$dir/.config"
  [ "$chosen" != jack ] || echo "$saved_jack" > "$dir/.config/Orvane.settings"
  local alsa_setting=(-u ALSA_CONFIG_PATH)
  if [ "$alsa" = null ]; then
    echo "$null_alsa" > "$dir/.asoundrc"
  else
    : > "$dir/no-devices.conf"
    alsa_setting=(ALSA_CONFIG_PATH="$dir/no-devices.conf")
  fi
  env "${alsa_setting[@]}" HOME="$dir" XDG_STATE_HOME="$dir/.local/state" \
    JACK_DEFAULT_SERVER="orvane-check-none-$$" JACK_NO_START_SERVER=1 \
    xvfb-run -a timeout -s TERM 6 "$app" > /dev/null 2> "$dir/stderr"
}
while IFS='|' read -r chosen alsa expected; do
  dir="$home/run-${chosen:-none}-$alsa"
  start_on_display "$dir" "$chosen" "$alsa"
  rc=$?
  said="$(cat "$dir/stderr")"
  where="with '${chosen:-nothing}' chosen before and ALSA devices '$alsa'"
  [ "$rc" -eq 124 ] || fail "$where the app did not keep running (exit status $rc): $(head -c 2000 <<<"$said")"
  jack_lines="$(grep -i -E 'jack|server (socket|request channel)' <<<"$said" | grep -v -F "(JACK system)" | head -20)"
  [ -z "$jack_lines" ] || fail "$where, without a JACK server, the app printed: $jack_lines"
  device_lines="$(grep -F "audio device" <<<"$said")"
  if [ -z "$expected" ]; then
    [ -z "$device_lines" ] || fail "$where the app printed: $device_lines"
  else
    [ "$device_lines" = "$(basename "$app"): $expected" ] || fail "$where the app printed '$device_lines', not '$expected'"
  fi
  [ -z "$(find "$dir" -name last_crash.log)" ] || fail "$where the app left a crash trace"
done <<'EOF'
|null|
jack|null|the audio device chosen before (JACK system) could not be opened; audio runs through ALSA Null output instead.
|none|no audio device could be opened; choose one under Options > Audio/MIDI Settings.
EOF

finish "standalone on the terminal"
