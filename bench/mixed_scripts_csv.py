"""Writes a CSV of four fields a line, each 5 to 40 characters of one of
eleven scripts (Latin, Cyrillic, Greek, Hebrew, Arabic, Devanagari, CJK,
kana, Hangul, Thai, Georgian), until it holds about BYTES bytes:
    python3 bench/mixed_scripts_csv.py BYTES PATH"""
import random
import sys

random.seed(7)
BLOCKS = [(0x41, 0x5a), (0x400, 0x4ff), (0x370, 0x3ff), (0x5d0, 0x5ea), (0x620, 0x64a), (0x900, 0x97f),
          (0x4e00, 0x9fff), (0x3040, 0x30ff), (0xac00, 0xd7a3), (0xe00, 0xe5b), (0x10a0, 0x10ff)]


def field():
    low, high = random.choice(BLOCKS)
    return "".join(chr(random.randint(low, high)) for _ in range(random.randint(5, 40)))


lines, size = [], 0
while size < int(sys.argv[1]):
    lines.append(",".join(field() for _ in range(4)))
    size += len(lines[-1].encode()) + 1
with open(sys.argv[2], "w", encoding="utf-8") as out:
    out.write("\n".join(lines) + "\n")
