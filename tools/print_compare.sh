#!/usr/bin/env bash
# Prints every built-in template and a workbook rich in print features with
# lumicel-cli and with LibreOffice, and rasterises page 1 of each, so that a
# person can look at the pairs side by side. Run by hand, not in CI:
#   bash tools/print_compare.sh [out-dir]
# Needs poppler-utils (pdftoppm) and LibreOffice Calc (soffice); with
# ImageMagick it also joins each pair into one picture.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${LUMICEL_CLI:-$(cat "$root/build/lumicel-cli-path" 2>/dev/null || echo "$root/build/bin/lumicel-cli")}
out=${1:-${TMPDIR:-/tmp}/print-compare}
command -v soffice >/dev/null || { echo "needs LibreOffice Calc: apt-get install -y --no-install-recommends libreoffice-calc"; exit 1; }
command -v pdftoppm >/dev/null || { echo "needs poppler-utils (pdftoppm)"; exit 1; }
[ -x "$cli" ] || { echo "no lumicel-cli at $cli: build first or set LUMICEL_CLI"; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Title rows under a banner, a merged title reaching past the last value,
# fills, borders, wrapped and aligned text, number formats (written in the
# native, Spanish form), a hidden column and enough rows for a second page.
rich_cells='"A1":{"t":"s","v":"Empresa Ejemplo S.A.","s":1},"A2":{"t":"s","v":"Informe de ventas por región","s":2},'
rich_cells+='"A3":{"t":"s","v":"Región","s":3},"B3":{"t":"s","v":"Producto","s":3},"C3":{"t":"s","v":"Unidades","s":3},'
rich_cells+='"D3":{"t":"s","v":"Importe","s":3},"E3":{"t":"s","v":"Notas largas que se ajustan","s":3}'
for row in $(seq 4 70); do
  rich_cells+=",\"A$row\":{\"t\":\"s\",\"v\":\"Región $(( row % 5 + 1 ))\",\"s\":4}"
  rich_cells+=",\"B$row\":{\"t\":\"s\",\"v\":\"Artículo $row\",\"s\":4}"
  rich_cells+=",\"C$row\":{\"t\":\"n\",\"v\":$(( row * 7 % 90 + 3 )),\"s\":5}"
  rich_cells+=",\"F$row\":{\"t\":\"s\",\"v\":\"interno-$row\"}"
  rich_cells+=",\"D$row\":{\"t\":\"n\",\"v\":$(( row * 1234 % 99991 )).5,\"s\":6}"
  [ $(( row % 9 )) -eq 0 ] && rich_cells+=",\"E$row\":{\"t\":\"s\",\"v\":\"Pedido urgente con entrega parcial\",\"s\":7}"
done
rich_cells+=',"C71":{"t":"n","v":0,"f":"=SUMA(C4:C70)","s":8},"D71":{"t":"n","v":0,"f":"=SUMA(D4:D70)","s":8}'
thin='{"style":"thin","color":"#808080"}'
cat > "$work/rico.lumicel" <<JSON
{"version":1,"name":"Rico.xlsx","sheets":[{"id":"s1","name":"Ventas",
 "merged":["A1:F1","A2:F2"],
 "colWidths":{"A":110,"B":120,"C":80,"D":100,"E":160},
 "rowHeights":{"1":34},
 "hiddenCols":[6],
 "pageSetup":{"titleRows":"3:3","headerFooter":{"header":"sheet","footer":"page"}},
 "styles":[{},
  {"font":{"bold":true,"size":18,"color":"#1F3864"},"align":{"h":"center","v":"middle"}},
  {"font":{"italic":true},"align":{"h":"center"}},
  {"font":{"bold":true,"color":"#FFFFFF"},"fill":{"type":"solid","color":"#4472C4"},"border":{"bottom":{"style":"medium"}},"align":{"h":"center"}},
  {"border":{"left":$thin,"right":$thin,"bottom":$thin}},
  {"numFmt":"#.##0","border":{"left":$thin,"right":$thin,"bottom":$thin}},
  {"numFmt":"#.##0,00 €","border":{"left":$thin,"right":$thin,"bottom":$thin}},
  {"align":{"wrap":true,"v":"top"},"fill":{"type":"solid","color":"#FFF2CC"}},
  {"font":{"bold":true},"numFmt":"#.##0,00","border":{"top":{"style":"double"}}}],
 "cells":{$rich_cells}}]}
JSON
"$cli" convert "$work/rico.lumicel" "$work/rico.xlsx" >/dev/null

names=(rico)
for id in $("$cli" templates | awk '{print $1}'); do
  # Charts are not written to .xlsx: both sides print without them.
  "$cli" new "$work/$id.xlsx" --template "$id" --date 2024-03-05 >/dev/null 2>&1
  names+=("$id")
done

joiner=""
if convert -version 2>/dev/null | grep -q ImageMagick; then joiner=convert; fi
profile="file://$work/lo-profile"
for name in "${names[@]}"; do
  "$cli" render "$work/$name.xlsx" "$work/$name.lumicel.pdf" >/dev/null 2>"$work/$name.err" || cat "$work/$name.err"
  soffice -env:UserInstallation="$profile" --headless --convert-to pdf --outdir "$work/lo" "$work/$name.xlsx" >/dev/null 2>&1
  pdftoppm -r 70 -f 1 -l 1 -singlefile -png "$work/$name.lumicel.pdf" "$out/$name-lumicel"
  pdftoppm -r 70 -f 1 -l 1 -singlefile -png "$work/lo/$name.pdf" "$out/$name-libreoffice"
  if [ -n "$joiner" ]; then
    "$joiner" "$out/$name-lumicel.png" "$out/$name-libreoffice.png" +append "$out/$name-pair.png"
  fi
  printf '%-22s lumicel %s pages, LibreOffice %s pages\n' "$name" \
    "$(pdfinfo "$work/$name.lumicel.pdf" | awk '/^Pages:/{print $2}')" \
    "$(pdfinfo "$work/lo/$name.pdf" | awk '/^Pages:/{print $2}')"
done
echo "page 1 of each, lumicel left and LibreOffice right: $out"
