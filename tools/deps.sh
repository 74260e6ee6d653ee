#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need
# (when missing), unpacks the JUCE module sources into .deps/juce without
# pulling in JUCE's GUI packages, builds ISA-L's static archive into
# .deps/isal and unpacks HarfBuzz's sources into .deps/harfbuzz. With
# --tests it also installs what the tests, benchmarks and fuzz targets need.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(cmake g++ make zlib1g-dev libpng-dev libjpeg-dev libfreetype-dev libfontconfig-dev
          fonts-dejavu-core fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea fonts-croscore
          fonts-wqy-microhei
          libexpat1-dev libisal-dev libdeflate-dev libfribidi-dev nasm xz-utils)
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

# Downloads Debian's source package $1 at version $2 into the folder $3,
# reading the deb-src twins of the machine's own package sources.
fetch_debian_source() {
  local lists
  lists=$(mktemp -d)
  mkdir -p "$lists/lists/partial" "$lists/sources"
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] && sed 's/^Types: deb$/Types: deb-src/' "$list" > "$lists/sources/$(basename "$list")"
  done
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] && sed -n 's/^deb /deb-src /p' "$list" > "$lists/sources/$(basename "$list")"
  done
  local apt_sources=(-qq -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$lists/sources"
                     -o Dir::State::Lists="$lists/lists" -o APT::Sandbox::User=root)
  (cd "$3" && apt-get "${apt_sources[@]}" update && apt-get "${apt_sources[@]}" source --download-only "$1=$2")
  rm -rf "$lists"
}

# Debian ships ISA-L as a shared library only, which a static program cannot
# link: the archive is built from Debian's source package of the same version.
isal_dir="$here/.deps/isal"
if [ ! -f "$isal_dir/lib/libisal.a" ]; then
  isal_work=$(mktemp -d)
  trap 'rm -rf "${work:-}" "$isal_work"' EXIT
  fetch_debian_source isal "$(dpkg-query -W -f='${Version}' libisal-dev)" "$isal_work"
  tar -xf "$isal_work"/libisal_*.orig.tar.* -C "$isal_work"
  # Position-independent, for the static position-independent program.
  make -C "$(echo "$isal_work"/libisal-*/)" -f Makefile.unx -j "$(nproc)" lib CFLAGS_="-Wall -fPIC" \
    > "$isal_work/build.log" 2>&1 || { tail -20 "$isal_work/build.log" >&2; exit 1; }
  mkdir -p "$isal_dir/lib"
  cp "$isal_work"/libisal-*/bin/isa-l.a "$isal_dir/lib/libisal.a"
fi

# HarfBuzz shapes text. Debian ships it as a shared library only; its source
# package, of the version Debian has, holds the single-file build that
# cmake/Harfbuzz.cmake compiles into the program.
harfbuzz_dir="$here/.deps/harfbuzz"
if [ ! -f "$harfbuzz_dir/src/harfbuzz.cc" ]; then
  harfbuzz_work=$(mktemp -d)
  trap 'rm -rf "${work:-}" "${isal_work:-}" "$harfbuzz_work"' EXIT
  harfbuzz_version=$(dpkg-query -W -f='${Version}' libharfbuzz0b 2>/dev/null ||
                     apt-cache show --no-all-versions libharfbuzz0b | sed -n 's/^Version: //p')
  fetch_debian_source harfbuzz "$harfbuzz_version" "$harfbuzz_work"
  mkdir -p "$harfbuzz_work/unpacked"
  tar -xf "$harfbuzz_work"/harfbuzz_*.orig.tar.* -C "$harfbuzz_work/unpacked" --strip-components=1
  rm -rf "$harfbuzz_dir"
  mkdir -p "$harfbuzz_dir"
  mv "$harfbuzz_work/unpacked/src" "$harfbuzz_dir/src"
  cp "$harfbuzz_work/unpacked/COPYING" "$harfbuzz_dir/COPYING"
fi
