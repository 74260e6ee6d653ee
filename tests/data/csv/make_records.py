#!/usr/bin/env python3
"""Writes the small delimited-text fixtures that are not made by other programs,
and for every fixture the records that Python's csv module reads from it
(<name>.records.json). Run once by hand; the outputs are committed.
Line ends inside fields are given as LF, as the importer normalises them."""
import codecs, csv, io, json, pathlib, subprocess

here = pathlib.Path(__file__).parent

rows = [["id", "texto", "importe"],
        ["1", 'dice "hola"', "3,5"],
        ["2", "línea uno\r\nlínea dos", "1.234,50"],
        ["3", "emoji \U0001F600 y ñ", "-7"],
        ["4", "", "a;b"]]
with open(here / "python-quote-all.csv", "w", newline="", encoding="utf-8") as f:
    csv.writer(f, delimiter=";", quoting=csv.QUOTE_ALL, lineterminator="\r\n").writerows(rows)

latin = "nombre;ciudad;nota\r\nJosé;Cádiz;año €5\r\nMaría;Logroño;\"x;y\"\r\n"
(here / "utf8-source.tmp").write_text(latin, encoding="utf-8", newline="")
with open(here / "windows-1252.csv", "wb") as f:
    f.write(subprocess.run(["iconv", "-f", "UTF-8", "-t", "WINDOWS-1252", str(here / "utf8-source.tmp")],
                           check=True, capture_output=True).stdout)
(here / "utf8-source.tmp").unlink()

wide = "clave\tvalor\r\nα\t\U0001F600\r\n\"dos\r\nlíneas\"\t𝄞 clave\r\n"
for name, codec, bom in [("utf16le-bom.tsv", "utf-16-le", codecs.BOM_UTF16_LE), ("utf16le.tsv", "utf-16-le", b""),
                         ("utf16be-bom.tsv", "utf-16-be", codecs.BOM_UTF16_BE), ("utf16be.tsv", "utf-16-be", b"")]:
    (here / name).write_bytes(bom + wide.encode(codec))

(here / "sep-line.csv").write_bytes("sep=;\r\na,b;c\r\n\"1;2\";3\r\n".encode("utf-8"))

def decoded(path):
    raw = path.read_bytes()
    for bom, codec in [(codecs.BOM_UTF8, "utf-8"), (codecs.BOM_UTF16_LE, "utf-16-le"), (codecs.BOM_UTF16_BE, "utf-16-be")]:
        if raw.startswith(bom):
            return raw[len(bom):].decode(codec)
    if path.name.startswith("utf16le"):
        return raw.decode("utf-16-le")
    if path.name.startswith("utf16be"):
        return raw.decode("utf-16-be")
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("cp1252")

for path in sorted(here.glob("*.[ct]sv")):
    text = decoded(path)
    delimiter = "\t" if path.suffix == ".tsv" else ("," if path.name.startswith(("gnumeric", "libreoffice-default")) else ";")
    if text.lower().startswith("sep="):
        delimiter = text[4]
        text = text.split("\n", 1)[1]
    records = [[field.replace("\r\n", "\n").replace("\r", "\n") for field in record]
               for record in csv.reader(io.StringIO(text, newline=""), delimiter=delimiter)]
    (here / (path.name + ".records.json")).write_text(json.dumps(records, ensure_ascii=False, indent=1) + "\n",
                                                      encoding="utf-8")
