#!/usr/bin/env bash
# Installs what is missing, builds the tool and runs it with the given arguments.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh" >&2
build="$here/build/release"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$build" -j "$(nproc)" --target lumicel-cli >&2
exec "$build/cli/lumicel-cli" "$@"
