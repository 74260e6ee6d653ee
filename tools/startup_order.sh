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

# Functions linked into the program, first run first, told apart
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
  ours[$0] && !seen[$0]++ && /^[A-Za-z_.$][A-Za-z0-9_.$]*$/' > "$work/called"
# Before any of them the C library picks, for each function it has several
# forms of, the one this processor runs best (its IRELATIVE relocations).
readelf -rW "$cli" | awk '$3 == "R_X86_64_IRELATIVE" { print $NF }' > "$work/pickers"
nm --defined-only "$cli" | awk -v pickers="$work/pickers" 'BEGIN { while ((getline at < pickers) > 0) picked[at] = 1 }
  { at = $1; sub(/^0+/, "", at) } $2 == "i" && picked[at] { print $3 }' | cat - "$work/called" > "$work/functions"

# The C and math libraries are built without a section per function, so a
# function of theirs is placed by the archive member that holds it (written
# archive:member, at the place of the member's first function).
cxx=${CXX:-c++}
libc=$("$cxx" -print-file-name=libc.a)
libm=$("$cxx" -print-file-name=libm.a)
# Debian's libm.a is a linker script naming the archive proper.
libm=$(sed -n 's/^GROUP *( *\([^ )]*\).*/\1/p' "$libm" 2> /dev/null || true)
for archive in "$libc" ${libm:+"$libm"}; do
  nm -A --defined-only "$archive" 2> /dev/null |
    awk -v archive="$(basename "$archive")" '$(NF - 1) ~ /^[TtWi]$/ { split($1, at, ":"); print $NF, archive ":" at[2] }'
done > "$work/members"
# The form valgrind's processor ran need not be this one's, so a member that
# holds one form (strlen-avx2.o) stands for all of them (strlen-*.o).
awk -v members="$work/members" 'BEGIN { while ((getline line < members) > 0) { split(line, f, " "); if (!(f[1] in of)) of[f[1]] = f[2] } }
  { entry = ($0 in of) ? of[$0] : $0
    if (entry ~ /:/) sub(/-(sse2|ssse3|sse4_1|sse4_2|avx|avx2|evex|evex512|avx512[a-z]*|fma|fma4)(-[a-z0-9_-]+)?\.o$/, "-*.o", entry)
    if (!seen[entry]++) print entry }' "$work/functions" \
  > "$here/cmake/startup_functions.txt"
wc -l "$here/cmake/startup_functions.txt"
