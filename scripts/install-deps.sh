#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Lumtrex need.
# Only what is missing is installed; `apt-get update` runs once, and only when
# something has to be installed. Uses sudo when not run as root.
set -euo pipefail

packages=(
  "$@"  # extra packages a script asks for (scripts/fuzz.sh: clang)
  build-essential cmake pkg-config dpkg-dev file
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6opengl6-dev
  qt6-webengine-dev
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libgif-dev libtiff-dev
  libexiv2-dev libraw-dev libmagick++-6.q16-dev imagemagick
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libxcb1-dev libx11-xcb-dev
  fonts-wqy-zenhei adwaita-icon-theme
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-apps dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  bash "$(dirname "$0")/fetch-ruffle.sh"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
bash "$(dirname "$0")/fetch-ruffle.sh"
