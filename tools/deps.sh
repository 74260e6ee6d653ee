#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing) and unpacks the
# JUCE module sources into .deps/juce without pulling in JUCE's GUI packages.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libpng-dev
          libjpeg-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-liberation2 unzip
          libexpat1-dev python3 python3-png qpdf poppler-utils libxml2-utils
          clang libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

juce_dir="$here/.deps/juce"
if [ ! -f "$juce_dir/modules/juce_graphics/juce_graphics.h" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && apt-get download -qq juce-modules-source juce-modules-source-data)
  for deb in "$work"/*.deb; do dpkg -x "$deb" "$work/unpacked"; done
  rm -rf "$juce_dir"
  mkdir -p "$juce_dir"
  mv "$work/unpacked/usr/share/juce/modules" "$juce_dir/modules"
fi
