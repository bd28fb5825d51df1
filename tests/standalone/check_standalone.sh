#!/usr/bin/env bash
# The standalone app as a Linux user starts it from a terminal: --help prints the usage and
# exits, an unknown argument is refused, and without a display it says so and exits non-zero
# instead of crashing.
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

finish "standalone on the terminal"
