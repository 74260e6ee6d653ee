#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need
# (when missing), unpacks the JUCE module sources into .deps/juce without
# pulling in JUCE's GUI packages, and builds ISA-L's static archive into
# .deps/isal. With --tests it also installs what the tests, benchmarks and
# fuzz targets need.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(cmake g++ make zlib1g-dev libpng-dev libjpeg-dev libfreetype-dev libfontconfig-dev
          fonts-dejavu-core fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea fonts-croscore
          fonts-wqy-microhei
          libexpat1-dev libisal-dev libdeflate-dev nasm xz-utils)
if [ "${1:-}" = "--tests" ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev unzip python3 python3-png python3-openpyxl qpdf poppler-utils
             libxml2-utils clang libclang-rt-dev)
fi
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
  # As root, apt downloads as its own user: the folder must be that user's to write.
  if [ "$(id -u)" -eq 0 ] && id -u _apt >/dev/null 2>&1; then chown _apt "$work"; fi
  (cd "$work" && apt-get download -qq juce-modules-source juce-modules-source-data)
  for deb in "$work"/*.deb; do dpkg -x "$deb" "$work/unpacked"; done
  rm -rf "$juce_dir"
  mkdir -p "$juce_dir"
  mv "$work/unpacked/usr/share/juce/modules" "$juce_dir/modules"
fi

# Debian ships ISA-L as a shared library only, which a static program cannot
# link: the archive is built from Debian's source package of the same version.
isal_dir="$here/.deps/isal"
if [ ! -f "$isal_dir/lib/libisal.a" ]; then
  isal_work=$(mktemp -d)
  trap 'rm -rf "${work:-}" "$isal_work"' EXIT
  mkdir -p "$isal_work/lists/partial" "$isal_work/sources"
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] && sed 's/^Types: deb$/Types: deb-src/' "$list" > "$isal_work/sources/$(basename "$list")"
  done
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] && sed -n 's/^deb /deb-src /p' "$list" > "$isal_work/sources/$(basename "$list")"
  done
  apt_sources=(-qq -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$isal_work/sources"
               -o Dir::State::Lists="$isal_work/lists" -o APT::Sandbox::User=root)
  (cd "$isal_work" && apt-get "${apt_sources[@]}" update &&
     apt-get "${apt_sources[@]}" source --download-only "isal=$(dpkg-query -W -f='${Version}' libisal-dev)")
  tar -xf "$isal_work"/libisal_*.orig.tar.* -C "$isal_work"
  # Position-independent, for the static position-independent program.
  make -C "$(echo "$isal_work"/libisal-*/)" -f Makefile.unx -j "$(nproc)" lib CFLAGS_="-Wall -fPIC" \
    > "$isal_work/build.log" 2>&1 || { tail -20 "$isal_work/build.log" >&2; exit 1; }
  mkdir -p "$isal_dir/lib"
  cp "$isal_work"/libisal-*/bin/isa-l.a "$isal_dir/lib/libisal.a"
fi
