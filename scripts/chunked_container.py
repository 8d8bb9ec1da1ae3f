"""The packed form of Filters::ChunkedFileContainer, for the scripts that build the layout engine's
built-in data packs: `container(items)` gives the bytes of a container of (name, bytes) items,
each in a zlib chunk of its own.
"""
import struct
import zlib

# The key that scrambles every complete 4-byte group of the names block (the reader's kNameKey).
NAME_KEY = bytes([0x5A, 0xC3, 0x96, 0x3E])


def record(payload):
    """A record: length, payload, fill to a multiple of 4, CRC-32 of the payload."""
    out = struct.pack("<I", len(payload)) + payload
    out += b"\0" * (-len(out) % 4)
    return out + struct.pack("<I", zlib.crc32(payload) & 0xFFFFFFFF)


def container(items):
    """A container of (name, bytes) items, each in a zlib chunk of its own."""
    entries, names, chunks = b"", b"", b""
    for name, data in items:
        entries += struct.pack("<IIII", len(names), len(chunks), 0, len(data))
        names += name.encode("utf-8") + b"\0"
        chunks += b"\x01" + zlib.compress(data, 9)
    scrambled = bytearray(names)
    for i in range(0, len(scrambled) - len(scrambled) % 4, 4):
        for k in range(4):
            scrambled[i + k] ^= NAME_KEY[k]
    return record(entries) + record(bytes(scrambled)) + record(chunks)
