#!/usr/bin/env bash
# Draws the about page's developer portrait: an abstract, deterministic picture (no photo of
# anyone) of a head-and-shoulders silhouette dissolving into spectrum lines and warm light.
# Installs ImageMagick with apt-get only when no real ImageMagick is on the machine.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/src/resources/portrait.jpg}"

find_imagemagick() {
  local candidate
  for candidate in "$(command -v convert || true)" /usr/bin/convert; do
    if [ -n "$candidate" ] && [ -x "$candidate" ] && "$candidate" -version 2>/dev/null | grep -q ImageMagick; then
      echo "$candidate"
      return 0
    fi
  done
  return 1
}

if ! IM="$(find_imagemagick)"; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends imagemagick
  IM="$(find_imagemagick)"
fi

W=432
H=524
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Night-sky ground with four blurred light sources.
"$IM" -size ${W}x${H} gradient:'#0a0f1e'-'#261033' "$work/ground.png"
"$IM" -size ${W}x${H} xc:none \
  -fill '#ff7a29' -draw "circle 318,150 318,40" \
  -fill '#00c8ff' -draw "circle 70,400 70,300" \
  -fill '#e040fb' -draw "circle 380,470 380,400" \
  -fill '#34d399' -draw "circle 140,90 140,50" \
  -blur 0x55 "$work/lights.png"
"$IM" "$work/ground.png" "$work/lights.png" -compose screen -composite "$work/base.png"

# Spectrum contour lines sweeping across the lower half.
draw=()
for i in $(seq 0 13); do
  y=$((300 + i * 16))
  a=$((18 + i * 3))
  draw+=(-stroke "rgba(255,$((150 + i * 7)),$((90 + i * 11)),0.$((28 + i * 4)))"
         -draw "path 'M 0,$y C 110,$((y - a)) 170,$((y + a)) 240,$y S 370,$((y - a / 2)) $W,$((y + 4))'")
done
"$IM" -size ${W}x${H} xc:none -fill none -strokewidth 1.6 "${draw[@]}" -blur 0x0.6 "$work/lines.png"

# The silhouette: head and shoulders as one soft shape, lit from the upper right.
"$IM" -size ${W}x${H} xc:none -fill white \
  -draw "ellipse 216,196 74,92 0,360" \
  -draw "path 'M 58,$H C 62,400 120,340 186,322 L 246,322 C 312,340 370,400 374,$H Z'" \
  -draw "rectangle 186,260 246,330" \
  -blur 0x3 "$work/mask.png"
"$IM" -size ${W}x${H} gradient:'#3b2a55'-'#0d1222' \
  \( -size ${W}x${H} radial-gradient:'#ffb27a'-'#00000000' -geometry +90-120 \) -compose screen -composite \
  "$work/mask.png" -alpha off -compose copy_opacity -composite "$work/figure.png"

# Sound rings spreading from the head, fainter the further they travel.
rings=()
for i in $(seq 1 7); do
  r=$((92 + i * 22))
  rings+=(-stroke "rgba(255,$((200 - i * 12)),$((120 + i * 15)),0.$((60 - i * 6)))" -strokewidth "$(( (9 - i) / 3 + 1 ))"
          -draw "circle 216,196 $((216 + r)),196")
done
"$IM" -size ${W}x${H} xc:none -fill none "${rings[@]}" -blur 0x0.8 "$work/rings.png"

# A rim of light along the silhouette's edge.
"$IM" "$work/mask.png" -alpha off -edge 2 -blur 0x2.5 -level 0,40% \
  +level-colors black,'#ff9453' "$work/rim.png"

"$IM" "$work/base.png" "$work/rings.png" -compose screen -composite \
  "$work/figure.png" -compose over -composite \
  "$work/lines.png" -compose screen -composite \
  "$work/rim.png" -compose screen -composite \
  \( -size ${W}x${H} radial-gradient:'#00000000'-'#000000c0' \) -compose over -composite \
  -seed 7 -attenuate 0.25 +noise Gaussian \
  -quality 88 -sampling-factor 4:2:0 -strip "$out"

echo "Portrait written to $out"
