#!/usr/bin/env bash
# Recalculates every built-in template in Gnumeric and commits the results as
# the peer grids that templates_tests compares its own values with.
# Run by hand after changing a template: bash tools/template_peer_check.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/dev}
command -v ssconvert >/dev/null || { echo "needs Debian's gnumeric (ssconvert)"; exit 1; }
cmake --build "$build" --target template-peer-grids >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/template-peer-grids" "$root/templates/testdata/golden_summary.json" "$work"
mkdir -p "$root/templates/testdata/peer"
for grid in "$work"/*.csv; do
  name=$(basename "$grid")
  LC_ALL=C ssconvert --recalc --import-encoding=UTF-8 "$grid" "$root/templates/testdata/peer/$name" 2>/dev/null
done
echo "peer grids written to templates/testdata/peer"
