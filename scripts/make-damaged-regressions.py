#!/usr/bin/env python3
"""Writes the fuzz regression inputs of the damaged files that other readers open: one page
showing "Hello" with its cross-reference data broken in one way each (entries at another
object, past the end and inside a stream; an object said to lie in a container that is itself
compressed; the cross-reference stream said to be compressed; a page written directly into
"Kids"; loops above the only page (a kid naming the root before or after the page, a
"Parent" loop, the root listing itself); an AES-128 file whose "Length" says 40 bits, made with qpdf
when it is installed); a content stream whose object header is damaged (number, generation,
keyword); a linearized file of cross-reference streams whose font lies in an object stream said
to lie in a missing one, with a content "Length" past its "endstream" and a page listed twice; a
page reached twice through different nodes; pages and nodes without "Type"; an RC4 file with a
48-bit key).

Usage: make-damaged-regressions.py REGRESSIONS_FOLDER (Tests/Fuzz/regressions)
"""

import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from pdf_rc4 import PASSWORD_PADDING, rc4

CONTENT = b"BT /F1 24 Tf 72 700 Td (Hello) Tj ET"
CATALOG = b"<< /Type /Catalog /Pages 2 0 R >>"
FONT = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"


def page(parent):
    return (b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
            b"/Resources << /Font << /F1 5 0 R >> >> >>" % parent)


def stream(data):
    return b"<< /Length %d >>\nstream\n%s\nendstream" % (len(data), data)


def classic(objects, moved=None):
    """A file of one classic table; `moved` gives entries other offsets (a function of the
    bytes and the real offsets)."""
    out = b"%PDF-1.7\n"
    offsets = {}
    for number, body in objects:
        offsets[number] = len(out)
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    table = dict(offsets)
    if moved:
        table.update(moved(out, offsets))
    size = max(table) + 1
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        out += (b"%010d 00000 n \n" % table[number]) if number in table else b"0000000000 65535 f \n"
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)
    return out


def base_objects(parent=2):
    return [(1, CATALOG), (2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>"), (3, page(parent)),
            (4, stream(CONTENT)), (5, FONT)]


def compressed(damage):
    out = b"%PDF-1.7\n"
    offsets = {4: len(out)}
    out += b"4 0 obj\n%s\nendobj\n" % stream(CONTENT)
    packed = [(1, CATALOG), (2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>"), (3, page(2)),
              (5, FONT)]
    head = body = b""
    for number, text in packed:
        head += b"%d %d " % (number, len(body))
        body += text + b" "
    offsets[7] = len(out)
    out += b"7 0 obj\n<< /Type /ObjStm /N %d /First %d /Length %d >>\nstream\n%s\nendstream\nendobj\n" % (
        len(packed), len(head), len(head + body), head + body)
    xref = len(out)
    rows = {0: (0, 0, 65535), 4: (1, offsets[4], 0), 7: (1, offsets[7], 0), 8: (1, xref, 0)}
    for index, (number, _) in enumerate(packed):
        rows[number] = (2, 7, index)
    if damage == "container":
        rows[5] = (2, 9, 0)
    else:
        rows[8] = (2, 7, 4)
    data = b"".join(struct.pack(">BIH", *rows.get(n, (0, 0, 0))) for n in range(9))
    out += b"8 0 obj\n<< /Type /XRef /Size 9 /W [1 4 2] /Root 1 0 R /Length %d >>\nstream\n%s\nendstream\nendobj\n" % (
        len(data), data)
    out += b"startxref\n%d\n%%%%EOF\n" % xref
    return out


def aes_with_wrong_length(plain):
    if shutil.which("qpdf") is None:
        return None
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "plain.pdf")
        target = os.path.join(folder, "aes.pdf")
        with open(source, "wb") as out:
            out.write(plain)
        subprocess.run(["qpdf", "--static-aes-iv", "--static-id", "--encrypt", "", "owner", "128",
                        "--use-aes=y", "--", source, target], check=False)
        with open(target, "rb") as result:
            data = result.read()
    return data.replace(b"/Length 128", b"/Length 40 ", 1)


def header_damaged(header):
    """Two pages; the header of the first page's content stream (4) reads `header`."""
    objects = base_objects() + [
        (6, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 7 0 R "
            b"/Resources << /Font << /F1 5 0 R >> >> >>"),
        (7, stream(b"BT /F1 24 Tf 72 700 Td (World) Tj ET"))]
    objects[1] = (2, b"<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>")
    return classic(objects).replace(b"4 0 obj", header, 1)


def xref_stream(number, rows, index, entries):
    data = b"".join(struct.pack(">BIH", *rows[n]) for first, count in index
                    for n in range(first, first + count))
    listed = b" ".join(b"%d %d" % pair for pair in index)
    return (b"<< /Type /XRef /Size 12 /Index [%s] /W [1 4 2] /Root 1 0 R%s /Length %d >>\n"
            b"stream\n%s\nendstream" % (listed, entries, len(data), data))


def damaged_linearized():
    """The first-page section (11) lists the linearization dictionary, the catalog, the first
    page and its content; the main section (9) the rest. The font (5) lies in object stream 7,
    said to lie in object stream 12, which does not exist; the content's "Length" reaches 40
    bytes past its "endstream"; the root lists the first page twice."""
    packed = b"5 0 " + FONT + b" "
    offsets = {n: 0 for n in range(12)}
    length = 0
    for _ in range(2):
        out = b"%PDF-1.7\n"
        found = {}
        rows = {0: (0, 0, 65535), 5: (2, 7, 0)}
        rows.update({n: (1, offsets[n], 0) for n in (1, 2, 3, 4, 6, 8, 9, 10, 11)})
        rows[7] = (2, 12, 0)
        objects = [
            (10, b"<< /Linearized 1 /L %010d /O 3 /E 0 /N 3 /T %010d /H [0 0] >>" % (
                length, offsets[9])),
            (11, xref_stream(11, rows, [(1, 1), (3, 2), (10, 2)], b" /Prev %010d" % offsets[9])),
            (1, CATALOG), (3, page(2)),
            (4, b"<< /Length %d >>\nstream\n%s\nendstream" % (len(CONTENT) + 40, CONTENT)),
            (2, b"<< /Type /Pages /Kids [3 0 R 6 0 R 3 0 R] /Count 3 >>"),
            (6, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 8 0 R "
                b"/Resources << /Font << /F1 5 0 R >> >> >>"),
            (7, b"<< /Type /ObjStm /N 1 /First 4 /Length %d >>\nstream\n%s\nendstream" % (
                len(packed), packed)),
            (8, stream(b"BT /F1 24 Tf 72 700 Td (World) Tj ET"))]
        for number, body in objects:
            found[number] = len(out)
            out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
        found[9] = len(out)
        out += b"9 0 obj\n%s\nendobj\n" % xref_stream(9, rows, [(0, 1), (2, 1), (5, 5)], b"")
        out += b"startxref\n%d\n%%%%EOF\n" % found[11]
        offsets, length = found, len(out)
    return out




def rc4_twenty_passes(key, data):
    for step in range(20):
        data = rc4(bytes(b ^ step for b in key), data)
    return data


def rc4_encrypted(bits, user, owner):
    """One page, encrypted with RC4 (V 2, R 3) under a key of `bits` bits."""
    n = bits // 8
    file_id = b"0123456789abcdef"
    padded = lambda password: (password + PASSWORD_PADDING)[:32]
    owner_key = hashlib.md5(padded(owner)).digest()
    for _ in range(50):
        owner_key = hashlib.md5(owner_key).digest()
    o = rc4_twenty_passes(owner_key[:n], padded(user))
    key = hashlib.md5(padded(user) + o + struct.pack("<i", -4) + file_id).digest()
    for _ in range(50):
        key = hashlib.md5(key[:n]).digest()
    key = key[:n]
    u = rc4_twenty_passes(key, hashlib.md5(PASSWORD_PADDING + file_id).digest()) + bytes(16)
    content = rc4(hashlib.md5(key + b"\x04\0\0\0\0").digest()[:min(n + 5, 16)], CONTENT)
    objects = base_objects()
    objects[3] = (4, b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content))
    objects.append((6, b"<< /Filter /Standard /V 2 /R 3 /Length %d /P -4 /O <%s> /U <%s> >>" % (
        bits, o.hex().encode(), u.hex().encode())))
    ident = file_id.hex().encode()
    return classic(objects).replace(b"/Root 1 0 R", b"/Root 1 0 R /Encrypt 6 0 R /ID [<%s> <%s>]" % (
        ident, ident), 1)


def main():
    folder = sys.argv[1]
    files = {
        "OpenWalkFuzzer/entry-at-another-objects-definition.pdf": classic(
            base_objects(), lambda out, offsets: {4: offsets[5]}),
        "OpenWalkFuzzer/entry-past-the-end.pdf": classic(
            base_objects(), lambda out, offsets: {4: 9999999}),
        "OpenWalkFuzzer/entry-inside-a-stream.pdf": classic(
            base_objects(), lambda out, offsets: {4: out.index(b"BT /F1")}),
        "ImportFuzzer/object-in-a-container-that-is-itself-compressed.pdf": compressed("container"),
        "OpenWalkFuzzer/xref-stream-said-to-be-compressed.pdf": compressed("xref"),
        "PageTreeFuzzer/page-written-directly-into-kids.pdf": classic(
            [(1, CATALOG), (2, b"<< /Type /Pages /Kids [%s] /Count 1 >>" % page(2)),
             (4, stream(CONTENT)), (5, FONT)]),
        "PageTreeFuzzer/loop-above-the-only-page.pdf": classic(
            [(1, CATALOG), (2, b"<< /Type /Pages /Kids [6 0 R] /Count 1 >>"), (3, page(6)),
             (4, stream(CONTENT)), (5, FONT),
             (6, b"<< /Type /Pages /Parent 2 0 R /Kids [2 0 R 3 0 R] /Count 1 >>")]),
        "PageTreeFuzzer/loop-after-the-only-page.pdf": classic(
            [(1, CATALOG), (2, b"<< /Type /Pages /Kids [6 0 R] /Count 1 >>"), (3, page(6)),
             (4, stream(CONTENT)), (5, FONT),
             (6, b"<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 2 0 R] /Count 1 >>")]),
        "PageTreeFuzzer/parent-loop-above-the-only-page.pdf": classic(
            [(1, CATALOG), (2, b"<< /Type /Pages /Parent 6 0 R /Kids [6 0 R] /Count 1 >>"),
             (3, page(6)), (4, stream(CONTENT)), (5, FONT),
             (6, b"<< /Type /Pages /Parent 2 0 R /Kids [3 0 R] /Count 1 >>")]),
        "PageTreeFuzzer/root-listing-itself-before-the-only-page.pdf": classic(
            [(1, CATALOG), (2, b"<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 1 >>"),
             (3, page(2)), (4, stream(CONTENT)), (5, FONT)]),
        "OpenWalkFuzzer/content-header-with-damaged-number.pdf": header_damaged(b"x 0 obj"),
        "OpenWalkFuzzer/content-header-with-damaged-generation.pdf": header_damaged(b"4 x obj"),
        "ImportFuzzer/content-header-with-damaged-keyword.pdf": header_damaged(b"4 0 xbj"),
        "ImportFuzzer/linearized-container-in-a-missing-object-stream.pdf": damaged_linearized(),
        "PageTreeFuzzer/page-reached-twice-through-different-nodes.pdf": classic(
            [(1, CATALOG), (2, b"<< /Type /Pages /Kids [6 0 R 3 0 R] /Count 2 >>"), (3, page(5)),
             (4, stream(CONTENT)), (5, b"<< /Type /Pages /Parent 7 0 R /Kids [3 0 R] /Count 1 >>"),
             (6, b"<< /Type /Pages /Parent 2 0 R /Kids [7 0 R] /Count 1 >>"),
             (7, b"<< /Type /Pages /Parent 6 0 R /Kids [5 0 R] /Count 1 >>"), (8, FONT)]).replace(
                 b"/F1 5 0 R", b"/F1 8 0 R"),
        "PageTreeFuzzer/pages-and-nodes-without-type.pdf": classic(
            [(1, CATALOG), (2, b"<< /Kids [6 0 R] /Count 1 >>"),
             (3, page(6).replace(b"/Type /Page ", b"")), (4, stream(CONTENT)), (5, FONT),
             (6, b"<< /Parent 2 0 R /Kids [3 0 R] /Count 1 >>")]),
        "OpenWalkFuzzer/rc4-with-a-48-bit-key.pdf": rc4_encrypted(48, b"", b"owner"),
    }
    aes = aes_with_wrong_length(classic(base_objects()))
    if aes is not None:
        files["OpenWalkFuzzer/aes-128-whose-length-says-40-bits.pdf"] = aes
    for name, data in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
