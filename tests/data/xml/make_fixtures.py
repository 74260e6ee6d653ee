#!/usr/bin/python3
"""Writes real package parts (from a workbook saved by openpyxl, Debian's
python3-openpyxl) and, for each, the tree dump that xml.dom.minidom (expat)
gives under the parser's rule for blank text. Run from this folder."""
import io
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


if __name__ == '__main__':
    package = zipfile.ZipFile(io.BytesIO(workbook_bytes()))
    for part, name in PARTS.items():
        data = package.read(part)
        open(name, 'wb').write(data)
        out = []
        dump(xml.dom.minidom.parseString(data).documentElement, 0, out)
        open(name + '.dump', 'w', encoding='utf-8').write(''.join(out))
