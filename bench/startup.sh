#!/usr/bin/env bash
# Start-up cost of lumicel-cli against an empty C++ program, timed in the
# same run: `--version` and a `convert` of a three-cell workbook must each
# stay within 2x of the empty program. The convert is timed twice: to a
# tmpfs (/dev/shm), where the safe save's fsyncs cost nothing, which is the
# start-up itself, and to the disk, which adds what keeps the saved file
# whole after a crash. Run by hand:
#   bench/startup.sh [path/to/lumicel-cli] [runs]
set -euo pipefail

cli="${1:-build/main/bin/lumicel-cli}"
runs="${2:-300}"
[[ -x "$cli" ]] || { echo "no lumicel-cli at '$cli' (pass its path)" >&2; exit 2; }

work="$(mktemp -d)"
memory="$(mktemp -d -p /dev/shm)"
trap 'rm -rf "$work" "$memory"' EXIT
if [[ "$(stat -f -c %T "$work")" == tmpfs ]]; then
    echo "note: $work is a tmpfs; the disk figure below is not a disk's" >&2
fi
printf 'int main() { return 0; }\n' > "$work/empty.cpp"
"${CXX:-c++}" -O2 "$work/empty.cpp" -o "$work/empty"
printf '%s\n' '{"version":1,"app":"lumicel-excel","name":"b.xlsx","sheets":[{"id":"s1","name":"Hoja1","cells":{"A1":{"t":"n","v":1},"A2":{"t":"n","v":2},"A3":{"t":"n","v":0,"f":"=A1+A2"}}}],"activeSheetId":"s1"}' > "$work/three.lumicel"

# Mean wall time of one run, in microseconds.
mean() {
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do "$@" > /dev/null; done
    end=$(date +%s%N)
    echo $(((end - start) / runs / 1000))
}

status=0
# Interleaved rounds, so that load on the machine hits every program alike.
empty=0 version=0 convert=0 durable=0
for round in 1 2 3; do
    empty=$((empty + $(mean "$work/empty")))
    version=$((version + $(mean "$cli" --version)))
    convert=$((convert + $(mean "$cli" convert "$work/three.lumicel" "$memory/three.json")))
    durable=$((durable + $(mean "$cli" convert "$work/three.lumicel" "$work/three.json")))
done
ratio() { awk -v a="$1" -v b="$empty" 'BEGIN { printf "%.2f", a / b }'; }
report() {
    local label="$1" micros="$2"
    local verdict=ok
    if awk -v r="$(ratio "$micros")" 'BEGIN { exit !(r > 2) }'; then verdict=SLOW; status=1; fi
    printf '%-40s %8d us  %5sx  %s\n' "$label" "$((micros / 3))" "$(ratio "$micros")" "$verdict"
}
printf '%-40s %8d us\n' "empty C++ program" "$((empty / 3))"
report "lumicel-cli --version" "$version"
report "convert of a three-cell workbook" "$convert"
# The fsyncs of the file and of its folder are kept on purpose: shown, not judged.
printf '%-40s %8d us  %5sx  (fsync of file and folder: +%d us)\n' "  the same convert to the disk" \
    "$((durable / 3))" "$(ratio "$durable")" "$(((durable - convert) / 3))"
exit "$status"
