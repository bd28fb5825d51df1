#!/usr/bin/env bash
# Installs the Debian packages Orvane builds and tests with, only when one is missing.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config ninja-build
  juce-modules-source
  libfftw3-dev libgtest-dev googletest
  libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig-dev libx11-dev libxext-dev libxinerama-dev
  libxrandr-dev libxcursor-dev libgl-dev libpng-dev libjpeg-dev zlib1g-dev libcurl4-gnutls-dev
  xvfb xauth lilv-utils binutils
  fonts-dejavu-core fonts-liberation2 fonts-inter fonts-open-sans fonts-paratype
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Debian packages are missing and only root can install them here (there is no sudo): run su -c \"apt-get update && apt-get install -y --no-install-recommends ${missing[*]}\" with the root password, then run this again." >&2
      exit 1
    fi
    SUDO="sudo"
  fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
