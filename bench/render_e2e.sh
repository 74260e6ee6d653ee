#!/usr/bin/env bash
# Whole runs of lumicel-cli's render and templates commands, from process
# start to exit. Run by hand:
#   bench/render_e2e.sh [path/to/lumicel-cli]
# Each command runs 20 times; the median must stay under its figure:
# render of 2,000 x 8 cells to PDF 0.2 s, a 50 x 20 range to PNG 0.15 s,
# templates and templates --json 10 ms each.
set -euo pipefail

cli="${1:-build/main/bin/lumicel-cli}"
[[ -x "$cli" ]] || { echo "no lumicel-cli at '$cli' (pass its path)" >&2; exit 2; }
runs=20

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A header row, a text column, six number columns formatted #.##0,00 and a
# sum of each row, default page setup.
awk 'BEGIN {
    printf "{\"version\":1,\"app\":\"lumicel-excel\",\"name\":\"r2000.xlsx\",\"sheets\":[{\"id\":\"s1\",\"name\":\"Hoja1\","
    printf "\"styles\":[{},{\"numFmt\":\"#.##0,00\"}],\"cells\":{"
    split("Nombre Enero Febrero Marzo Abril Mayo Junio Total", head, " ")
    split("A B C D E F G H", col, " ")
    for (c = 1; c <= 8; c++) printf "%s\"%s1\":{\"t\":\"s\",\"v\":\"%s\"}", (c > 1 ? "," : ""), col[c], head[c]
    for (r = 2; r <= 2000; r++) {
        printf ",\"A%d\":{\"t\":\"s\",\"v\":\"Cliente %d\"}", r, r
        for (c = 2; c <= 7; c++) printf ",\"%s%d\":{\"t\":\"n\",\"v\":%d.%02d,\"s\":1}", col[c], r, (r * 37 + c * 11) % 10000, r % 100
        printf ",\"H%d\":{\"t\":\"n\",\"v\":0,\"f\":\"=SUMA(B%d:G%d)\",\"s\":1}", r, r, r
    }
    printf "}}],\"activeSheetId\":\"s1\"}\n"
}' > "$work/r2000.lumicel"

# 50 rows of 20 columns, numbers and texts, a three-colour scale over the numbers.
awk 'BEGIN {
    printf "{\"version\":1,\"app\":\"lumicel-excel\",\"name\":\"g50.xlsx\",\"sheets\":[{\"id\":\"s1\",\"name\":\"Hoja1\","
    printf "\"conditionalFormatting\":[{\"type\":\"colorScale\",\"ranges\":[\"A1:P50\"],"
    printf "\"colors\":[\"#F8696B\",\"#FFEB84\",\"#63BE7B\"]}],\"cells\":{"
    letters = "ABCDEFGHIJKLMNOPQRST"
    for (r = 1; r <= 50; r++)
        for (c = 1; c <= 20; c++) {
            cell = substr(letters, c, 1) r
            if (r > 1 || c > 1) printf ","
            if (c <= 16) printf "\"%s\":{\"t\":\"n\",\"v\":%d}", cell, (r * 31 + c * 17) % 1000
            else printf "\"%s\":{\"t\":\"s\",\"v\":\"texto %d\"}", cell, r * c
        }
    printf "}}],\"activeSheetId\":\"s1\"}\n"
}' > "$work/g50.lumicel"

status=0
# The median of the runs' wall-clock times against the figure in seconds.
step() {
    local label="$1" limit="$2"
    shift 2
    local times=()
    for ((i = 0; i < runs; i++)); do
        local start end
        # The shell's own clock, in microseconds (its decimal point as the locale
        # writes it): a date(1) process for each stamp would be timed too.
        start=${EPOCHREALTIME//[.,]/}
        if ! "$cli" "$@" > /dev/null 2> "$work/err"; then
            printf '%-44s failed: %s\n' "$label" "$(head -1 "$work/err")"
            status=1
            return
        fi
        end=${EPOCHREALTIME//[.,]/}
        times+=($((end - start)))
    done
    local median
    median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) / 1e6 }')
    local verdict=ok
    if awk -v m="$median" -v l="$limit" 'BEGIN { exit !(m >= l) }'; then
        verdict=SLOW
        status=1
    fi
    printf '%-44s %8.4f s (limit %s s)  %s\n' "$label" "$median" "$limit" "$verdict"
}

step "render r2000.lumicel out.pdf" 0.2 render "$work/r2000.lumicel" "$work/out.pdf"
step "render g50.lumicel out.png --range A1:T50" 0.15 render "$work/g50.lumicel" "$work/out.png" --range A1:T50
step "templates" 0.01 templates
step "templates --json" 0.01 templates --json
exit "$status"
