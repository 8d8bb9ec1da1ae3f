#!/usr/bin/env python3
"""Writes the fuzz regression inputs of the damaged files that other readers open: one page
showing "Hello" with its cross-reference data broken in one way each (entries at another
object, past the end and inside a stream; an object said to lie in a container that is itself
compressed; the cross-reference stream said to be compressed; a page written directly into
"Kids"; loops above the only page (a kid naming the root before or after the page, a
"Parent" loop, the root listing itself); an AES-128 file whose "Length" says 40 bits, made with qpdf
when it is installed).

Usage: make-damaged-regressions.py REGRESSIONS_FOLDER (Tests/Fuzz/regressions)
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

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
