#!/usr/bin/env python3
"""Writes the input files of the examples that read files into the folder given: letter.pdf (one
page, "Dear old friend" and "Yours truly" in Helvetica), notes.pdf (one page, "Second file") and
words.pdf (one page, "bold old golden" and, written without space characters as some writers
do, "Dear old friend" whose words the numbers of a TJ array set apart)."""
import sys
from pathlib import Path


def one_page_pdf(lines, shows=None):
    shows = shows or [f"({line}) Tj" for line in lines]
    content = "BT /F1 14 Tf 72 720 Td" + "".join(f" {show} 0 -20 Td" for show in shows) + " ET"
    objects = [
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        f"<< /Length {len(content)} >>\nstream\n{content}\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    ]
    out = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += f"{number} 0 obj\n{body}\nendobj\n".encode("latin-1")
    xref = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    out += b"".join(f"{offset:010d} 00000 n \n".encode() for offset in offsets)
    out += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
    return out


folder = Path(sys.argv[1])
folder.mkdir(parents=True, exist_ok=True)
(folder / "letter.pdf").write_bytes(one_page_pdf(["Dear old friend", "Yours truly"]))
(folder / "notes.pdf").write_bytes(one_page_pdf(["Second file"]))
(folder / "words.pdf").write_bytes(
    one_page_pdf([], ["(bold old golden) Tj", "[(Dear) -280 (old) -280 (friend)] TJ"]))
