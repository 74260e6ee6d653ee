#!/usr/bin/env bash
# Installs what is missing, builds from scratch and runs every test, then the
# README's run command on the same build; then a second build with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer runs the tests again
# and each fuzz target for 30 s on its corpus; last, a third with clang under
# ThreadSanitizer checks the code that runs on several threads.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh" --tests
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

sanitized="$here/build/sanitize"
rm -rf "$sanitized"
cmake -S "$here" -B "$sanitized" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLUMICEL_FUZZ=ON
cmake --build "$sanitized" -j "$(nproc)"
LSAN_OPTIONS="suppressions=$here/tools/lsan.supp:print_suppressions=0" ctest --test-dir "$sanitized" --output-on-failure -j "$(nproc)"
bash "$here/fuzz/run.sh" "$sanitized" 30

bash "$here/tools/thread_check.sh" "$here/build/tsan"
