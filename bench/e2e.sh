#!/usr/bin/env bash
# End-to-end timing of lumicel-cli on a generated workbook of 1,000,000 cells
# (200,000 rows of four numbers and one formula) and on a 9 MB CSV. Run by hand:
#   bench/e2e.sh [path/to/lumicel-cli]
# Each step must stay under 3 s and 1 GB of resident memory, or under the
# max_seconds and max_mb given to it.
set -euo pipefail

cli="${1:-build/main/bin/lumicel-cli}"
[[ -x "$cli" ]] || { echo "no lumicel-cli at '$cli' (pass its path)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rows=200000

# Even rows sum their numbers, odd rows mix operators; no formula depends on another.
awk -v rows="$rows" 'BEGIN {
    printf "{\"version\":1,\"app\":\"lumicel-excel\",\"name\":\"bench.xlsx\",\"sheets\":[{\"id\":\"s1\",\"name\":\"Hoja1\",\"cells\":{"
    for (r = 1; r <= rows; r++) {
        if (r > 1) printf ","
        printf "\"A%d\":{\"t\":\"n\",\"v\":%d},\"B%d\":{\"t\":\"n\",\"v\":%d.5},", r, r, r, r % 97
        printf "\"C%d\":{\"t\":\"n\",\"v\":%d},\"D%d\":{\"t\":\"s\",\"v\":\"t%d\"},", r, r % 13, r, r
        if (r % 2 == 0) printf "\"E%d\":{\"t\":\"n\",\"v\":0,\"f\":\"=SUMA(A%d:C%d)\"}", r, r, r
        else printf "\"E%d\":{\"t\":\"n\",\"v\":0,\"f\":\"=A%d*2+B%d/(C%d+1)\"}", r, r, r, r
    }
    printf "}}],\"activeSheetId\":\"s1\"}\n"
}' > "$work/x.lumicel"
echo "workbook: $(du -h "$work/x.lumicel" | cut -f1), $((rows * 5)) cells, $rows formulas"

status=0
step() {
    local label="$1"
    shift
    if ! /usr/bin/time -f '%e %M' -o "$work/time" "$cli" "$@" > /dev/null; then
        echo "$label: lumicel-cli failed" >&2
        status=1
        return
    fi
    local seconds kilobytes
    read -r seconds kilobytes < "$work/time"
    local verdict=ok
    if awk -v s="$seconds" -v k="$kilobytes" -v ms="${max_seconds:-3}" -v mm="${max_mb:-1024}" \
        'BEGIN { exit !(s >= ms || k >= mm * 1024) }'; then
        verdict=SLOW
        status=1
    fi
    printf '%-34s %6.2f s %8.1f MB  %s\n' "$label" "$seconds" "$(awk -v k="$kilobytes" 'BEGIN { print k / 1024 }')" "$verdict"
}

step "info" info "$work/x.lumicel"
step "recalc --dry-run" recalc "$work/x.lumicel" --dry-run
step "convert x.lumicel y.json" convert "$work/x.lumicel" "$work/y.json"

# Delimited text: 100,000 rows of ten columns (integers, decimals, ISO dates,
# short texts, one field in twenty quoted with a comma), about 9 MB.
awk 'BEGIN {
    print "id,cantidad,precio,fecha,nombre,ciudad,codigo,peso,estado,nota"
    for (r = 1; r <= 100000; r++) {
        ciudad = (r % 20 == 0) ? "\"Madrid, centro\"" : "Sevilla"
        nota = (r % 20 == 10) ? "\"uno, dos\"" : "nota" (r % 31)
        printf "%d,%d,%d.%d,2024-%d-%d,nombre%d,%s,C%d,%d.5,activo,%s\n", r, r % 1000, r % 977, r % 100,
            10 + r % 3, 10 + r % 18, r % 500, ciudad, r * 7, r % 89, nota
    }
}' > "$work/x.csv"
echo "csv: $(du -h "$work/x.csv" | cut -f1), 100000 rows of 10 columns"
step "convert x.csv y.csv" convert "$work/x.csv" "$work/y.csv"
max_seconds=0.7 max_mb=250 step "convert x.csv y.xlsx" convert "$work/x.csv" "$work/y.xlsx"
exit "$status"
