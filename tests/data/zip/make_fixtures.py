#!/usr/bin/env python3
"""Writes the ZIP reader's fixtures with Python's zipfile: run from this folder."""
import io
import struct
import zipfile
import zlib

XML = b'<?xml version="1.0"?><r>' + b'<c r="A1"><v>1</v></c>' * 200 + b'</r>'
TEXT = b'texto almacenado\n'


def mixed():
    with zipfile.ZipFile('mixed.zip', 'w') as z:
        z.writestr('stored.txt', TEXT, zipfile.ZIP_STORED)
        z.writestr('xl/deflated.xml', XML, zipfile.ZIP_DEFLATED)
        z.writestr('empty.txt', b'', zipfile.ZIP_STORED)
        z.comment = b'comentario del paquete'


class Unseekable(io.RawIOBase):
    """Makes zipfile write data descriptors after each entry."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def descriptors():
    sink = Unseekable()
    with zipfile.ZipFile(sink, 'w') as z:
        with z.open(zipfile.ZipInfo('xl/deflated.xml'), 'w') as entry:
            entry.write(XML)
        info = zipfile.ZipInfo('stored.txt')
        info.compress_type = zipfile.ZIP_DEFLATED
        with z.open(info, 'w') as entry:
            entry.write(TEXT)
    open('descriptors.zip', 'wb').write(bytes(sink.data))


def duplicate():
    import warnings
    with warnings.catch_warnings():
        warnings.simplefilter('ignore')
        with zipfile.ZipFile('duplicate.zip', 'w') as z:
            z.writestr('dup.txt', b'primero', zipfile.ZIP_STORED)
            z.writestr('dup.txt', b'segundo', zipfile.ZIP_STORED)


def flipped():
    with zipfile.ZipFile('flipped.zip', 'w') as z:
        z.writestr('stored.txt', TEXT, zipfile.ZIP_STORED)
        z.writestr('xl/deflated.xml', XML, zipfile.ZIP_DEFLATED)
    data = bytearray(open('flipped.zip', 'rb').read())
    for info in zipfile.ZipFile('flipped.zip').infolist():
        name_length, extra_length = struct.unpack('<HH', data[info.header_offset + 26:info.header_offset + 30])
        start = info.header_offset + 30 + name_length + extra_length
        data[start + info.compress_size // 2] ^= 0x01
    open('flipped.zip', 'wb').write(bytes(data))


def truncated():
    """A Deflate stream cut in half, with the sizes and CRC of the whole text."""
    compressor = zlib.compressobj(6, zlib.DEFLATED, -15)
    stream = compressor.compress(XML) + compressor.flush()
    cut = stream[:len(stream) // 2]
    with zipfile.ZipFile('truncated.zip', 'w') as z:
        z.writestr('xl/deflated.xml', cut, zipfile.ZIP_STORED)
    data = bytearray(open('truncated.zip', 'rb').read())
    crc, size = zlib.crc32(XML), len(XML)
    local = 0
    central = data.rindex(b'PK\x01\x02')
    struct.pack_into('<H', data, local + 8, 8)
    struct.pack_into('<I', data, local + 14, crc)
    struct.pack_into('<I', data, local + 22, size)
    struct.pack_into('<H', data, central + 10, 8)
    struct.pack_into('<I', data, central + 16, crc)
    struct.pack_into('<I', data, central + 24, size)
    open('truncated.zip', 'wb').write(bytes(data))


def zip64():
    """Sizes and offsets in Zip64 extra fields, as zipfile writes them past its limit."""
    limit = zipfile.ZIP64_LIMIT
    zipfile.ZIP64_LIMIT = 4
    try:
        with zipfile.ZipFile('zip64.zip', 'w') as z:
            z.writestr('stored.txt', TEXT, zipfile.ZIP_STORED)
            z.writestr('xl/deflated.xml', XML, zipfile.ZIP_DEFLATED)
    finally:
        zipfile.ZIP64_LIMIT = limit


def fixed_dates():
    # Same bytes on every run.
    original = zipfile.ZipInfo.__init__

    def dated(self, filename='NoName', date_time=(2000, 1, 1, 0, 0, 0)):
        original(self, filename, (2000, 1, 1, 0, 0, 0))

    zipfile.ZipInfo.__init__ = dated


if __name__ == '__main__':
    fixed_dates()
    mixed()
    descriptors()
    duplicate()
    flipped()
    truncated()
    zip64()
