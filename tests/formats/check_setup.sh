#!/usr/bin/env bash
# The set-up as a user meets it, with dpkg-query, id, sudo and apt-get stood in for so that
# nothing is installed: without root and without sudo, missing packages stop it with one
# sentence saying what to run as root, before anything else happens; with nothing missing it
# passes silently; otherwise it installs through sudo, or directly as root.
set -uo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

# A PATH of stand-ins and the few real tools the script needs, so that a real sudo is never found.
fake="$work/bin"
mkdir -p "$fake"
for tool in bash env grep; do ln -s "$(command -v "$tool")" "$fake/$tool"; done
cat > "$fake/dpkg-query" <<'EOF'
#!/bin/bash
package="${!#}"
[[ " $MISSING " = *" $package "* ]] && exit 1
printf 'install ok installed'
EOF
cat > "$fake/id" <<'EOF'
#!/bin/bash
echo "$USER_ID"
EOF
cat > "$fake/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get $*" >> "$CALLS"
EOF
cat > "$work/sudo" <<'EOF'
#!/bin/bash
echo "sudo $*" >> "$CALLS"
EOF
chmod +x "$fake"/* "$work/sudo"

# user id | sudo there | missing packages | exit status | what it must print (stderr, stdout) | calls
while IFS='|' read -r user_id with_sudo missing expected_status expected_output expected_calls; do
  case_name="uid $user_id, sudo '$with_sudo', missing '$missing'"
  rm -f "$fake/sudo" "$work/calls"
  touch "$work/calls"
  [ "$with_sudo" = yes ] && ln -s "$work/sudo" "$fake/sudo"
  output="$(env -i PATH="$fake" USER_ID="$user_id" MISSING="$missing" CALLS="$work/calls" \
            "$fake/bash" "$root/scripts/setup.sh" 2>&1)"
  status=$?
  calls="$(head -c 200 "$work/calls" | tr '\n' ';')"
  [ "$status" -eq "$expected_status" ] || fail "$case_name: exited with $status: $output"
  if [ -z "$expected_output" ]; then
    [ -z "$output" ] || fail "$case_name: printed: $output"
  else
    grep -qF -- "$expected_output" <<<"$output" || fail "$case_name: did not say '$expected_output': $output"
  fi
  case "$calls" in
    $expected_calls) ;;
    *) fail "$case_name: ran '$calls', expected '$expected_calls'" ;;
  esac
done <<'EOF'
1000|no|cmake xvfb|1|run su -c "apt-get update && apt-get install -y --no-install-recommends cmake xvfb" with the root password, then run this again.|
1000|no||0||
1000|yes|cmake|0|Installing: cmake|sudo apt-get update -qq;sudo apt-get install -y -qq --no-install-recommends cmake;
0|no|xvfb|0|Installing: xvfb|apt-get update -qq;apt-get install -y -qq --no-install-recommends xvfb;
EOF

# The refusal is one line, and nothing was installed before it.
output="$(env -i PATH="$fake" USER_ID=1000 MISSING=cmake CALLS="$work/calls" "$fake/bash" "$root/scripts/setup.sh" 2>&1)"
[ "$(wc -l <<<"$output")" -eq 1 ] || fail "without root and sudo the set-up printed more than one line: $output"

finish "set-up"
