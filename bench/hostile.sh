#!/usr/bin/env bash
# Hostile inputs: generates files built to cost time or memory out of
# proportion to their size, runs the commands on each under a memory and a
# time limit, and fails on a crash, a signal, a hang, a run past the time or
# memory figure, a non-zero exit without a message, or a zero exit with a
# message of failure. Needs python3 and GNU time. The time judged is the
# smaller of the elapsed and the processor time, so that a loaded machine
# does not fail a run that costs little (and threads do not count twice).
# usage: bench/hostile.sh [build dir] [seconds per run, default 2] [max MB, default 500]
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build/dev}" && pwd)
seconds=${2:-2}
max_mb=${3:-500}
program="$build/bin/lumicel-cli"
[ -x "$program" ] || { echo "no program at $program" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import gzip, io, os, sys, zipfile, zlib
out = sys.argv[1]

def write(name, text):
    with open(os.path.join(out, name), "wb") as f:
        f.write(text.encode() if isinstance(text, str) else text)

def native(sheets, extra=""):
    return '{"version":1,"sheets":[' + ",".join(sheets) + "]" + extra + "}"

def sheet(i, cells="{}", rest=""):
    return '{"id":"s%d","name":"H%d","cells":%s%s}' % (i, i, cells, rest)

n = 3000000
write("empty_entries.json", '{"version":1,"sheets":[' + ",".join(["{}"] * n) + "]}")
write("many_sheets.json", native(sheet(i) for i in range(1, 100001)))
write("formula_sheets.json", native(sheet(i, '{"A1":{"f":"=A2+%d"}}' % i) for i in range(1, 100001)))
write("sheet_chain.json", native(sheet(i, '{"A1":{"f":"=H%d!A1+1"}}' % (i - 1) if i > 1 else '{"A1":{"v":1}}')
                                 for i in range(1, 100001)))
styles = ",".join('{"font":{"size":%d}}' % i for i in range(1000000))
write("many_styles.json", native([sheet(1, '{"A1":{"v":1,"s":7}}', ',"styles":[' + styles + "]")]))
write("deep_nesting.json", native([sheet(1, "{}", ',"extra":' + "[" * 200000 + "]" * 200000)]))
write("huge_string.json", native([sheet(1, '{"A1":{"t":"s","v":"' + "x" * 20000000 + '"}}')]))
write("far_cells.json", native([sheet(1, '{"XFD1048576":{"v":1},"A1":{"f":"=SUMA(A2:XFD1048576)"}}')]))
names = ",".join('"N%d":"=H1!$A$%d"' % (i, i % 1000 + 1) for i in range(400000))
write("many_names.json", native([sheet(1, '{"A1":{"f":"=N5+1"}}')], ',"definedNames":{' + names + "}"))
cells = ",".join('"A%d":{"f":"=A%d+1"}' % (i, i + 1) for i in range(1, 400001))
write("formula_chain.json", native([sheet(1, "{" + cells + "}")]))
write("crafted_sizes.json", native([sheet(1, "{}", ',"colWidths":{"16383":1e308},"rowHeights":{"1048575":-1},'
                                      '"merged":["A1:XFD1048576"],"freeze":{"rows":2147483647,"cols":-5}')]))

def column(n):
    return column((n - 1) // 26) + chr(65 + (n - 1) % 26) if n else ""

whole = ['"%s:%s"' % (column(i), column(i)) for i in range(1, 16385)] + ['"%d:%d"' % (i, i) for i in range(1, 4097)]
write("column_merges.json", native([sheet(1, '{"A1":{"v":1}}', ',"merged":[' + ",".join(whole) + "]")]))

def gzip_bomb(inflated, trailer=None):
    packer = zlib.compressobj(9, zlib.DEFLATED, 31)
    chunk, parts = b" " * (1 << 20), []
    for _ in range(inflated >> 20):
        parts.append(packer.compress(chunk))
    data = b"".join(parts) + packer.flush()
    if trailer is not None:
        data = data[:-4] + trailer.to_bytes(4, "little")
    return data

write("gzip_bomb.lumicel", gzip_bomb(1100 << 20))
write("gzip_bomb_forged.lumicel", gzip_bomb(1100 << 20, 1 << 30))

def gzip_member(head, filler, count, tail):
    packer = zlib.compressobj(9, zlib.DEFLATED, 31)
    chunk, parts = filler * (1 << 20), [packer.compress(head)]
    for _ in range(count >> 20):
        parts.append(packer.compress(chunk))
    parts.append(packer.compress(filler * (count & ((1 << 20) - 1))))
    return b"".join(parts) + packer.compress(tail) + packer.flush()

# Not JSON from its second byte, and a JSON text that is no workbook: each
# parsed as it inflates, neither held.
write("gzip_nul_bytes.lumicel", gzip_member(b"[", b"\0", (1 << 30) - 4096, b""))
write("gzip_long_text.lumicel", gzip_member(b'"', b" ", 1000 << 20, b'"'))

write("wide.csv", "," * 5000000 + "\n")
write("tall.csv", "1\n" * 5000000)
write("one_field.csv", '"' + "x" * 20000000 + '"\n')
write("open_quote.csv", '"' + "a,b\n" * 2000000)
write("deep.xml", "<a>" * 1000000 + "</a>" * 1000000)
write("entities.xml", '<?xml version="1.0"?><!DOCTYPE r [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">'
      '<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]><r><x>&d;&d;&d;</x></r>')
write("many_rows.xml", "<r>" + "<row><a>1</a><b>x</b></row>" * 700000 + "</r>")
write("many_attributes.xml", "<r><row " + " ".join('a%d="%d"' % (i, i) for i in range(300000)) + "/></r>")
wide = " ".join('a%d="%d"' % (i, i % 10) for i in range(1400000))
write("wide_element.xml", "<r><row " + wide + "/></r>")

def package(sheet_xml, extra=(), sheets=1, more_sheets="", more_rels=""):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>')
        z.writestr("_rels/.rels", '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml", '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                   'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>' +
                   "".join('<sheet name="H%d" sheetId="%d" r:id="r1"/>' % (i, i) for i in range(1, sheets + 1)) + more_sheets +
                   "</sheets></workbook>")
        z.writestr("xl/_rels/workbook.xml.rels", '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>' + more_rels + '</Relationships>')
        z.writestr("xl/worksheets/sheet1.xml", sheet_xml)
        for name, data in extra:
            z.writestr(name, data)
    return buffer.getvalue()

head = '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'

# As many sheets as the reader takes, each adding one to the sheet before.
count = 10000
write("sheet_chain.xlsx", package(head + '<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>',
    [("xl/worksheets/c%d.xml" % i, head + '<sheetData><row r="1"><c r="A1"><f>H%d!A1+1</f></c></row></sheetData></worksheet>' % (i - 1))
     for i in range(2, count + 1)],
    more_sheets="".join('<sheet name="H%d" sheetId="%d" r:id="c%d"/>' % (i, i, i) for i in range(2, count + 1)),
    more_rels="".join('<Relationship Id="c%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
            'Target="worksheets/c%d.xml"/>' % (i, i) for i in range(2, count + 1))))
# Valid files near the edge: 2.9 million shared-string cells, a 1,024 x 2,900
# CSV and 10,000 charts over distinct data, each converted or printed below.
letters = [column(c) for c in range(1, 11)]
rows = "".join('<row r="%d">' % r + "".join('<c r="%s%d" t="s"><v>%d</v></c>' % (letters[c], r, (r * 10 + c) % 50000)
                                            for c in range(10)) + "</row>" for r in range(1, 290001))
strings = "".join("<si><t>texto %d</t></si>" % i for i in range(50000))
write("near_edge_strings.xlsx", package(head + "<sheetData>" + rows + "</sheetData></worksheet>",
                                        [("xl/sharedStrings.xml", '<sst xmlns="http://schemas.openxmlformats.org/'
                                          'spreadsheetml/2006/main">' + strings + "</sst>")]))
write("near_edge_wide.csv", "".join(";".join(str((r * 7919 + c) % 99991) if c % 2 == 0 else "x%d" % (c % 97)
                                             for c in range(1024)) + "\r\n" for r in range(2900)))
values = ",".join('"A%d":{"v":"M%d"},"B%d":{"v":%d},"C%d":{"v":%d}' % (r, r, r, r * 37 % 101, r, r * 53 % 97)
                  for r in range(1, 10006))
charts = ",".join('{"id":"c%d","sheetId":"s1","type":"%s","range":"A%d:C%d","pos":{"x":%d,"y":%d,"w":320,"h":180}}'
                  % (i, ("bar", "line", "pie", "area", "scatter")[i % 5], i + 1, i + 5, i % 10 * 330, i // 10 * 195)
                  for i in range(10000))
write("near_edge_charts.json", native([sheet(1, "{" + values + "}")], ',"charts":[' + charts + "]"))
write("zip_bomb.xlsx", package(head + "<sheetData>" + " " * (1200 << 20) + "</sheetData></worksheet>"))
write("crafted_dimension.xlsx", package(head + '<dimension ref="A1:XFD1048576"/><cols>' +
                                        '<col min="1" max="16384" width="9"/>' * 50000 + '</cols><sheetData/></worksheet>'))
write("deep.xlsx", package(head + "<sheetData>" + "<row>" * 100000 + "</sheetData></worksheet>"))
write("wide_element.xlsx", package(head + '<sheetData><row r="1" ' + wide + "/></sheetData></worksheet>"))
write("many_cells.xlsx", package(head + "<sheetData>" + "".join('<row r="%d"><c r="A%d"><v>1</v></c></row>' % (i, i)
                                                                  for i in range(1, 400001)) + "</sheetData></worksheet>"))
# Every sheet the same part: its cells count once per sheet against the workbook's limit.
write("shared_part.xlsx", package(head + "<sheetData>" + "".join('<row r="%d">' % r + "<c><v>1</v></c>" * 100 + "</row>"
                                                                 for r in range(1, 101)) + "</sheetData></worksheet>", sheets=4000))
# Runs of varied length, so the part stays within the package's inflation ratio.
import random
random.seed(7)
text = "".join("x" * random.randrange(100, 400) + random.choice("abc") for _ in range(1048576))[:250 << 20]
write("huge_inline.xlsx", package(head + '<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>' + text +
                                  "</t></is></c></row></sheetData></worksheet>"))
del text
formula = "+".join(str(i % 997) for i in range(4 << 20))
write("huge_formula.xlsx", package(head + '<sheetData><row r="1"><c r="A1"><f>' + formula +
                                   "</f><v>1</v></c></row></sheetData></worksheet>"))
del formula
def shared_formula(master):
    rows = ['<row r="1"><c r="A1"><f t="shared" ref="A1:A1000000" si="0">%s</f><v>1</v></c></row>' % master]
    rows += ['<row r="%d"><c r="A%d"><f t="shared" si="0"/><v>1</v></c></row>' % (r, r) for r in range(2, 1000001)]
    return package(head + "<sheetData>" + "".join(rows) + "</sheetData></worksheet>")
write("shared_formula.xlsx", shared_formula("B1+1"))
write("shared_formula_long.xlsx", shared_formula("+".join("B%d" % i for i in range(1, 250))))
write("shared_formula_moved.xlsx", shared_formula("+".join("B%d" % i for i in range(1, 201))))
write("many_shared_strings.xlsx", package(head + "<sheetData/></worksheet>",
                                          [("xl/sharedStrings.xml", "<sst>" + "<si/>" * 16777217 + "</sst>")]))
# Styled blanks in every column of the last rows and a style for every
# column: what shows is one cell, and so is what prints.
letters = lambda c: letters((c - 1) // 26) + chr(65 + (c - 1) % 26) if c else ""
styled_rows = "".join('<row r="%d">' % r + "".join('<c r="%s%d" s="1"/>' % (letters(c), r) for c in range(1, 16385)) +
                      "</row>" for r in range(1048513, 1048577))
write("styled_blanks.xlsx", package(head + '<cols><col min="2" max="16384" style="1"/></cols><sheetData>'
                                    '<row r="1"><c r="A1"><v>1</v></c></row>' + styled_rows + "</sheetData></worksheet>",
                                    [("xl/styles.xml", '<styleSheet><fonts><font/><font><b/></font></fonts>'
                                      '<cellXfs><xf/><xf fontId="1" applyFont="1"/></cellXfs></styleSheet>')]))
write("many_entries.xlsx", package(head + "<sheetData/></worksheet>", [("xl/media/m%d.bin" % i, b"") for i in range(60000)]))
# Printing and painting cost what a cell shows: texts far longer than their
# cells, a cell of the whole multilingual plane, fields of mixed scripts and
# thousands of expression rules (kept apart from the loops above).
import json
os.makedirs(os.path.join(out, "shows"))
cells = {"A1": {"t": "s", "v": "x" * 1000000}}
cells.update(("%s%d" % (chr(65 + i % 10), 2 + i // 10), {"f": "=$A$1"}) for i in range(199))
write("shows/long_refs.json", native([sheet(1, json.dumps(cells))]))
strings = "".join("<si><t>%s</t></si>" % " ".join(["palabra%d" % k] * 4000) for k in range(8))
write("shows/long_shared.xlsx", package(head + "<sheetData>" + "".join('<row r="%d">' % r + "".join(
    '<c t="s"><v>%d</v></c>' % ((r + c) % 8) for c in range(8)) + "</row>" for r in range(1, 401)) + "</sheetData></worksheet>",
    [("xl/sharedStrings.xml", "<sst>" + strings + "</sst>")]))
tiny = ',"colWidths":{"1":20},"rowHeights":{"1":20},"styles":[{},{"align":%s}]'
write("shows/stacked.json", native([sheet(1, '{"A1":{"t":"s","v":"%s","s":1}}' % ("ab" * 80000), tiny % '{"rotate":255}')]))
write("shows/wrapped.json", native([sheet(1, '{"A1":{"t":"s","v":"%s","s":1}}' % ("palabra " * 20000), tiny % '{"wrap":true}')]))
plane = "".join(chr(c) for c in range(0x20, 0xfffe) if not (0x7f <= c < 0xa0 or 0xd800 <= c < 0xe000))
write("shows/plane.json", native([sheet(1, json.dumps({"A1": {"t": "s", "v": plane}}))]))
numbers = {"%s%d" % (chr(65 + c), r): {"v": r * 20 + c} for r in range(1, 201) for c in range(20)}
rules = [{"type": "formula", "formula": "=MOD(A1;%d)=0" % k, "ranges": ["A1:T200"], "format": {"fill": "#FFC7CE"}}
         for k in range(2, 10002)]
write("shows/expression_rules.json", native([sheet(1, json.dumps(numbers), ',"conditionalFormatting":' + json.dumps(rules))]))
PY
python3 "$here/bench/mixed_scripts_csv.py" 188000 "$work/shows/mixed_scripts.csv"

failures=0
run() {
  local file=$1
  shift
  local log="$work/run.log" stats="$work/time.txt"
  ( ulimit -v $(( (max_mb * 4) * 1024 )); /usr/bin/time -f "%e %M %U %S" -o "$stats" \
      timeout --signal=KILL $(( seconds * 10 )) "$program" "$@" >/dev/null 2>"$log" )
  local status=$?
  local elapsed rss_kb user system rss_mb message verdict=ok
  read -r elapsed rss_kb user system < <(tail -1 "$stats" 2>/dev/null || echo "0 0 0 0")
  elapsed=$(awk -v e="$elapsed" -v u="${user:-0}" -v s="${system:-0}" 'BEGIN { c = u + s; printf "%.2f", (c < e ? c : e) }')
  rss_mb=$(( ${rss_kb:-0} / 1024 ))
  message=$(head -c 200 "$log" | tr '\n' ' ')
  if [ $status -ge 124 ]; then verdict="killed or crashed (status $status)"
  elif [ $status -ne 0 ] && [ -z "$message" ]; then verdict="failed without a message"
  elif [ $status -eq 0 ] && grep -qiE "error|no se pudo|fall[oó]" "$log"; then verdict="succeeded with a failure message"
  elif awk -v e="$elapsed" -v s="$seconds" 'BEGIN { exit !(e > s) }'; then verdict="took ${elapsed}s"
  elif [ $rss_mb -gt "$max_mb" ]; then verdict="used ${rss_mb} MB"
  fi
  printf '%-28s %-34s exit %-3s %6ss %5s MB  %s\n' "$file" "$*" "$status" "$elapsed" "$rss_mb" "${message:0:70}"
  if [ "$verdict" != ok ]; then
    echo "  FAILED: $verdict"
    failures=$((failures + 1))
  fi
}

cd "$work"
for file in *.json *.lumicel *.csv *.xml *.xlsx; do
  run "$file" info "$file"
  run "$file" eval "$file" A1
  # A sheet used down to XFD1048576 is 17 GB of delimiters as CSV by
  # definition (streamed, in flat memory): its export costs the output, so
  # far cells are converted to a format whose size follows the cells.
  case $file in
    *.csv | *.xml | *.xlsx | far_cells.json) run "$file" convert "$file" "$work/out.json" ;;
    *) run "$file" convert "$file" "$work/out.csv" ;;
  esac
done
# Saving checks every merge against the kept ones, whatever their shapes.
run column_merges.json convert column_merges.json "$work/out.xlsx"
run near_edge_strings.xlsx convert near_edge_strings.xlsx "$work/out.lumicel"
run near_edge_wide.csv convert near_edge_wide.csv "$work/out.lumicel"
run near_edge_wide.csv convert near_edge_wide.csv "$work/out.xlsx"
run near_edge_charts.json convert near_edge_charts.json "$work/out.pdf"
# Printing is bounded by what shows and by its row, column and page limits.
for file in styled_blanks.xlsx many_cells.xlsx crafted_sizes.json far_cells.json; do
  run "$file" render "$file" "$work/out.pdf"
  run "$file" render "$file" "$work/out.png"
done
for file in shows/*; do
  run "$file" render "$file" "$work/out.pdf"
  run "$file" render "$file" "$work/out.png"
done
echo "$failures failed"
[ $failures -eq 0 ]
