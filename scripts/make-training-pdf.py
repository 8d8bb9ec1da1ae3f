#!/usr/bin/env python3
"""Writes a book-like PDF for the training run of the release build (train-release-profile.py).

    make-training-pdf.py OUT.pdf PAGES

The pages have what the program's jobs read and write most in real books: compressed content
streams of text and graphics, a shared font with its widths, image and form resources, link
annotations to named and to explicit destinations, a named-destination tree with limits, an
outline with one item per page, page labels and document information, in a classic
cross-reference table.
"""
import sys
import zlib

WORDS = ("the quick brown fox jumps over a lazy dog while seven wizards quietly judge "
         "boxing matches in the old town hall").split()


def content(page):
    """The page's content: lines of text and a few filled and stroked shapes."""
    lines = ["q 0.2 0.3 0.4 rg 72 700 468 2.5 re f Q", "BT /F1 10.5 Tf 13.2 TL 72 680 Td"]
    for line in range(40):
        words = [WORDS[(page * 7 + line * 3 + k) % len(WORDS)] for k in range(11)]
        lines.append("[(%s) -250 (%s)] TJ T*" % (" ".join(words[:6]), " ".join(words[6:])))
    lines.append("ET")
    lines.append("q 0.5 w 1 0 0 RG 72.25 60.75 m 540.5 60.75 l S Q")
    lines.append("q 100 0 0 60 440 80 cm /Im1 Do Q /Fm1 Do")
    return zlib.compress("\n".join(lines).encode("ascii"))


def training_pdf(pages):
    objects = {}
    catalog, tree, font, image, form, info, outline, dests = range(1, 9)
    first_page = 9
    page_ids = [first_page + 3 * i for i in range(pages)]
    items = [first_page + 3 * pages + i for i in range(pages)]
    leaves = []
    leaf_size = 16
    leaf_first = first_page + 4 * pages
    for start in range(0, pages, leaf_size):
        leaves.append((leaf_first + len(leaves), start, min(pages, start + leaf_size)))

    def dest_name(i):
        return "page.%04d" % (i + 1)

    objects[catalog] = ("<< /Type /Catalog /Pages %d 0 R /Outlines %d 0 R /Names << /Dests %d 0 R >> "
                        "/PageLabels << /Nums [0 << /S /r >> 2 << /S /D >>] >> "
                        "/PageMode /UseOutlines >>" % (tree, outline, dests))
    objects[tree] = "<< /Type /Pages /Kids [%s] /Count %d /MediaBox [0 0 612 792] >>" % (
        " ".join("%d 0 R" % p for p in page_ids), pages)
    widths = " ".join(str(250 + (c * 37) % 450) for c in range(32, 127))
    objects[font] = ("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /FirstChar 32 "
                     "/LastChar 126 /Widths [%s] /Encoding /WinAnsiEncoding >>" % widths)
    pixels = zlib.compress(bytes((x * 5 + y * 3) % 256 for y in range(32) for x in range(48)))
    objects[image] = (b"<< /Type /XObject /Subtype /Image /Width 48 /Height 32 /ColorSpace "
                      b"/DeviceGray /BitsPerComponent 8 /Filter /FlateDecode /Length %d >>\n"
                      b"stream\n" % len(pixels) + pixels + b"\nendstream")
    form_text = b"q 0.9 g 500 740 40 20 re f Q BT /F1 8 Tf 505 746 Td (Book) Tj ET"
    objects[form] = (b"<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font "
                     b"<< /F1 %d 0 R >> >> /Length %d >>\nstream\n" % (font, len(form_text)) +
                     form_text + b"\nendstream")
    objects[info] = ("<< /Title (A training book) /Author (sheafmill) /Producer (make-training-pdf) "
                     "/CreationDate (D:20260101120000Z) >>")
    objects[outline] = "<< /Type /Outlines /First %d 0 R /Last %d 0 R /Count %d >>" % (
        items[0], items[-1], pages)
    objects[dests] = "<< /Kids [%s] >>" % " ".join("%d 0 R" % leaf for leaf, _, _ in leaves)
    for leaf, start, end in leaves:
        names = " ".join("(%s) [%d 0 R /XYZ 72 720 0]" % (dest_name(i), page_ids[i])
                         for i in range(start, end))
        objects[leaf] = "<< /Limits [(%s) (%s)] /Names [%s] >>" % (
            dest_name(start), dest_name(end - 1), names)
    for i, page in enumerate(page_ids):
        stream = content(i)
        target = (i + 1) % pages
        objects[page] = ("<< /Type /Page /Parent %d 0 R /Resources << /Font << /F1 %d 0 R >> "
                         "/XObject << /Im1 %d 0 R /Fm1 %d 0 R >> /ProcSet [/PDF /Text /ImageB] >> "
                         "/Contents %d 0 R /Annots [%d 0 R] /Rotate 0 >>" % (
                             tree, font, image, form, page + 1, page + 2))
        objects[page + 1] = (b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(stream) +
                             stream + b"\nendstream")
        action = ("/Dest (%s)" % dest_name(target) if i % 2 == 0 else
                  "/A << /S /GoTo /D [%d 0 R /Fit] >>" % page_ids[target])
        objects[page + 2] = ("<< /Type /Annot /Subtype /Link /Rect [72 40.5 200 52.25] "
                             "/Border [0 0 0] %s >>" % action)
    for i, item in enumerate(items):
        links = " /Prev %d 0 R" % items[i - 1] if i > 0 else ""
        links += " /Next %d 0 R" % items[i + 1] if i + 1 < pages else ""
        objects[item] = "<< /Title (Chapter %d) /Parent %d 0 R /Dest (%s)%s >>" % (
            i + 1, outline, dest_name(i), links)

    out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    count = max(objects) + 1
    offsets = [0] * count
    for number in range(1, count):
        body = objects[number]
        if isinstance(body, str):
            body = body.encode("latin-1")
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % count
    for number in range(1, count):
        out += b"%010d 00000 n \n" % offsets[number]
    out += (b"trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" %
            (count, catalog, info, xref))
    return bytes(out)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], "wb") as f:
        f.write(training_pdf(int(sys.argv[2])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
