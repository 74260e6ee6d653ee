#!/usr/bin/env bash
# Installs what is missing, builds the tool and runs it with the given arguments.
# LUMICEL_BUILD_DIR picks another build directory (tools/test.sh reuses its own).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh" >&2
build=${LUMICEL_BUILD_DIR:-"$here/build/release"}
# A new build folder builds the program alone; one that exists keeps its settings.
program_only=()
[ -f "$build/CMakeCache.txt" ] || program_only=(-DLUMICEL_TESTS=OFF)
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release "${program_only[@]}" >&2
cmake --build "$build" -j "$(nproc)" --target lumicel-cli >&2
exec "$(cat "$build/lumicel-cli-path")" "$@"
