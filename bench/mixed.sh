#!/usr/bin/env bash
# End-to-end timing of `recalc book.lumicel --out out.json` on workbooks that
# mix the usual formula patterns (running totals, exact lookups, criteria over
# a column, formulas reading formulas). Run by hand:
#   bench/mixed.sh [path/to/lumicel-cli] [rows] [seconds allowed per case]
# With rows = 100000 the mixed sheet must open, recalculate and save in under
# 2 s and 400 MB; smaller sheets scale the same patterns down.
set -uo pipefail

cli="${1:-build/main/bin/lumicel-cli}"
rows="${2:-20000}"
limit="${3:-600}"
[[ -x "$cli" ]] || { echo "no lumicel-cli at '$cli' (pass its path)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
half=$((rows / 2))

# Writes a one-sheet workbook of the given rows: column A holds a permutation
# of 1..rows, and each named column gets its formula on the first formula
# rows. Formulas use {r} for the row and {rows} for the sheet's rows.
book() {
    local file="$1" rows="$2" formulaRows="$3"
    shift 3
    awk -v rows="$rows" -v formulaRows="$formulaRows" -v specs="$*" 'BEGIN {
        # Each formula is cut at its {r} marks once: gsub per cell made the
        # generator itself super-linear for large sheets.
        n = split(specs, spec, "|")
        for (i = 1; i <= n; i++) {
            col[i] = substr(spec[i], 1, 1)
            f = substr(spec[i], 3)
            gsub(/\{rows\}/, rows, f)
            gsub(/"/, "\\\"", f)
            pieces[i] = split(f, piece, /\{r\}/)
            for (j = 1; j <= pieces[i]; j++) text[i, j] = piece[j]
        }
        printf "{\"version\":1,\"app\":\"lumicel-excel\",\"name\":\"bench.xlsx\",\"sheets\":[{\"id\":\"s1\",\"name\":\"Hoja1\",\"cells\":{"
        for (r = 1; r <= rows; r++) {
            if (r > 1) printf ","
            printf "\"A%d\":{\"t\":\"n\",\"v\":%d}", r, (r * 7919) % rows + 1
            if (r > formulaRows) continue
            for (i = 1; i <= n; i++) {
                f = text[i, 1]
                for (j = 2; j <= pieces[i]; j++) f = f r text[i, j]
                printf ",\"%s%d\":{\"t\":\"n\",\"v\":0,\"f\":\"=%s\"}", col[i], r, f
            }
        }
        printf "}}],\"activeSheetId\":\"s1\"}\n"
    }' > "$file"
}

status=0
run() {
    local label="$1" file="$2"
    if ! timeout "$limit" /usr/bin/time -f '%e %M' -o "$work/time" "$cli" recalc "$file" --out "$work/out.json" > /dev/null; then
        printf '%-58s %s\n' "$label" "failed or over ${limit} s"
        status=1
        return
    fi
    local seconds kilobytes
    read -r seconds kilobytes < "$work/time"
    printf '%-58s %8.2f s %8.1f MB\n' "$label" "$seconds" "$(awk -v k="$kilobytes" 'BEGIN { print k / 1024 }')"
}

echo "rows: $rows, formula rows: $half"
book "$work/lookup.lumicel" "$half" "$half" 'B=A{r}*2+1|E=BUSCARV(A{r};A:B;2;FALSO)'
run "B =A1*2+1, E =BUSCARV(A1;A:B;2;FALSO)" "$work/lookup.lumicel"
book "$work/total.lumicel" "$rows" "$rows" 'C=SUMA($A$1:A{r})'
run "C =SUMA(\$A\$1:A1) on every row" "$work/total.lumicel"
book "$work/bounded.lumicel" "$rows" "$half" 'E=BUSCARV(A{r};$A$1:$B${rows};2;FALSO)'
run "E =BUSCARV(A1;\$A\$1:\$B\$$rows;2;FALSO)" "$work/bounded.lumicel"
book "$work/countif.lumicel" "$rows" "$half" 'F=CONTAR.SI($A$1:$A${rows};A{r})'
run "F =CONTAR.SI(\$A\$1:\$A\$$rows;A1)" "$work/countif.lumicel"
book "$work/mixed.lumicel" "$rows" "$half" \
    'B=A{r}*2+1|C=SUMA($A$1:A{r})|D=SI(B{r}>100;"big";"small")|E=BUSCARV(A{r};A:B;2;FALSO)|F=CONTAR.SI(A:A;A{r})'
run "A..F mixed, whole columns" "$work/mixed.lumicel"
exit "$status"
