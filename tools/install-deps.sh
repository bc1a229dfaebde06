#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any is missing.
# Quiet when everything is already there.  Needs root (apt-get).
set -euo pipefail

packages=(
  cmake g++ make ccache pkg-config python3 clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev libdeflate-dev libfreetype-dev libfontconfig-dev
  libx11-dev libxext-dev libxtst-dev libdbus-1-dev libudev-dev
  fonts-liberation2 fonts-wqy-zenhei fonts-arphic-uming fonts-dejavu-core
  xvfb xdotool x11-utils openbox
  trayer dunst dbus-daemon dbus-bin
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "error: missing packages need root: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
