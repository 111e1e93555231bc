#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the program need, when missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git python3
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-qpa-plugins libgl-dev libwmf-dev libexpat1-dev libjpeg-dev fonts-urw-base35 fonts-dejavu-core
  libpng-dev libtiff-dev  # 16-bit pictures read row by row
  valgrind  # the picture decoder's test for values it uses before they are set
  fonts-wqy-microhei  # Hangul, Han and kana for the Korean, Chinese and Japanese texts (1.6 MB)
  libgtest-dev libgmock-dev
  fdisk dosfstools exfatprogs mtools ntfs-3g ntfs-3g-dev sleuthkit
  xvfb xauth
  libxcb1-dev  # a window test sends the display's close request itself
)
# One query for all: a missing package is one dpkg does not list as installed.
declare -A installed=()
while read -r name status; do
  [ "$status" = installed ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing the missing Debian packages: ${missing[*]}"
# Only this step needs root; a user who is not root is asked for the sudo password here.
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Installing packages needs root and sudo is not installed. As root, run:" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  SUDO=(sudo)
fi
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
