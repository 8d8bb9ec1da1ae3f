#!/usr/bin/env python3
"""Writes a small PDF whose pages show their own label, for the demo.

    make-sample-pdf.py OUT.pdf LABEL PAGES [TITLE]

Page n shows LABEL followed by n; each page also gets an outline item named after it.
"""
import sys


def sample_pdf(label, pages, title):
    objects = {}
    page_ids = [4 + 2 * i for i in range(pages)]
    outline = 4 + 2 * pages
    items = [outline + 1 + i for i in range(pages)]
    info = outline + 1 + pages
    objects[1] = f"<< /Type /Catalog /Pages 2 0 R /Outlines {outline} 0 R >>"
    kids = " ".join(f"{p} 0 R" for p in page_ids)
    objects[2] = f"<< /Type /Pages /Kids [{kids}] /Count {pages} /MediaBox [0 0 612 792] >>"
    objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
    for i, page in enumerate(page_ids):
        text = f"BT /F1 48 Tf 72 650 Td ({label}{i + 1}) Tj ET"
        objects[page] = (f"<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 3 0 R >> >> "
                         f"/Contents {page + 1} 0 R >>")
        objects[page + 1] = f"<< /Length {len(text)} >>\nstream\n{text}\nendstream"
    objects[outline] = (f"<< /Type /Outlines /First {items[0]} 0 R /Last {items[-1]} 0 R "
                        f"/Count {pages} >>")
    for i, item in enumerate(items):
        links = f" /Prev {items[i - 1]} 0 R" if i > 0 else ""
        links += f" /Next {items[i + 1]} 0 R" if i + 1 < pages else ""
        objects[item] = (f"<< /Title (Page {label}{i + 1}) /Parent {outline} 0 R{links} "
                         f"/Dest [{page_ids[i]} 0 R /Fit] >>")
    objects[info] = f"<< /Title ({title}) >>"

    out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number in range(1, info + 1):
        offsets.append(len(out))
        out += f"{number} 0 obj\n{objects[number]}\nendobj\n".encode("latin-1")
    xref = len(out)
    out += f"xref\n0 {info + 1}\n0000000000 65535 f \n".encode()
    for offset in offsets:
        out += f"{offset:010d} 00000 n \n".encode()
    out += (f"trailer\n<< /Size {info + 1} /Root 1 0 R /Info {info} 0 R >>\n"
            f"startxref\n{xref}\n%%EOF\n").encode()
    return bytes(out)


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    path, label, pages = sys.argv[1], sys.argv[2], int(sys.argv[3])
    title = sys.argv[4] if len(sys.argv) == 5 else f"Sample {label}"
    with open(path, "wb") as out:
        out.write(sample_pdf(label, pages, title))


if __name__ == "__main__":
    main()
