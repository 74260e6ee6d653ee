#!/usr/bin/env bash
# Lists the functions of lumicel-cli that short commands run, in the order the
# linker should place them (cmake/startup_functions.txt). Packed together they
# take a few pages of code instead of dozens scattered over the image, and on
# this kind of machine each page fault of a start costs tens of microseconds.
# Run it by hand on a Release build after large changes; names that no longer
# exist are skipped by the link, so a stale list only costs speed.
#   tools/startup_order.sh [path/to/lumicel-cli]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli="${1:-$here/build/dev/bin/lumicel-cli}"
[[ -x "$cli" ]] || { echo "no lumicel-cli at '$cli' (pass its path)" >&2; exit 2; }
command -v valgrind > /dev/null || { echo "needs valgrind" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\n' '{"version":1,"app":"lumicel-excel","name":"b.xlsx","sheets":[{"id":"s1","name":"Hoja1","cells":{"A1":{"t":"n","v":1},"A2":{"t":"n","v":2},"A3":{"t":"n","v":0,"f":"=A1+A2"}}}],"activeSheetId":"s1"}' > "$work/three.lumicel"

# The commands whose start matters most come first: their functions lead the list.
runs=(
  "--version"
  "convert $work/three.lumicel $work/three.json"
  "convert $work/three.lumicel $work/three.xlsx"
  "convert $work/three.xlsx $work/back.lumicel"
  "recalc $work/three.lumicel --out $work/recalc.json"
  "info $work/three.lumicel"
)
for i in "${!runs[@]}"; do
  # shellcheck disable=SC2086 # each entry is a command line of its own
  valgrind --tool=callgrind --demangle=no --compress-strings=no \
    --callgrind-out-file="$work/run$i.out" "$cli" ${runs[$i]} > /dev/null 2> "$work/run$i.log" \
    || { cat "$work/run$i.log" >&2; exit 1; }
done

# Functions of the program itself (not of libc), first run first, told apart
# by the program's own symbol table: callgrind cannot name the object of code
# in a section of its own. A recursive entry ends in 'N, the same function. A
# constructor or destructor is named by its complete-object symbol (C1, D1)
# while its code sits in the section of the base-object one (C2, D2).
nm --defined-only "$cli" | awk '$2 ~ /^[tTwW]$/ { print $3 }' > "$work/own"
for i in "${!runs[@]}"; do
  awk '/^fn=/ { name = substr($0, 4); sub(/'"'"'[0-9]+$/, "", name); print name
                if (gsub(/C1E/, "C2E", name) + gsub(/C1I/, "C2I", name) + gsub(/D1Ev/, "D2Ev", name)) print name }' \
    "$work/run$i.out"
done | awk -v own="$work/own" 'BEGIN { while ((getline name < own) > 0) ours[name] = 1 }
  ours[$0] && !seen[$0]++ && /^[A-Za-z_.$][A-Za-z0-9_.$]*$/' > "$here/cmake/startup_functions.txt"
wc -l "$here/cmake/startup_functions.txt"
