#!/usr/bin/env bash
# Checks the built plug-in bundles the way hosts discover them: the LV2 bundle through
# lilv (the library most LV2 hosts use), and the dynamic symbol table of each module.
set -euo pipefail
artefacts="$1"
uri="$2"
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

lv2_info="$(LV2_PATH="$artefacts/LV2" lv2info "$uri" 2>&1)" || { echo "lv2info failed: $lv2_info"; exit 1; }
expect() {
  grep -qF -- "$1" <<<"$lv2_info" || fail "LV2: missing '$1'"
}
expect "Name:              Orvane"
expect "Has latency:       yes"
expect "Init (Transparent)"
expect "http://lv2plug.in/ns/ext/state#interface"
# The maker's address is a mailto: URI or absent; an empty one reads as the manifest file's
# own URL.
author_email="$(sed -n 's/^[[:space:]]*Author Email:[[:space:]]*//p' <<<"$lv2_info")"
case "$author_email" in
  "" | mailto:?*@?*.?*) ;;
  *) fail "LV2: the author's address is '$author_email'" ;;
esac
audio_ports="$(grep -c 'lv2core#AudioPort' <<<"$lv2_info")"
[ "$audio_ports" -eq 4 ] || fail "LV2: $audio_ports audio ports, expected 4"

# Each module exports its format's entry points and nothing else: a host process may hold
# several plug-ins, and any further name could bind one plug-in's calls to another's code.
defined_symbols() {
  readelf --dyn-syms --wide "$1" | awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" { sub(/@.*/, "", $8); print $8 }' | sort
}
expect_exports() {
  local module="$1"; shift
  local expected actual
  expected="$(printf '%s\n' "$@" | sort)"
  actual="$(defined_symbols "$module")"
  if [ "$actual" != "$expected" ]; then
    fail "$module exports other symbols than its entry points:"
    diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' | head -40
  fi
}
expect_exports "$artefacts/VST3/Orvane.vst3/Contents/x86_64-linux/Orvane.so" GetPluginFactory ModuleEntry ModuleExit
expect_exports "$artefacts/LV2/Orvane.lv2/libOrvane.so" lv2_descriptor lv2ui_descriptor

finish "plug-in bundles"
