#!/usr/bin/env python3
"""Writes a PNG picture of 16 by 16 red pixels to the path given: the picture that the install
test's float_image program lays out."""
import struct
import sys
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


size = 16
rows = b"".join(b"\x00" + b"\xff\x00\x00" * size for _ in range(size))
header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
              chunk(b"IEND", b""))
