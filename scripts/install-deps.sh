#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the program need, when missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git python3
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-qpa-plugins libgl-dev libwmf-dev libexpat1-dev libjpeg-dev fonts-urw-base35 fonts-dejavu-core
  fonts-wqy-microhei  # Hangul, Han and kana for the Korean, Chinese and Japanese texts (1.6 MB)
  libgtest-dev libgmock-dev
  fdisk dosfstools mtools ntfs-3g ntfs-3g-dev sleuthkit
  xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
