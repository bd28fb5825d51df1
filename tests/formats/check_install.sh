#!/usr/bin/env bash
# Installs the built plug-ins and app with scripts/install.sh into a temporary system prefix and
# a temporary home, checks that hosts and desktops find them there, stripped, and that
# uninstalling leaves nothing behind but what was there before.
set -euo pipefail
root="$1"
build="$2"
uri="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

installer_saying() { env -u XDG_DATA_HOME ORVANE_BUILD_DIR="$build" "$root/scripts/install.sh" --no-build "$@"; }
installer() { installer_saying "$@" >/dev/null; }

# What every install must hold: bundles a host finds, stripped binaries, a desktop entry that
# starts the installed app, and its icon.
check_layout() {
  local vst3="$1" lv2="$2" bin="$3" share="$4" binary
  for binary in "$vst3/Orvane.vst3/Contents/x86_64-linux/Orvane.so" "$lv2/Orvane.lv2/libOrvane.so" "$bin/orvane"; do
    if [ ! -f "$binary" ]; then
      fail "missing $binary"
    elif grep -q '\.symtab' <<<"$(readelf -S --wide "$binary")"; then
      fail "$binary is not stripped"
    fi
  done
  [ -x "$bin/orvane" ] || fail "$bin/orvane is not executable"
  local info
  info="$(LV2_PATH="$lv2" lv2info "$uri" 2>/dev/null || true)"
  grep -q "Name:              Orvane" <<<"$info" || fail "lv2info does not find the plug-in in $lv2"

  local entry="$share/applications/audio.quenmark.orvane.desktop"
  if [ -f "$entry" ]; then
    grep -qx "Exec=$bin/orvane" "$entry" || fail "the desktop entry does not start $bin/orvane"
    grep -qx "Icon=audio.quenmark.orvane" "$entry" || fail "the desktop entry names no icon"
    if command -v desktop-file-validate >/dev/null; then
      desktop-file-validate "$entry" || fail "the desktop entry is not valid"
    fi
  else
    fail "missing $entry"
  fi
  [ -f "$share/icons/hicolor/256x256/apps/audio.quenmark.orvane.png" ] || fail "missing the 256 px icon"
}

# A system-wide prefix, installed twice (the second replaces the first) and removed.
prefix="$work/prefix"
mkdir -p "$prefix"
installer --prefix "$prefix"
installer --prefix "$prefix"
check_layout "$prefix/lib/vst3" "$prefix/lib/lv2" "$prefix/bin" "$prefix/share"
installer --uninstall --prefix "$prefix"
left="$(find "$prefix" -mindepth 1)"
[ -z "$left" ] || fail "uninstalling from the prefix left: $left"

# The user's home; a folder that was there before (with someone else's file) stays.
home="$work/home"
bin="$home/.local/bin"
mkdir -p "$bin"
touch "$bin/other-tool"
HOME="$home" installer
check_layout "$home/.vst3" "$home/.lv2" "$bin" "$home/.local/share"

# What the install says about starting the app, by whether ~/.local/bin is on PATH and whether
# ~/.profile puts it there at login (as Debian's does): the PATH it runs with, the ~/.profile
# line (none when empty), and what it must say after the start-now line (nothing for no hint).
debian_profile='if [ -d "$HOME/.local/bin" ] ; then PATH="$HOME/.local/bin:$PATH"; fi'
while IFS='|' read -r path profile hint; do
  rm -f "$home/.profile"
  [ -z "$profile" ] || echo "$profile" > "$home/.profile"
  said="$(HOME="$home" PATH="$path" installer_saying)"
  if [ -z "$hint" ]; then
    if grep -q "not on PATH" <<<"$said"; then fail "with $bin on PATH the install said: $said"; fi
  else
    grep -qF "start the app now with $bin/orvane" <<<"$said" || fail "with PATH=$path the install did not say how to start the app now: $said"
    grep -qF "$hint" <<<"$said" || fail "with PATH=$path and ~/.profile '$profile' the install did not say '$hint': $said"
  fi
done <<EOF
$PATH||put $bin on PATH, for example with the line PATH="$bin:\$PATH" in ~/.profile
$PATH|$debian_profile|from your next login \`orvane\` starts it
$bin:$PATH||
$bin/:$PATH||
EOF
rm -f "$home/.profile"

HOME="$home" installer --uninstall
left="$(cd "$home" && find . -mindepth 1 | sort | tr '\n' ' ')"
[ "$left" = "./.local ./.local/bin ./.local/bin/other-tool " ] || fail "uninstalling from the home left: $left"

finish "install and uninstall"
