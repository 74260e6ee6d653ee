#!/usr/bin/python3
"""Prints a small workbook of conditional formats with LibreOffice and reads
the fill inside every cell, for comparison with lumicel's own
evaluation (the table in edit/cf_crosscheck_test.cpp). Developer machine
only, never CI: needs python3-openpyxl, LibreOffice
(soffice) and pdftoppm.

Columns A to D hold the same 20 numbers, each under one rule: top 10 %,
above average, duplicates and a 3-colour scale; column E holds texts under a
text-contains rule. Every cell has a thin black border so that the grid can
be found in the picture."""

import json
import os
import subprocess
import sys
import tempfile

from openpyxl import Workbook
from openpyxl.formatting.rule import ColorScaleRule, Rule
from openpyxl.styles import Border, Font, PatternFill, Side
from openpyxl.styles.differential import DifferentialStyle

NUMBERS = [12, 45, 7, 45, 88, 23, 61, 5, 97, 34, 12, 70, 50, 18, 66, 3, 81, 29, 40, 59]
TEXTS = ["azul", "rojo", "Azul claro", "verde", "marrón", "celeste", "AZUL", "gris", "amarillo", "negro",
         "azulado", "blanco", "rosa", "violeta", "naranja", "azur", "turquesa", "lila", "ocre", "cian"]
TOP_FILL, AVG_FILL, DUP_FILL, TEXT_FILL = "FF0000", "00B050", "0070C0", "FFC000"


def build(path):
    wb = Workbook()
    ws = wb.active
    side = Side(style="thin", color="000000")
    border = Border(left=side, right=side, top=side, bottom=side)
    for i, (n, t) in enumerate(zip(NUMBERS, TEXTS), start=1):
        for col in "ABCD":
            ws[f"{col}{i}"] = n
            ws[f"{col}{i}"].border = border
        ws[f"E{i}"] = t
        ws[f"E{i}"].border = border
        ws.row_dimensions[i].height = 24
    for col in "ABCDE":
        ws.column_dimensions[col].width = 11

    def fill(rgb, bold=False):
        return DifferentialStyle(fill=PatternFill(bgColor=rgb, fill_type="solid"), font=Font(bold=bold))

    top = Rule(type="top10", rank=10, percent=True, dxf=fill(TOP_FILL))
    ws.conditional_formatting.add("A1:A20", top)
    avg = Rule(type="aboveAverage", aboveAverage=True, dxf=fill(AVG_FILL, bold=True))
    ws.conditional_formatting.add("B1:B20", avg)
    dup = Rule(type="duplicateValues", dxf=fill(DUP_FILL))
    ws.conditional_formatting.add("C1:C20", dup)
    ws.conditional_formatting.add("D1:D20", ColorScaleRule(start_type="min", start_color="F8696B", mid_type="percent",
                                                           mid_value=50, mid_color="FFEB84", end_type="max",
                                                           end_color="63BE7B"))
    text = Rule(type="containsText", operator="containsText", text="azul", dxf=fill(TEXT_FILL))
    text.formula = ['NOT(ISERROR(SEARCH("azul",E1)))']
    ws.conditional_formatting.add("E1:E20", text)
    wb.save(path)


def grid_lines(pixels, width, height, horizontal, at):
    """Centres of the runs of dark pixels along one line of the picture."""
    runs, start = [], None
    length = width if horizontal else height
    for i in range(length):
        x, y = (i, at) if horizontal else (at, i)
        r, g, b = pixels[y * width + x]
        dark = r < 90 and g < 90 and b < 90
        if dark and start is None:
            start = i
        if not dark and start is not None:
            runs.append((start + i - 1) / 2)
            start = None
    return runs


def read_png(path):
    ppm = path[:-4] + ".ppm"
    subprocess.run(["pdftoppm", "-r", "96", "-singlefile", path[:-4] + ".pdf", ppm[:-4]], check=True)
    with open(ppm, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    raw = parts[4]
    pixels = [tuple(raw[i:i + 3]) for i in range(0, width * height * 3, 3)]
    return pixels, width, height


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "cf_crosscheck.json"
    with tempfile.TemporaryDirectory() as tmp:
        xlsx = os.path.join(tmp, "cf.xlsx")
        build(xlsx)
        subprocess.run(["soffice", "--headless", "--convert-to", "pdf", "--outdir", tmp, xlsx], check=True,
                       stdout=subprocess.DEVNULL)
        pixels, width, height = read_png(os.path.join(tmp, "cf.png"))
        # A row through the middle of the first data row finds the column lines.
        probe_x = None
        for y in range(height):
            for x in range(width):
                if pixels[y * width + x][0] < 90 and pixels[y * width + x][1] < 90:
                    probe_x, top_y = x + 3, y
                    break
            if probe_x is not None:
                break
        rows = grid_lines(pixels, width, height, False, probe_x)
        cols = grid_lines(pixels, width, height, True, int((rows[0] + rows[1]) / 2))
        table = []
        for r in range(20):
            # Near the top-left corner, clear of the right-aligned text.
            y = int(rows[r]) + 5
            line = []
            for c in range(5):
                x = int(cols[c]) + 5
                red, green, blue = pixels[y * width + x]
                line.append("#%02X%02X%02X" % (red, green, blue))
            table.append(line)
    with open(out, "w") as f:
        json.dump({"numbers": NUMBERS, "texts": TEXTS, "fills": table}, f, indent=1)


if __name__ == "__main__":
    main()
