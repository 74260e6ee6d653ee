#!/usr/bin/python3
"""Writes real package parts (from a workbook saved by openpyxl, Debian's
python3-openpyxl, and the same workbook saved again by LibreOffice and by
Gnumeric) and, for each, the tree dump that xml.dom.minidom (expat) gives
under the parser's rule for blank text. Run from this folder; needs soffice
and ssconvert."""
import io
import os
import subprocess
import tempfile
import zipfile
import xml.dom.minidom

import openpyxl
from openpyxl.comments import Comment
from openpyxl.styles import Font

PARTS = {
    'xl/workbook.xml': 'openpyxl_workbook.xml',
    'xl/styles.xml': 'openpyxl_styles.xml',
    'docProps/core.xml': 'openpyxl_core.xml',
    '[Content_Types].xml': 'openpyxl_content_types.xml',
    'xl/worksheets/sheet1.xml': 'openpyxl_sheet1.xml',
    'xl/comments/comment1.xml': 'openpyxl_comments1.xml',
    'xl/drawings/commentsDrawing1.vml': 'openpyxl_commentsDrawing1.vml',
}
# The same workbook saved by the other programs: (program, command, parts).
RESAVED = [
    ('libreoffice', ['soffice', '-env:UserInstallation=file://{work}/profile', '--headless', '--convert-to', 'xlsx',
                     '--outdir', '{work}/out', '{work}/book.xlsx'],
     {'xl/workbook.xml': 'workbook.xml', 'xl/styles.xml': 'styles.xml', 'xl/sharedStrings.xml': 'sharedStrings.xml',
      'xl/worksheets/sheet1.xml': 'sheet1.xml', 'xl/comments1.xml': 'comments1.xml'}),
    ('gnumeric', ['ssconvert', '{work}/book.xlsx', '{work}/out/book.xlsx'],
     {'xl/workbook.xml': 'workbook.xml', 'xl/styles.xml': 'styles.xml', 'xl/worksheets/sheet1.xml': 'sheet1.xml',
      'xl/comments1.xml': 'comments1.xml', 'xl/drawings/vmlDrawing1.vml': 'vmlDrawing1.vml'}),
]
BLANKS = ' \t\r\n'
XMLNS = 'http://www.w3.org/2000/xmlns/'


def workbook_bytes():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = 'Datos'
    sheet['A1'] = 'año ñandú'
    sheet['A2'] = '  espacios delante'
    sheet['A3'] = 'a < b & "c"'
    sheet['B1'] = 1.5
    sheet['B2'] = 2
    sheet['B3'] = '=SUM(B1:B2)'
    sheet['C1'] = 'línea\nsegunda'
    sheet['C1'].font = Font(bold=True)
    sheet['B1'].comment = Comment('Nota: revisar', 'Autor')
    book.create_sheet('Otra')
    out = io.BytesIO()
    book.save(out)
    return out.getvalue()


def quoted(text):
    return text.replace('\\', '\\\\').replace('\n', '\\n').replace('\t', '\\t').replace('\r', '\\r')


def local(name):
    return name.split(':', 1)[1] if ':' in name else name


def dump(node, depth, out):
    pad = '  ' * depth
    out.append(f'{pad}E {{{node.namespaceURI or ""}}}{local(node.tagName)} {node.tagName}\n')
    for i in range(node.attributes.length):
        attribute = node.attributes.item(i)
        namespace = '' if attribute.namespaceURI in (None, XMLNS) else attribute.namespaceURI
        out.append(f'{pad}  A {{{namespace}}}{local(attribute.name)} {attribute.name}={quoted(attribute.value)}\n')
    children = [c for c in node.childNodes if c.nodeType in (c.ELEMENT_NODE, c.TEXT_NODE, c.CDATA_SECTION_NODE)]
    runs = []
    for child in children:
        if child.nodeType == child.TEXT_NODE and runs and runs[-1][0] == 'text':
            runs[-1] = ('text', runs[-1][1] + child.data)
        elif child.nodeType == child.ELEMENT_NODE:
            runs.append(('element', child))
        else:
            runs.append(('text', child.data))
    for kind, value in runs:
        if kind == 'element':
            dump(value, depth + 1, out)
        elif value.strip(BLANKS) or len(runs) == 1:
            out.append(f'{pad}  T {quoted(value)}\n')


def write_part(data, name):
    open(name, 'wb').write(data)
    out = []
    dump(xml.dom.minidom.parseString(data).documentElement, 0, out)
    open(name + '.dump', 'w', encoding='utf-8').write(''.join(out))


def resaved(book, command):
    with tempfile.TemporaryDirectory() as work:
        os.mkdir(os.path.join(work, 'out'))
        open(os.path.join(work, 'book.xlsx'), 'wb').write(book)
        subprocess.run([arg.format(work=work) for arg in command], check=True, capture_output=True)
        return open(os.path.join(work, 'out', 'book.xlsx'), 'rb').read()


if __name__ == '__main__':
    book = workbook_bytes()
    package = zipfile.ZipFile(io.BytesIO(book))
    for part, name in PARTS.items():
        write_part(package.read(part), name)
    for program, command, parts in RESAVED:
        package = zipfile.ZipFile(io.BytesIO(resaved(book, command)))
        for part, name in parts.items():
            write_part(package.read(part), program + '_' + name)
