#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Lumtrex need.
# Only what is missing is installed; `apt-get update` runs once, and only when
# something has to be installed. Uses sudo when not run as root.
set -euo pipefail

packages=(
  "$@"  # extra packages a script asks for (scripts/fuzz.sh: clang)
  build-essential cmake pkg-config dpkg-dev file openssl curl
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6opengl6-dev
  qt6-webengine-dev
  qt6-translations-l10n  # Qt's own Chinese texts: standard buttons, file dialogs
  qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools  # lrelease and lupdate for the command line's translations
  libfontconfig-dev  # the stamps' default face is chosen by fontconfig's matching
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libgif-dev libtiff-dev
  libdeflate-dev  # inflates the shared thumbnail cache's entries
  libexiv2-dev libraw-dev libmagick++-6.q16-dev imagemagick
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libheif-dev libavif-dev libwebp-dev libjxl-dev  # HEIC, AVIF, WebP (with demux and mux), JPEG XL
  libheif-examples libavif-bin webp libjxl-tools libvips-tools  # their reference tools (tests, bench) and vips (bench)
  libxcb1-dev libx11-xcb-dev
  liblcms2-dev  # colour profiles shown in sRGB
  fonts-wqy-zenhei fonts-noto-cjk fonts-arphic-uming adwaita-icon-theme
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  libgtest-dev libgmock-dev libbenchmark-dev parallel
  xvfb xauth x11-apps dbus-daemon
  ffmpeg lintian  # the movie-stills bench's peer and its test movie; the package test's checker
)

# The Flash engine comes from npm, not from Debian. Without it the program is
# built without a Flash player (as on a desktop without one), so a failed fetch
# is reported but does not stop the setup.
fetch_flash_engine() {
  bash "$(dirname "$0")/fetch-ruffle.sh" ||
    echo "install-deps: the Flash engine could not be fetched; building without a Flash player" >&2
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  fetch_flash_engine
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
fetch_flash_engine
