#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test, then the
# README's run command on the same build.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh"
build="$here/build/test"
rm -rf "$build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

expected="6,5"
actual=$(LUMICEL_BUILD_DIR="$build" bash "$here/tools/run.sh" eval "=SUMA(1;2;3,5)")
if [ "$actual" != "$expected" ]; then
  echo "tools/run.sh eval \"=SUMA(1;2;3,5)\" printed '$actual', expected '$expected'" >&2
  exit 1
fi
echo "tools/run.sh eval: $actual"
