#!/usr/bin/env bash
# Checks the built plug-in bundles the way hosts discover them: the LV2 bundle through
# lilv (the library most LV2 hosts use) and the VST3 module's factory entry point.
set -euo pipefail
artefacts="$1"
uri="$2"
status=0

lv2_info="$(LV2_PATH="$artefacts/LV2" lv2info "$uri" 2>&1)" || { echo "lv2info failed: $lv2_info"; exit 1; }
expect() {
  if ! grep -qF -- "$1" <<<"$lv2_info"; then
    echo "LV2: missing '$1'"
    status=1
  fi
}
expect "Name:              Orvane"
expect "Has latency:       yes"
expect "Init (Transparent)"
expect "http://lv2plug.in/ns/ext/state#interface"
audio_ports="$(grep -c 'lv2core#AudioPort' <<<"$lv2_info")"
[ "$audio_ports" -eq 4 ] || { echo "LV2: $audio_ports audio ports, expected 4"; status=1; }

vst3_module="$artefacts/VST3/Orvane.vst3/Contents/x86_64-linux/Orvane.so"
vst3_symbols="$(nm -D --defined-only "$vst3_module")"
if ! grep -qw GetPluginFactory <<<"$vst3_symbols"; then
  echo "VST3: $vst3_module does not export GetPluginFactory"
  status=1
fi

[ "$status" -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit "$status"
