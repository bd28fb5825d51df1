#!/usr/bin/env bash
# The standalone app as a Linux user starts it from a terminal: --help prints the usage and
# exits, an unknown argument is refused, and without a display it says so and exits non-zero
# instead of crashing; started on a display with no JACK server running, it prints nothing of
# JACK's search for one.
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

# A JACK server of a name no one uses, so that a server on this machine does not count.
errors="$home/stderr"
HOME="$home" XDG_STATE_HOME="$home/.local/state" JACK_DEFAULT_SERVER="orvane-check-none-$$" JACK_NO_START_SERVER=1 \
  xvfb-run -a timeout -s TERM 6 "$app" > /dev/null 2> "$errors"
rc=$?
[ "$rc" -eq 124 ] || fail "on a display the app did not keep running (exit status $rc): $(head -c 2000 "$errors")"
jack_lines="$(grep -i -E 'jack|server (socket|request channel)' "$errors" | head -20)"
[ -z "$jack_lines" ] || fail "without a JACK server the app printed: $jack_lines"
[ -z "$(find "$home" -name last_crash.log)" ] || fail "on a display the app left a crash trace"

finish "standalone on the terminal"
