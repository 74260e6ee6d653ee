#!/usr/bin/env bash
# End-to-end timing of lumicel-cli on a 1,000,000-cell .xlsx written by
# LibreOffice (100,000 rows of ten columns, numbers and texts). Run by hand:
#   bench/xlsx_e2e.sh [path/to/lumicel-cli]
# Needs soffice (libreoffice-calc-nogui) and GNU time. Figures: info under
# 0.5 s and 150 MB; convert to .csv under 0.6 s; convert to .json reported.
set -euo pipefail

cli="${1:-build/main/bin/lumicel-cli}"
[[ -x "$cli" ]] || { echo "no lumicel-cli at '$cli' (pass its path)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 2; }
command -v soffice > /dev/null || { echo "soffice is needed to write the workbook" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

awk 'BEGIN {
    print "id,cantidad,precio,nombre,ciudad,codigo,peso,estado,total,nota"
    for (r = 1; r <= 100000; r++)
        printf "%d,%d,%d.%d,nombre%d,ciudad%d,C%d,%d.5,estado%d,%d,nota%d\n", r, r % 1000, r % 977, r % 100,
               r, r % 50, r, r % 300, r % 7, r * 3, r % 31
}' > "$work/big.csv"
soffice --headless -env:UserInstallation=file://"$work/profile" --convert-to xlsx --outdir "$work" "$work/big.csv" \
    > /dev/null 2>&1
[[ -f "$work/big.xlsx" ]] || { echo "soffice wrote no big.xlsx" >&2; exit 2; }
echo "workbook: $(du -h "$work/big.xlsx" | cut -f1) zipped, $(unzip -p "$work/big.xlsx" xl/worksheets/sheet1.xml | wc -c) bytes of sheet1.xml"

status=0
# step LABEL MAX_SECONDS MAX_MB ARGS...; a limit of 0 only reports.
step() {
    local label="$1" seconds_limit="$2" mb_limit="$3"
    shift 3
    if ! /usr/bin/time -f '%e %M' -o "$work/time" "$cli" "$@" > /dev/null 2>&1; then
        echo "$label: lumicel-cli failed" >&2
        status=1
        return
    fi
    local seconds kilobytes verdict=ok
    read -r seconds kilobytes < "$work/time"
    if [[ "$seconds_limit" == 0 ]]; then
        verdict=reported
    elif awk -v s="$seconds" -v k="$kilobytes" -v sl="$seconds_limit" -v ml="$mb_limit" \
        'BEGIN { exit !(s >= sl || (ml > 0 && k / 1024 >= ml)) }'; then
        verdict=SLOW
        status=1
    fi
    printf '%-28s %6.2f s %8.1f MB  %s\n' "$label" "$seconds" "$(awk -v k="$kilobytes" 'BEGIN { print k / 1024 }')" \
        "$verdict"
}

step "info big.xlsx" 0.5 150 info "$work/big.xlsx"
step "convert big.xlsx out.json" 0 0 convert "$work/big.xlsx" "$work/out.json"
step "convert big.xlsx out.csv" 0.6 0 convert "$work/big.xlsx" "$work/out.csv"
exit "$status"
