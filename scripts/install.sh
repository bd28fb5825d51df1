#!/usr/bin/env bash
# Installs the plug-ins and the standalone app where hosts and desktops look for them, or
# removes them again.
#
#   scripts/install.sh                          for this user: ~/.vst3, ~/.lv2, ~/.local/bin,
#                                               and a desktop entry and icon under ~/.local/share
#   scripts/install.sh --prefix /usr/local      for everyone: lib/vst3, lib/lv2, bin and share
#                                               under the prefix (asks sudo when it must)
#   scripts/install.sh --uninstall [--prefix DIR]
#
# It builds first (scripts/build.sh); --no-build installs what the build folder already holds.
# Installed binaries are stripped. A list of what was installed, and of the folders the
# install created, is kept beside the desktop entry; --uninstall removes exactly those.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$root/build}"

usage() { sed -n '2,13p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; }

prefix=""
action=install
do_build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) [ $# -ge 2 ] || { usage >&2; exit 2; }; prefix="$2"; shift 2 ;;
    --prefix=*) prefix="${1#--prefix=}"; shift ;;
    --uninstall) action=uninstall; shift ;;
    --no-build) do_build=0; shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "install.sh: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
  esac
done

if [ -n "$prefix" ]; then
  [[ "$prefix" = /* ]] || prefix="$PWD/$prefix"
  vst3_dir="$prefix/lib/vst3"
  lv2_dir="$prefix/lib/lv2"
  bin_dir="$prefix/bin"
  share_dir="$prefix/share"
else
  : "${HOME:?HOME is not set}"
  vst3_dir="$HOME/.vst3"
  lv2_dir="$HOME/.lv2"
  bin_dir="$HOME/.local/bin"
  share_dir="$HOME/.local/share"
  [[ "${XDG_DATA_HOME:-}" = /* ]] && share_dir="$XDG_DATA_HOME"
fi

app_id="audio.quenmark.orvane"
manifest_dir="$share_dir/orvane"
manifest="$manifest_dir/installed"

# Writes where the user may not: a system prefix is installed with sudo.
SUDO=""
existing_parent() { local d="$1"; while [ ! -e "$d" ]; do d="$(dirname "$d")"; done; echo "$d"; }
for dir in "$vst3_dir" "$lv2_dir" "$bin_dir" "$share_dir"; do
  if [ "$(id -u)" -ne 0 ] && [ ! -w "$(existing_parent "$dir")" ]; then
    SUDO="sudo"
  fi
done

inside_layout() {
  local dir
  for dir in "$vst3_dir" "$lv2_dir" "$bin_dir" "$share_dir"; do
    case "$1" in "$dir"/*) [[ "$1" != *"/../"* ]] && return 0 ;; esac
  done
  return 1
}

uninstall() {
  if [ ! -f "$manifest" ]; then
    echo "Orvane is not installed there (no $manifest)."
    return 0
  fi
  # Files and bundles first, then the folders the install created, deepest first, when empty.
  # Only files and bundles inside this layout's folders are ever removed; folders only when empty.
  local kind path
  while IFS=$'\t' read -r kind path; do
    if [ "$kind" = item ] && inside_layout "$path"; then
      $SUDO rm -rf -- "$path"
    fi
  done < "$manifest"
  local created
  created="$(awk -F'\t' '$1 == "dir" { print $2 }' "$manifest" | sort -r)"
  $SUDO rm -f -- "$manifest"
  $SUDO rmdir --ignore-fail-on-non-empty -- "$manifest_dir" 2>/dev/null || true
  while IFS= read -r path; do
    if [ -n "$path" ] && [ -d "$path" ]; then
      $SUDO rmdir --ignore-fail-on-non-empty -- "$path" 2>/dev/null || true
    fi
  done <<<"$created"
  echo "Orvane removed."
}

if [ "$action" = uninstall ]; then
  uninstall
  exit 0
fi

if [ "$do_build" -eq 1 ]; then
  "$root/scripts/build.sh" Orvane_VST3 Orvane_LV2 Orvane_Standalone app_icon
fi
config="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
artefacts="$build/Orvane_artefacts/${config:-Release}"
vst3_bundle="$artefacts/VST3/Orvane.vst3"
lv2_bundle="$artefacts/LV2/Orvane.lv2"
standalone="$artefacts/Standalone/Orvane"
icon_program="$build/bench/app_icon"
for needed in "$vst3_bundle" "$lv2_bundle" "$standalone" "$icon_program"; do
  [ -e "$needed" ] || { echo "install.sh: $needed is missing; build first (scripts/build.sh)" >&2; exit 1; }
done

# A new install replaces an earlier one completely.
uninstall >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$icon_program" "$work/icons"

list="$work/installed"
: > "$list"
make_dir() {
  # Records each folder this install creates, so that uninstalling leaves no empty ones behind.
  local dir="$1" missing=() d
  d="$dir"
  while [ ! -d "$d" ]; do missing+=("$d"); d="$(dirname "$d")"; done
  $SUDO mkdir -p -- "$dir"
  for d in "${missing[@]}"; do printf 'dir\t%s\n' "$d" >> "$list"; done
}
put_bundle() {
  local bundle="$1" destination="$2" module
  make_dir "$destination"
  $SUDO rm -rf -- "$destination/$(basename "$bundle")"
  $SUDO cp -R -- "$bundle" "$destination/"
  while IFS= read -r -d '' module; do
    $SUDO strip --strip-unneeded -- "$module"
  done < <(find "$destination/$(basename "$bundle")" -name '*.so' -print0)
  $SUDO chmod -R u+rwX,go+rX,go-w -- "$destination/$(basename "$bundle")"
  printf 'item\t%s\n' "$destination/$(basename "$bundle")" >> "$list"
}
put_file() {
  local source="$1" destination="$2" mode="$3"
  make_dir "$(dirname "$destination")"
  $SUDO install -m "$mode" -- "$source" "$destination"
  printf 'item\t%s\n' "$destination" >> "$list"
}

put_bundle "$vst3_bundle" "$vst3_dir"
put_bundle "$lv2_bundle" "$lv2_dir"
put_file "$standalone" "$bin_dir/orvane" 755
$SUDO strip --strip-all -- "$bin_dir/orvane"

# The desktop entry's Exec quotes a path with spaces or other reserved characters.
exec_path="$bin_dir/orvane"
if [[ "$exec_path" =~ [^A-Za-z0-9/._+-] ]]; then
  escaped="$(printf '%s' "$exec_path" | sed 's/[\\"`$]/\\\\&/g')"
  exec_path="\"$escaped\""
fi
cat > "$work/$app_id.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Orvane
GenericName=Resonance Suppressor
Comment=Real-time stereo resonance suppressor
Exec=$exec_path
Icon=$app_id
Terminal=false
Categories=AudioVideo;Audio;
EOF
put_file "$work/$app_id.desktop" "$share_dir/applications/$app_id.desktop" 644
for icon in "$work/icons"/*.png; do
  size="$(basename "$icon" .png)"
  put_file "$icon" "$share_dir/icons/hicolor/${size}x${size}/apps/$app_id.png" 644
done

make_dir "$manifest_dir"
$SUDO install -m 644 -- "$list" "$manifest"

echo "Orvane installed:"
echo "  VST3        $vst3_dir/Orvane.vst3"
echo "  LV2         $lv2_dir/Orvane.lv2"
echo "  Standalone  $bin_dir/orvane (and a desktop entry under $share_dir/applications)"
echo "Remove it again with: scripts/install.sh --uninstall${prefix:+ --prefix $prefix}"

# A folder made just now is not on PATH yet: Debian's ~/.profile adds ~/.local/bin at login,
# and only when the folder exists by then.
case ":$PATH:" in
  *":$bin_dir:"* | *":$bin_dir/:"*) ;;
  *)
    echo "$bin_dir is not on PATH here: start the app now with $bin_dir/orvane (or from the desktop menu)."
    if [ -z "$prefix" ] && grep -qs '\.local/bin' "$HOME/.profile"; then
      echo "Your ~/.profile adds $bin_dir to PATH when you log in, so from your next login \`orvane\` starts it."
    else
      echo "To start it as \`orvane\`, put $bin_dir on PATH, for example with the line PATH=\"$bin_dir:\$PATH\" in ~/.profile (read at your next login)."
    fi
    ;;
esac
