#!/usr/bin/env bash
# Building and testing leave the home of the account that builds as it was. The two steps that
# load the plug-in outside a test program's own home are run with HOME at a fresh folder, which
# must stay empty: the manifest step that follows every link of the LV2 plug-in (the very
# command the build runs, on a copy of the module), and a host loading the VST3 module as its
# test does.
#
#   check_build_home.sh <LV2 manifest helper> <LV2 bundle> <VST3 check program> <VST3 module>
set -uo pipefail
helper="$1"
bundle="$2"
vst3_check="$3"
vst3_module="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

home="$work/home"
mkdir "$home"
in_fresh_home() {
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME -u XDG_MUSIC_DIR \
    HOME="$home" "$@"
}
left_in_home() {
  local left
  left="$(cd "$home" && find . -mindepth 1 | head -20 | tr '\n' ' ')"
  [ -z "$left" ] || fail "$1 left in the home: $left"
  rm -rf "$home"
  mkdir "$home"
}

copy="$work/Orvane.lv2"
mkdir "$copy"
cp "$bundle/libOrvane.so" "$copy/"
out="$(in_fresh_home "$helper" "$copy/libOrvane.so" 2>&1)" || fail "the manifest step failed: $out"
[ -s "$copy/manifest.ttl" ] || fail "the manifest step wrote no manifest.ttl"
left_in_home "the manifest step"
[ ! -e "$(dirname "$helper")/lv2-manifest-home" ] || fail "the manifest step left its own home in the build folder"

out="$(in_fresh_home "$vst3_check" "$vst3_module" 2>&1)" || fail "the VST3 check failed: $out"
left_in_home "loading the VST3 module"

finish "the builder's home"
