#!/usr/bin/env bash
# Makes the files of other programs' kinds that the tests open: a Word
# document, a PowerPoint presentation, an OpenDocument spreadsheet and an old
# binary workbook, each as LibreOffice writes it from a line of text or a
# small table. Needs LibreOffice with Writer and Impress; run by hand:
#   bash tests/data/kinds/make_fixtures.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'Hola\n' > carta.txt
printf 'a;b\n1;2\n' > tabla.csv
cat > charla.fodp <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:body><office:presentation><draw:page draw:name="p1"/></office:presentation></office:body></office:document>
XML
soffice --headless --convert-to docx carta.txt >/dev/null
soffice --headless --convert-to pptx charla.fodp >/dev/null
soffice --headless --convert-to ods tabla.csv >/dev/null
soffice --headless --convert-to xls tabla.csv >/dev/null
cp carta.docx charla.pptx tabla.ods tabla.xls "$here/"
