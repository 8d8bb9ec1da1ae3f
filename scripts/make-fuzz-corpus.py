#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz programs: small PDF files made here from nothing (classic
and stream cross-references, object streams, incremental updates, every decode filter the
library reads, RC4 encryption; two of them linearized by qpdf when it is installed) and damaged
variants of each (truncated, shifted offsets, lost tables, broken streams, cyclic and deep
structures), a document of simple fonts (standard, Type 1 with Differences and ToUnicode,
TrueType programs made with fontTools), the text seeds of the font request, font list,
page-list and format-value fuzzers, the resource containers and WMF headers of the
chunked-container fuzzer, and EMF pictures of the metafile converter's fuzzer.

Usage: make-fuzz-corpus.py OUTPUT_FOLDER
"""

import base64
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

from pdf_rc4 import PASSWORD_PADDING, rc4

# ---------------------------------------------------------------------------------------------
# Encoders for the stream filters.


def ascii_hex(data):
    return data.hex().upper().encode() + b">"


def ascii85(data):
    out = bytearray()
    for i in range(0, len(data), 4):
        chunk = data[i:i + 4]
        padded = chunk + b"\0" * (4 - len(chunk))
        value = struct.unpack(">I", padded)[0]
        if value == 0 and len(chunk) == 4:
            out += b"z"
            continue
        digits = []
        for _ in range(5):
            digits.append(33 + value % 85)
            value //= 85
        out += bytes(reversed(digits))[:len(chunk) + 1]
    return bytes(out) + b"~>"


def run_length(data):
    out = bytearray()
    i = 0
    while i < len(data):
        run = 1
        while i + run < len(data) and run < 128 and data[i + run] == data[i]:
            run += 1
        if run > 1:
            out += bytes([257 - run, data[i]])
            i += run
        else:
            literal = data[i:i + 128]
            out += bytes([len(literal) - 1]) + literal
            i += len(literal)
    return bytes(out) + b"\x80"


def lzw(data, early_change=1):
    """LZW with 9- to 12-bit codes, a clear code first and an end-of-data code last."""
    table = {bytes([i]): i for i in range(256)}
    next_code = 258
    width = 9
    bits = 0
    count = 0
    out = bytearray()

    def put(code):
        nonlocal bits, count
        bits = (bits << width) | code
        count += width
        while count >= 8:
            count -= 8
            out.append((bits >> count) & 0xFF)

    put(256)
    current = b""
    for byte in data:
        candidate = current + bytes([byte])
        if candidate in table:
            current = candidate
            continue
        put(table[current])
        table[candidate] = next_code
        next_code += 1
        if next_code + early_change > (1 << width):
            if width == 12:
                put(256)
                table = {bytes([i]): i for i in range(256)}
                next_code = 258
                width = 9
            else:
                width += 1
        current = bytes([byte])
    if current:
        put(table[current])
    put(257)
    if count:
        out.append((bits << (8 - count)) & 0xFF)
    return bytes(out)


def png_predict(data, columns, kind):
    """PNG prediction of rows of `columns` bytes (one colour of 8 bits): 1 Sub, 2 Up."""
    out = bytearray()
    previous = bytes(columns)
    for i in range(0, len(data), columns):
        row = data[i:i + columns].ljust(columns, b"\0")
        out.append(kind)
        for k in range(columns):
            left = row[k - 1] if k else 0
            out.append((row[k] - (left if kind == 1 else previous[k])) & 0xFF)
        previous = row
    return bytes(out)


def tiff_predict(data, columns):
    out = bytearray()
    for i in range(0, len(data), columns):
        row = data[i:i + columns]
        out.append(row[0])
        for k in range(1, len(row)):
            out.append((row[k] - row[k - 1]) & 0xFF)
    return bytes(out)


# ---------------------------------------------------------------------------------------------
# RC4 encryption of the standard security handler, revision 2 (40-bit key), empty user password.



class Rc4Security:
    def __init__(self, file_id):
        self.file_id = file_id
        self.permissions = -4
        owner_key = hashlib.md5(PASSWORD_PADDING).digest()[:5]
        self.owner = rc4(owner_key, PASSWORD_PADDING)
        digest = hashlib.md5(PASSWORD_PADDING + self.owner + struct.pack("<i", self.permissions) +
                             file_id)
        self.key = digest.digest()[:5]
        self.user = rc4(self.key, PASSWORD_PADDING)

    def object_key(self, num, gen):
        material = self.key + struct.pack("<I", num)[:3] + struct.pack("<H", gen)
        return hashlib.md5(material).digest()[:10]

    def encrypt(self, num, gen, data):
        return rc4(self.object_key(num, gen), data)

    def dictionary(self):
        return (b"<< /Filter /Standard /V 1 /R 2 /Length 40 /P %d /O <%s> /U <%s> >>" %
                (self.permissions, self.owner.hex().encode(), self.user.hex().encode()))


# ---------------------------------------------------------------------------------------------
# Files.


def pdf_string(text):
    return b"(" + text.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)") + b")"


class Pdf:
    """Objects by number, written in order with a classic table or a cross-reference stream."""

    def __init__(self, version=b"1.7"):
        self.version = version
        self.objects = {}
        self.security = None

    def add(self, num, body):
        self.objects[num] = body

    def stream(self, num, entries, data):
        if self.security is not None:
            data = self.security.encrypt(num, 0, data)
        self.objects[num] = (b"<< " + entries + b" /Length %d >>\nstream\n" % len(data) + data +
                             b"\nendstream")

    def classic(self, trailer_extra=b""):
        out = bytearray(b"%PDF-" + self.version + b"\n%\xe2\xe3\xcf\xd3\n")
        size = max(self.objects) + 1
        offsets = {}
        for num in sorted(self.objects):
            offsets[num] = len(out)
            out += b"%d 0 obj\n" % num + self.objects[num] + b"\nendobj\n"
        start = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % size
        for num in range(1, size):
            if num in offsets:
                out += b"%010d 00000 n \n" % offsets[num]
            else:
                out += b"0000000000 65535 f \n"
        out += b"trailer\n<< /Size %d /Root 1 0 R " % size + trailer_extra + b">>\n"
        out += b"startxref\n%d\n%%%%EOF\n" % start
        return bytes(out)

    def with_streams(self, packed=(), predictor=True):
        """A cross-reference stream; the objects in `packed` go into one object stream."""
        out = bytearray(b"%PDF-" + self.version + b"\n%\xe2\xe3\xcf\xd3\n")
        objstm_num = max(self.objects) + 1
        xref_num = objstm_num + 1
        entries = {}
        packed = [n for n in packed if n in self.objects]
        for num in sorted(self.objects):
            if num in packed:
                continue
            entries[num] = (1, len(out), 0)
            out += b"%d 0 obj\n" % num + self.objects[num] + b"\nendobj\n"
        if packed:
            header = bytearray()
            body = bytearray()
            for index, num in enumerate(packed):
                header += b"%d %d " % (num, len(body))
                body += self.objects[num] + b"\n"
                entries[num] = (2, objstm_num, index)
            data = zlib.compress(bytes(header) + bytes(body))
            entries[objstm_num] = (1, len(out), 0)
            out += (b"%d 0 obj\n<< /Type /ObjStm /N %d /First %d /Filter /FlateDecode /Length %d"
                    b" >>\nstream\n" % (objstm_num, len(packed), len(header), len(data)) + data +
                    b"\nendstream\nendobj\n")
        entries[xref_num] = (1, len(out), 0)
        rows = bytearray()
        for num in range(xref_num + 1):
            kind, field2, field3 = entries.get(num, (0, 0, 0xFFFF if num == 0 else 0))
            rows += struct.pack(">BIH", kind, field2, field3)
        if predictor:
            data = zlib.compress(png_predict(bytes(rows), 7, 2))
            parms = b" /DecodeParms << /Predictor 12 /Columns 7 >>"
        else:
            data = zlib.compress(bytes(rows))
            parms = b""
        start = len(out)
        out += (b"%d 0 obj\n<< /Type /XRef /Size %d /W [1 4 2] /Root 1 0 R /Filter /FlateDecode"
                b"%s /Length %d >>\nstream\n" % (xref_num, xref_num + 1, parms, len(data)) + data +
                b"\nendstream\nendobj\nstartxref\n%d\n%%%%EOF\n" % start)
        return bytes(out)


CONTENT = b"BT /F1 24 Tf 72 720 Td (Hello, fuzzer) Tj ET\n0 0 1 rg 72 72 200 100 re f\n"


def pages_doc(page_count=1, version=b"1.7"):
    """Catalog 1, page tree 2, font 3, pages from 10 on with their contents from 100 on."""
    pdf = Pdf(version)
    kids = b" ".join(b"%d 0 R" % (10 + i) for i in range(page_count))
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [%s] /Count %d /MediaBox [0 0 612 792] >>" %
            (kids, page_count))
    pdf.add(3, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    for i in range(page_count):
        pdf.add(10 + i, b"<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 3 0 R >> >>"
                b" /Contents %d 0 R /Rotate %d >>" % (100 + i, 90 * (i % 4)))
        pdf.stream(100 + i, b"/Filter /FlateDecode", zlib.compress(CONTENT))
    return pdf


XFA_DATASETS = (b'<xfa:datasets xmlns:xfa="http://www.xfa.org/schema/xfa-data/1.0/">\n'
                b'<xfa:data>\n <form1>\n  <TextField1>a&amp;b</TextField1>\n  <f>1</f><f/>\n'
                b'  <f></f>\n  <s.x>2</s.x>\n </form1>\n</xfa:data>\n</xfa:datasets>\n')


def form_doc():
    """One page with a form that asks for its appearances: a text field with two widgets, one
    carrying its own value, a radio group, a multi-select choice, two root fields of one name
    and XFA datasets."""
    pdf = pages_doc()
    pdf.add(10, b"<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 3 0 R >> >>"
            b" /Contents 100 0 R /Annots [21 0 R 22 0 R 24 0 R 25 0 R 26 0 R 27 0 R 28 0 R] >>")
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R /AcroForm << /NeedAppearances true "
            b"/DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 3 0 R >> >> "
            b"/Fields [20 0 R 23 0 R 26 0 R 27 0 R 28 0 R 30 0 R] "
            b"/XFA [(datasets) 29 0 R] >> >>")
    widget = b"/Type /Annot /Subtype /Widget /P 10 0 R /Rect [%d 700 %d 720]"
    pdf.add(20, b"<< /FT /Tx /T (form1[0]) /V (xyz) /Kids [21 0 R 22 0 R] >>")
    pdf.add(21, b"<< " + widget % (10, 110) + b" /Parent 20 0 R /V (abc) >>")
    pdf.add(22, b"<< " + widget % (120, 220) + b" /Parent 20 0 R >>")
    pdf.add(23, b"<< /FT /Btn /Ff 49152 /T (r) /V /c2 /Kids [24 0 R 25 0 R] >>")
    for num, state in ((24, b"c1"), (25, b"c2")):
        pdf.add(num, b"<< " + widget % (230, 250) + b" /Parent 23 0 R /AS /Off "
                b"/AP << /N << /Off 31 0 R /%s 31 0 R >> >> >>" % state)
    pdf.add(26, b"<< " + widget % (260, 360) + b" /FT /Ch /Ff 2097152 /T (ch) "
            b"/Opt [[(e1) (D1)] (p)] /V [(p) (D1)] >>")
    for num in (27, 28):
        pdf.add(num, b"<< " + widget % (370, 470) + b" /FT /Tx /T (n) /V (n%d) >>" % num)
    pdf.stream(29, b"", XFA_DATASETS)
    pdf.add(30, b"<< /T (loop) /Kids [30 0 R] /Parent 30 0 R >>")
    pdf.stream(31, b"/Type /XObject /Subtype /Form /BBox [0 0 20 20]", b"0 0 20 20 re f")
    return pdf


def form_script_doc():
    """A form whose scripts run when scripts are on: a text field with keystroke, validate and
    format scripts, a calculated total with two widgets in the calculation order, a check box,
    document-level scripts (one that loops) and a "Next" chain that comes back to its start."""
    pdf = pages_doc()
    pdf.add(10, b"<< /Type /Page /Parent 2 0 R /Annots [21 0 R 22 0 R 23 0 R 24 0 R] >>")
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R /Names << /JavaScript 40 0 R >> "
            b"/AcroForm << /Fields [20 0 R 25 0 R 24 0 R] /CO [25 0 R] >> >>")
    widget = b"/Type /Annot /Subtype /Widget /P 10 0 R /Rect [%d 700 %d 720]"
    pdf.add(20, b"<< /FT /Tx /T (a) /V (1) /Kids [21 0 R] /AA << /K 30 0 R /V 31 0 R "
            b"/F 32 0 R >> >>")
    pdf.add(21, b"<< " + widget % (10, 110) + b" /Parent 20 0 R >>")
    pdf.add(25, b"<< /FT /Tx /T (total) /Kids [22 0 R 23 0 R] /AA << /C 33 0 R >> >>")
    pdf.add(22, b"<< " + widget % (120, 220) + b" /Parent 25 0 R >>")
    pdf.add(23, b"<< " + widget % (230, 330) + b" /Parent 25 0 R /F 2 >>")
    pdf.add(24, b"<< " + widget % (340, 360) + b" /FT /Btn /T (c) /AP << /N << /Off 34 0 R "
            b"/Yes 34 0 R >> /D << /Off 34 0 R >> >> >>")
    pdf.add(30, b"<< /S /JavaScript /JS (event.change = event.change.toUpperCase();) "
            b"/Next 35 0 R >>")
    pdf.add(35, b"<< /S /URI /URI (http://example.org/) /Next 30 0 R >>")
    pdf.add(31, b"<< /S /JavaScript /JS (if (event.value > 100) event.rc = false; "
            b"this.getField('total').display = 1; this.pageNum = 0;) >>")
    pdf.add(32, b"<< /S /JavaScript /JS (event.value = event.value + ' %';) >>")
    pdf.add(33, b"<< /S /JavaScript /JS (event.value = this.getField('a').value * 3 + 1/3;) >>")
    pdf.stream(34, b"/Type /XObject /Subtype /Form /BBox [0 0 20 20]", b"0 0 20 20 re f")
    pdf.add(40, b"<< /Names [(init) 41 0 R (spin) 42 0 R] >>")
    pdf.add(41, b"<< /S /JavaScript /JS (var started = 1; print('x');) >>")
    pdf.add(42, b"<< /S /JavaScript /JS (if (started > 1) { while (1) {} }) >>")
    return pdf


def filter_doc():
    """One page whose content and extra streams use every decode filter and predictor."""
    pdf = pages_doc()
    raw = CONTENT * 3
    image = bytes((x * 7 + y * 3) & 0xFF for y in range(16) for x in range(16))
    streams = [
        (b"/Filter /ASCIIHexDecode", ascii_hex(raw)),
        (b"/Filter /AHx", ascii_hex(raw)),
        (b"/Filter /ASCII85Decode", ascii85(raw)),
        (b"/Filter /RunLengthDecode", run_length(raw + bytes(300))),
        (b"/Filter /LZWDecode", lzw(raw * 20)),
        (b"/Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>", lzw(raw, early_change=0)),
        (b"/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 16 >>",
         zlib.compress(png_predict(image, 16, 2))),
        (b"/Filter /FlateDecode /DecodeParms << /Predictor 11 /Columns 16 >>",
         zlib.compress(png_predict(image, 16, 1))),
        (b"/Filter /LZWDecode /DecodeParms << /Predictor 2 /Columns 16 >>",
         lzw(tiff_predict(image, 16))),
        (b"/Filter [/ASCIIHexDecode /FlateDecode]", ascii_hex(zlib.compress(raw))),
        (b"/Filter [/ASCII85Decode /LZWDecode /RunLengthDecode]",
         ascii85(lzw(run_length(raw)))),
        (b"/Filter [/A85 /Fl] /DecodeParms [null << /Predictor 10 /Columns 8 >>]",
         ascii85(zlib.compress(png_predict(image, 8, 2)))),
        (b"/Filter /FlateDecode /DL 10000", zlib.compress(bytes(10000))),
    ]
    numbers = []
    for index, (entries, data) in enumerate(streams):
        num = 200 + index
        pdf.stream(num, entries, data)
        numbers.append(b"%d 0 R" % num)
    pdf.add(4, b"[" + b" ".join(numbers) + b"]")
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R /Extra 4 0 R >>")
    return pdf


def nested_tree_doc():
    """Seven pages in a three-level tree with inherited attributes and a name tree."""
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R /Names << /Dests 30 0 R >> /PageMode /UseNone"
            b" /Info 5 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [3 0 R 4 0 R 16 0 R] /Count 7 /MediaBox [0 0 595 842]"
            b" /Resources << /ProcSet [/PDF /Text] >> /Rotate 0 >>")
    pdf.add(3, b"<< /Type /Pages /Parent 2 0 R /Kids [10 0 R 11 0 R 12 0 R] /Count 3"
            b" /CropBox [10 10 585 832] /Rotate 180 >>")
    pdf.add(4, b"<< /Type /Pages /Parent 2 0 R /Kids [13 0 R 6 0 R] /Count 3 >>")
    pdf.add(6, b"<< /Type /Pages /Parent 4 0 R /Kids [14 0 R 15 0 R] /Count 2"
            b" /MediaBox [0 0 300 300] >>")
    for num, parent in ((10, 3), (11, 3), (12, 3), (13, 4), (14, 6), (15, 6), (16, 2)):
        extra = b" /UserUnit 2 /BleedBox [0 0 100 100]" if num == 12 else b""
        pdf.add(num, b"<< /Type /Page /Parent %d 0 R /Contents 20 0 R%s >>" % (parent, extra))
    pdf.stream(20, b"", CONTENT)
    pdf.add(30, b"<< /Kids [31 0 R] >>")
    pdf.add(31, b"<< /Limits [(a) (z)] /Names [(a) [10 0 R /Fit] (m) [14 0 R /XYZ 0 0 1]"
            b" (z) [16 0 R /FitH 100]] >>")
    pdf.add(5, b"<< /Title %s /Producer (corpus) /CreationDate (D:20240101120000Z) >>" %
            pdf_string(b"Seeds (nested) \\ tree"))
    return pdf


def syntax_doc():
    """Objects in every syntactic form: escapes, hex strings, names with #, reals, comments."""
    pdf = pages_doc()
    pdf.add(4, b"<< /Str (a\\(b\\)c\\\\\\n\\r\\t\\b\\f\\101\\0612\nline\\\ncont) /Hex <48656C6C6F2>"
            b" /Name#20with#23hash /N /Real -.5 /Int +17 /Big 2147483648 /Neg -2147483649"
            b" /Exp 1.5e3 /Bool true /False false /Null null /Arr [1 2.0 (x) <> [] << >>]"
            b" % a comment\n /Ref 1 0 R /Dict << /Nested << /Deep [[[[[1]]]]] >> >> >>")
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R /Syntax 4 0 R >>")
    return pdf


def incremental(base):
    """A second revision appended to the classic file: a changed page and a new object."""
    offset = len(base)
    start_prev = int(base.rsplit(b"startxref\n", 1)[1].split(b"\n")[0])
    update = bytearray()
    page_off = offset + len(update)
    update += (b"10 0 obj\n<< /Type /Page /Parent 2 0 R /Contents 100 0 R /Rotate 270"
               b" /Annots [50 0 R] >>\nendobj\n")
    annot_off = offset + len(update)
    update += (b"50 0 obj\n<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /Contents (note)"
               b" >>\nendobj\n")
    start = offset + len(update)
    update += (b"xref\n0 1\n0000000000 65535 f \n10 1\n%010d 00000 n \n50 1\n%010d 00000 n \n"
               b"trailer\n<< /Size 101 /Root 1 0 R /Prev %d >>\nstartxref\n%d\n%%%%EOF\n" %
               (page_off, annot_off, start_prev, start))
    return base + bytes(update)


def encrypted_doc():
    file_id = hashlib.md5(b"sheafmill corpus").digest()
    pdf = Pdf(b"1.4")
    pdf.security = Rc4Security(file_id)
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [10 0 R] /Count 1 >>")
    pdf.add(10, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 100 0 R >>")
    pdf.stream(100, b"/Filter /FlateDecode", zlib.compress(CONTENT))
    title = pdf.security.encrypt(5, 0, b"Secret title")
    pdf.add(5, b"<< /Title <%s> >>" % title.hex().encode())
    pdf.add(6, pdf.security.dictionary())
    id_hex = file_id.hex().encode()
    return pdf.classic(b"/Encrypt 6 0 R /Info 5 0 R /ID [<%s> <%s>] " % (id_hex, id_hex))


# ---------------------------------------------------------------------------------------------
# Damage.


def damaged(name, data):
    """Variants of one file, each with one kind of damage."""
    out = {}
    for percent in (97, 75, 50, 10):
        out["%s-truncated-%d" % (name, percent)] = data[:len(data) * percent // 100]
    if b"startxref" in data:
        head, tail = data.rsplit(b"startxref\n", 1)
        out[name + "-startxref-wrong"] = head + b"startxref\n" + b"%d\n%%%%EOF\n" % (len(head) // 2)
        out[name + "-startxref-huge"] = head + b"startxref\n99999999999999999999\n%%EOF\n"
        out[name + "-no-startxref"] = head
    # Every object shifted by inserted bytes: the table's offsets no longer fit.
    first = data.find(b" 0 obj")
    line = data.rfind(b"\n", 0, first) + 1
    out[name + "-shifted"] = data[:line] + b"% shifted by a comment line\n" * 3 + data[line:]
    out[name + "-no-endobj"] = data.replace(b"endobj", b"", 3)
    out[name + "-no-endstream"] = data.replace(b"endstream", b"endstrea", 1)
    out[name + "-length-long"] = data.replace(b"/Length ", b"/Length 9", 1)
    out[name + "-length-indirect"] = data.replace(b"/Length ", b"/Length 1 0 R /Old ", 1)
    out[name + "-length-negative"] = data.replace(b"/Length ", b"/Length -", 1)
    if b"xref\n0 " in data:
        out[name + "-xref-count-huge"] = data.replace(b"xref\n0 ", b"xref\n0 4000000000", 1)
        out[name + "-size-huge"] = data.replace(b"/Size ", b"/Size 99999999", 1)
    out[name + "-w-huge"] = data.replace(b"/W [1 4 2]", b"/W [1 4000000 2]", 1)
    out[name + "-w-zero"] = data.replace(b"/W [1 4 2]", b"/W [0 0 0]", 1)
    out[name + "-first-huge"] = data.replace(b"/First ", b"/First 99999", 1)
    out[name + "-objstm-n-huge"] = data.replace(b"/N ", b"/N 99999", 1)
    # Some bytes of the middle flipped.
    middle = bytearray(data)
    for i in range(len(middle) // 3, len(middle) // 3 + 16):
        middle[i] ^= 0x5A
    out[name + "-flipped"] = bytes(middle)
    return {k: v for k, v in out.items() if v != data}


def structural_cases():
    """Documents whose structure is hostile: cycles, deep nesting, self references."""
    cases = {}
    pdf = pages_doc(2)
    pdf.add(2, b"<< /Type /Pages /Kids [10 0 R 2 0 R 11 0 R] /Count 3 >>")
    cases["tree-self-kid"] = pdf.classic()
    pdf = pages_doc(2)
    pdf.add(4, b"<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 1 >>")
    pdf.add(2, b"<< /Type /Pages /Kids [4 0 R 10 0 R 11 0 R] /Count 3 >>")
    cases["tree-cycle"] = pdf.classic()
    pdf = pages_doc(2)
    pdf.add(2, b"<< /Type /Pages /Kids [10 0 R 10 0 R 11 0 R] /Count -5 >>")
    cases["tree-repeated-kid"] = pdf.classic()
    pdf = pages_doc(1)
    pdf.add(2, b"<< /Type /Pages /Kids 10 0 R /Count 1 >>")
    cases["tree-kids-not-array"] = pdf.classic()
    # Counts that lie about the pages the tree holds, a node shared by two places and a tree
    # deeper than any nesting limit.
    for name, count in (("negative", b"-5"), ("huge", b"2147483647"),
                        ("beyond-32-bits", b"99999999999999")):
        pdf = pages_doc(2)
        pdf.add(2, b"<< /Type /Pages /Kids [10 0 R 11 0 R] /Count %s >>" % count)
        cases["tree-count-" + name] = pdf.classic()
    pdf = pages_doc(3)
    pdf.add(4, b"<< /Type /Pages /Parent 2 0 R /Kids [10 0 R 11 0 R] /Count -3 >>")
    pdf.add(2, b"<< /Type /Pages /Kids [4 0 R 12 0 R] /Count 1 >>")
    cases["tree-node-count-lies"] = pdf.classic()
    pdf = pages_doc(2)
    pdf.add(4, b"<< /Type /Pages /Parent 2 0 R /Kids [10 0 R 11 0 R] /Count 2 >>")
    pdf.add(2, b"<< /Type /Pages /Kids [4 0 R 4 0 R] /Count 4 >>")
    cases["tree-shared-node"] = pdf.classic()
    pdf = pages_doc(2)
    levels = 1500
    for level in range(levels):
        kids = b"10 0 R 11 0 R" if level + 1 == levels else b"%d 0 R" % (1001 + level)
        pdf.add(1000 + level, b"<< /Type /Pages /Kids [%s] /Count 2 >>" % kids)
    pdf.add(2, b"<< /Type /Pages /Kids [1000 0 R] /Count 2 >>")
    cases["tree-deep"] = pdf.classic()
    pdf = pages_doc(1)
    pdf.add(1, b"<< /Type /Catalog /Pages 1 0 R >>")
    cases["catalog-pages-self"] = pdf.classic()
    pdf = pages_doc(1)
    pdf.add(4, b"[" * 600 + b"]" * 600)
    pdf.add(5, b"<< /A " * 300 + b">>" * 300)
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R /Deep 4 0 R /DeepDict 5 0 R >>")
    cases["deep-nesting"] = pdf.classic()
    pdf = pages_doc(1)
    pdf.add(4, b"5 0 R")
    pdf.add(5, b"4 0 R")
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R /Loop 4 0 R >>")
    cases["reference-loop"] = pdf.classic()
    pdf = pages_doc(1)
    pdf.add(100, b"<< /Length 100 0 R >>\nstream\n" + CONTENT + b"\nendstream")
    cases["length-self-reference"] = pdf.classic()
    pdf = pages_doc(1)
    pdf.stream(100, b"/Filter [" + b"/AHx " * 50 + b"]", CONTENT)
    cases["long-filter-chain"] = pdf.classic()
    pdf = pages_doc(1)
    pdf.stream(100, b"/Filter /FlateDecode /DecodeParms << /Predictor 15 /Columns 99999999"
               b" /Colors 32 /BitsPerComponent 16 >>", zlib.compress(CONTENT))
    cases["predictor-huge-row"] = pdf.classic()
    pdf = pages_doc(1)
    pdf.stream(100, b"/Filter /FlateDecode", zlib.compress(bytes(4 << 20), 9))
    cases["flate-bomb"] = pdf.classic()
    pdf = pages_doc(1)
    pdf.stream(100, b"/Filter /LZWDecode", bytes([0xFF]) * 64)
    cases["lzw-garbage"] = pdf.classic()
    # An object stream that holds itself, and one that holds the object stream of another.
    pdf = pages_doc(1)
    xref = pdf.with_streams(packed=(2, 3, 10))
    cases["objstm-plain"] = xref
    cases["objstm-self"] = xref.replace(b"/Type /ObjStm /N 3", b"/Type /ObjStm /N 3 /Extends 101 0 R")
    # Two revisions whose /Prev point at each other.
    base = pages_doc(1).classic()
    updated = incremental(base)
    last = int(updated.rsplit(b"startxref\n", 1)[1].split(b"\n")[0])
    cases["prev-loop"] = updated.replace(b"/Prev %d" % int(base.rsplit(b"startxref\n", 1)[1]
                                                           .split(b"\n")[0]),
                                         b"/Prev %d" % last)
    cases["header-only"] = b"%PDF-1.7\n"
    cases["empty"] = b""
    cases["objects-without-table"] = pages_doc(3).classic().split(b"xref\n")[0] + b"%%EOF\n"
    return cases


def colour_doc():
    """Colour spaces of every family name and exponential, stitching and identity functions."""
    pdf = pages_doc()
    pdf.add(20, b"[/ICCBased 21 0 R]")
    pdf.stream(21, b"/N 3", bytes(128))
    pdf.add(22, b"[/Indexed /DeviceRGB 1 <000000FFFFFF>]")
    pdf.add(23, b"[/Separation /Spot /DeviceCMYK 30 0 R]")
    pdf.add(24, b"[/DeviceN [/Cyan /Spot] /DeviceCMYK 32 0 R]")
    pdf.add(25, b"<< /CS /CalRGB /Other /Lab >>")
    pdf.add(30, b"<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0.5 0 0.25] /N 1 >>")
    pdf.add(31, b"<< /FunctionType 2 /Domain [0 1] /Range [0 1 0 1 0 1 0 1] /N 2.2 >>")
    pdf.add(32, b"<< /FunctionType 3 /Domain [0 1] /Functions [30 0 R 31 0 R] /Bounds [0.5]"
            b" /Encode [0 1 1 0] >>")
    pdf.add(33, b"/Identity")
    pdf.add(34, b"<< /FunctionType 3 /Domain [0 1] /Functions [32 0 R 32 0 R 32 0 R]"
            b" /Bounds [0.25 0.25] /Encode [0 1 0 1 0 1] >>")
    return pdf


def field_appearance_doc():
    """One page with a widget of every field kind that the appearances draw differently: comb,
    multiline, password, a number format, a list box, a combo box, a check box with a caption, a
    radio button, a push button and a field turned by 90 degrees; the form asks for appearances."""
    pdf = pages_doc()
    kids = b" ".join(b"%d 0 R" % n for n in range(20, 30))
    pdf.add(10, b"<< /Type /Page /Parent 2 0 R /Contents 100 0 R /Annots [" + kids + b"] >>")
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R /AcroForm << /NeedAppearances true "
            b"/DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 3 0 R >> >> /Fields [" + kids + b"] >> >>")
    common = b"/Type /Annot /Subtype /Widget /P 10 0 R /Rect [10 %d 110 %d] /BS << /W 1 /S /%s >>"
    fields = [
        (b"Tx", b"S", b"/T (comb) /Ff 16777216 /MaxLen 5 /Q 2 /V (12)"),
        (b"Tx", b"B", b"/T (lines) /Ff 4096 /V (one two three four five six seven eight)"),
        (b"Tx", b"I", b"/T (secret) /Ff 8192 /V (abc)"),
        (b"Tx", b"D", b"/T (amount) /V (1234.5) "
                      b"/AA << /F << /S /JavaScript /JS (AFNumber_Format\(2, 0, 0, 0, '$', true\);) >> >>"),
        (b"Ch", b"U", b"/T (list) /Opt [(a) (b) [(c) (C)] (d) (e) (f)] /V (c) /DA (/Helv 12 Tf 0 g)"),
        (b"Ch", b"S", b"/T (combo) /Ff 131072 /Opt [(x) (y)] /V (y)"),
        (b"Btn", b"S", b"/T (check) /V /Yes /AS /Off /MK << /CA (8) /BC [0] >>"),
        (b"Btn", b"S", b"/T (radio) /Ff 32768 /V /Yes"),
        (b"Btn", b"B", b"/T (push) /Ff 65536 /MK << /CA (Go) /BG [0.8] /R 90 >>"),
        (b"Tx", b"S", b"/T (turned) /V (up) /MK << /R 90 >>"),
    ]
    for i, (kind, style, rest) in enumerate(fields):
        y = 700 - 30 * i
        colours = b"" if b"/MK" in rest else b" /MK << /BG [1] /BC [0 0 1] >>"
        pdf.add(20 + i, b"<< " + common % (y, y + 20, style) + colours + b" /FT /" + kind + b" " +
                rest + b" >>")
    return pdf


def page_form_doc():
    """Pages to make forms of: one and two content streams, a rotated page, annotations with and
    without appearances (one turned by its Matrix, one of zero width), an indirect GS0 with ca
    and AIS, a pattern, a soft mask and a transparency group."""
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [10 0 R 11 0 R 12 0 R] /Count 3 /MediaBox [0 0 300 400] >>")
    pdf.add(3, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    pdf.add(4, b"<< /Font << /F1 3 0 R >> /ExtGState << /GS0 5 0 R /GS1 << /SMask 6 0 R >> >>"
            b" /Pattern << /P0 7 0 R >> /XObject << /Fm0 8 0 R >> >>")
    pdf.add(5, b"<< /ca 1 /AIS true >>")
    pdf.add(6, b"<< /S /Luminosity /G 8 0 R /BC [0.5] >>")
    pdf.stream(7, b"/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 5 5] /XStep 5 /YStep 5",
               b"0 0 5 5 re f")
    pdf.stream(8, b"/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency"
               b" /CS /DeviceRGB /I true >>", b"0 0 10 10 re f")
    pdf.add(10, b"<< /Type /Page /Parent 2 0 R /Resources 4 0 R /Contents 100 0 R"
            b" /Annots [20 0 R 21 0 R 22 0 R null] >>")
    pdf.add(11, b"<< /Type /Page /Parent 2 0 R /Resources 4 0 R /Contents [100 0 R 101 0 R]"
            b" /Rotate 90 /CropBox [10 10 290 390] >>")
    pdf.add(12, b"<< /Type /Page /Parent 2 0 R >>")
    pdf.add(20, b"<< /Type /Annot /Subtype /Square /Rect [10 10 60 40] /AP << /N 30 0 R >> >>")
    pdf.add(21, b"<< /Type /Annot /Subtype /Square /Rect [100 100 200 150] /AP << /N 31 0 R >> >>")
    pdf.add(22, b"<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] >>")
    pdf.stream(30, b"/BBox [0 0 50 25] /Matrix [0 1 -1 0 0 0]", b"0 0 50 25 re S")
    pdf.stream(31, b"/BBox [5 0 5 25]", b"")
    pdf.stream(100, b"/Filter /FlateDecode", zlib.compress(CONTENT))
    pdf.stream(101, b"", b"/GS0 gs /Pattern cs /P0 scn 0 0 50 50 re f /Fm0 Do")
    return pdf


def annotation_doc():
    """Annotations of many subtypes: a line without /L, a polygon without /Vertices, popups whose
    parents lead back to each other, rich contents, border styles, a widget below its field,
    custom data, a rotation that is no multiple of 90, zero-size rectangles, line ends, leader
    lines and captions, link actions, icons, free-text callouts and wrapped lines, and ink that
    is not smoothed."""
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [30 0 R] /DA (/Helv 0 Tf 0 g) >> >>")
    pdf.add(2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    pdf.add(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Rotate 90 /Annots [10 0 R"
            b" 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R 17 0 R 18 0 R 19 0 R 31 0 R"
            b" 40 0 R 41 0 R 42 0 R 43 0 R 44 0 R 45 0 R] >>")
    pdf.add(10, b"<< /Type /Annot /Subtype /Line /Rect [10 10 10 50] >>")
    pdf.add(11, b"<< /Type /Annot /Subtype /Polygon /Rect [0 0 0 0] /Border [0 0 2 [0 0]] >>")
    pdf.add(12, b"<< /Type /Annot /Subtype /Popup /Parent 13 0 R >>")
    pdf.add(13, b"<< /Type /Annot /Subtype /Popup /Parent 12 0 R >>")
    pdf.add(14, b"<< /Type /Annot /Subtype /Text /Rect [5 5 25 25] /RC (<p>A &amp; B</p>) /F 4.9"
            b" /C [1 0 0 0 1] /Rotate 45 /QelCustomData ({\"StructNodeID\":\"3\"}) >>")
    pdf.add(15, b"<< /Type /Annot /Subtype /Ink /MK << /BM /Multiply >> /BS << /S /D /D [3] >>"
            b" /Rect [100 100 50 50] /InkList [[0 0 10 10]] >>")
    pdf.add(16, b"<< /Type /Annot /Subtype /Redact /OC [0 1 0] /Rect [1 2 3] >>")
    pdf.add(17, b"<< /Type /Annot /Subtype /Highlight /Rect [0 0 50 20] /QuadPoints [0 20 50 20 0 0 50 0] >>")
    pdf.add(18, b"<< /Type /Annot /Subtype /Square /Rect [0 0 100 100] /RD [10 10 10 10]"
            b" /AP << /N << /Off 20 0 R /Yes 20 0 R >> >> /AS /Maybe >>")
    pdf.add(19, b"<< /Type /Annot /Subtype /Stamp /Rect [0 0 100 50] /MK 7 >>")
    pdf.stream(20, b"/BBox [0 0 100 50]", b"0 0 100 50 re S")
    pdf.add(30, b"<< /FT /Btn /T (b) /Kids [31 0 R] >>")
    pdf.add(31, b"<< /Type /Annot /Subtype /Widget /Parent 30 0 R /Rect [0 0 20 20]"
            b" /MK << /R 270 /BC [1 0 0] >> /AP << /N << /On 20 0 R >> >> >>")
    pdf.add(40, b"<< /Type /Annot /Subtype /Line /Rect [0 0 50 50] /L [5 5 45 45]"
            b" /LE [/OpenArrow /Wavy] /LL 4 /LLE 2 /LLO 1 /Cap true /CP /Top /CO [3] >>")
    pdf.add(41, b"<< /Type /Annot /Subtype /Link /Rect [0 0 50 20] /A [3 0 R /Fit] >>")
    pdf.add(42, b"<< /Type /Annot /Subtype /FreeText /Rect [0 0 80 40] /RD [5 5 5 5]"
            b" /CL [0 0 40 60 60 60] /IT /FreeTextCallout"
            b" /QelCustomData ({\"qel-wrapped-text-lines\":\"[\\\\\"a\\\\\",\\\\\"b\\\\\"]\"}) >>")
    pdf.add(43, b"<< /Type /Annot /Subtype /Ink /Rect [0 0 30 30] /IT /InkHighlight"
            b" /MK << /__smooth_with_bezier_curve false >> /InkList [[0 0 10 10 20 0] 5 [7]] >>")
    pdf.add(44, b"<< /Type /Annot /Subtype /Text /Name /Comment /F 24 /Rect [10 10 30 40] >>")
    pdf.add(45, b"<< /Type /Annot /Subtype /Stamp /Name /SBApproved /Rect [0 0 60 20] >>")
    return pdf


def free_text_doc():
    """Free texts with DA, DS, TextColor and an appearance to read the style from, a rotated one
    with leading line breaks, a redaction, widgets to compare (one whose appearance fits its
    box, with a form in its resources, to be drawn again in a scratch document), a stamp with
    Base64 PNG image data, and a Type 3 font of an all-zero box in the page's resources."""
    png = png_file(4, 2, 8, 0, [b"\x00\x40\x80\xff"] * 2)
    data = b"data:image/png;base64," + base64.b64encode(png).replace(b"/", b"#2F")
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    pdf.add(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300]"
            b" /Resources << /Font << /T3 20 0 R /F1 23 0 R >> >>"
            b" /Annots [10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R 17 0 R 18 0 R] >>")
    pdf.add(10, b"<< /Type /Annot /Subtype /FreeText /Rect [10 10 110 60] /Q 1"
            b" /DA (0 0 1 rg /Helv 12 Tf) /DS (font: Helvetica 12pt; color: #FF0000)"
            b" /TextColor [0 1 0] /Contents (Two\\r\\nlines) /AP << /N 24 0 R >> >>")
    pdf.add(11, b"<< /Type /Annot /Subtype /FreeText /Rect [10 70 110 160] /Rotate 90"
            b" /DA (/Helv 9 Tf 0 g) /BS << /W 3 >> /Contents (\\n\\nText) >>")
    pdf.add(12, b"<< /Type /Annot /Subtype /Redact /Rect [0 0 50 20] /OverlayText (Gone)"
            b" /Repeat true /DA (1 0 0 RG /Helv 10 Tf) >>")
    pdf.add(13, b"<< /Type /Annot /Subtype /Widget /FT /Tx /T (a) /Rect [0 200 100 220]"
            b" /DA (/Helv 12 Tf 0 g) /V (x) >>")
    pdf.add(14, b"<< /Type /Annot /Subtype /Widget /FT /Tx /T (b) /Rect [0 230 100 250]"
            b" /DA (/Helv 12.004 Tf 0 g) /AP << /N 24 0 R >> >>")
    pdf.add(15, b"<< /Type /Annot /Subtype /Stamp /Rect [150 150 250 200] /Rotate 30 /imagedata /"
            + data + b" >>")
    pdf.add(16, b"<< /Type /Annot /Subtype /FreeText /Rect [0 0 40 40] /DA (12 Tf) /RC (<p>rich</p>) >>")
    pdf.add(17, b"<< /Type /Annot /Subtype /Widget /FT /Tx /T (c) /Rect [0 260 100 280]"
            b" /DA (/F1 10 Tf 0 g) /V (y) /MK << /BG [1 1 0] >> /AP << /N 25 0 R >> >>")
    pdf.add(18, b"<< /Type /Annot /Subtype /Widget /FT /Tx /T (d) /Rect [0 290 100 310] >>")
    pdf.add(20, b"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 0 0] /FontMatrix [0.001 0 0 0.001 0 0]"
            b" /CharProcs << /a 21 0 R /b 22 0 R >> /Encoding << /Differences [65 /a /b] >>"
            b" /FirstChar 65 /LastChar 66 /Widths [750 500] >>")
    pdf.stream(21, b"", b"750 0 d0 0 0 10 10 re f")
    pdf.stream(22, b"", b"500 0 600 700 0 0 d1")
    pdf.add(23, b"<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Helvetica >>")
    pdf.stream(24, b"/BBox [0 0 100 50] /Resources << /Font << /F1 23 0 R >> >>",
               b"0 0 1 rg BT /F1 11.996 Tf 1 0 0 1 2 30 Tm (Hi) Tj ET 0 0 100 50 re S")
    pdf.stream(25, b"/BBox [0 0 100 20] /Resources << /Font << /F1 23 0 R >> /XObject << /X 26 0 R >> >>",
               b"/X Do /Tx BMC BT /F1 10 Tf 2 5 Td (y) Tj ET EMC")
    pdf.stream(26, b"/Subtype /Form /BBox [0 0 100 20]", b"1 1 0 rg 0 0 100 20 re f")
    return pdf


def rich_free_text_doc():
    """Free texts whose rich text the layout engine lays out: bold, italic, sizes, colours and
    font families in spans, paragraphs aligned right and centred, text vertically centred and at
    the bottom, a word longer than its box, a default style over the DA, a rotated box, and the
    rich text's line breaks taken from /Contents."""
    body = b'<?xml version="1.0"?><body xmlns="http://www.w3.org/1999/xhtml"%s>%s</body>'
    texts = [
        (b"", b"<p>Quarterly <span style=\"font-weight:bold\">results</span> rose sharply in"
              b" March after the new plan</p><p>Second paragraph here</p>"),
        (b' style="text-valign:center"', b"<p style=\"text-align:center\">a <span"
              b" style=\"font-size:30pt;color:#FF0000\">big</span> b</p>"),
        (b' style="text-valign:bottom;font-size:8pt"', b"<p style=\"text-align:right\">"
              b"<i>it</i> <b>bo</b> <span style=\"font-family:Courier;font-style:italic\">"
              b"cour</span></p><p/>"),
        (b"", b"<p>" + b"W" * 300 + b"</p><p>" + b"supercalifragilistic" * 12 + b"</p>"),
        (b' style="text-vertical-align:middle"', b"<p><span style=\"font-size:0.5pt\">tiny"
              b"</span><span style=\"font-size:900pt\">huge</span></p>"),
    ]
    annots = b" ".join(b"%d 0 R" % (10 + i) for i in range(len(texts) + 1))
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    pdf.add(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Annots [" + annots
            + b"] >>")
    for i, (style, content) in enumerate(texts):
        extra = b" /Rotate 90" if i == 2 else b""
        extra += b" /DS (font: Helvetica 10pt; color: #0000FF)" if i == 1 else b""
        pdf.add(10 + i, b"<< /Type /Annot /Subtype /FreeText /Rect [40 60 200 240]"
                b" /DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv 30 0 R >> >>" + extra
                + b" /Contents " + pdf_string(b"Quarterly results rose sharply in March after"
                                              b" the new plan\rSecond paragraph here")
                + b" /RC " + pdf_string(body % (style, content)) + b" >>")
    pdf.add(10 + len(texts), b"<< /Type /Annot /Subtype /FreeText /Rect [0 0 30 20] /Q 2"
            b" /DA (/Helv 14 Tf 1 0 0 rg) /Contents (Plain\r\ntext that wraps) >>")
    pdf.add(30, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    return pdf


def drawn_markup_doc():
    """Line, ink, polyline, polygon and stamp annotations without appearances: every line
    ending, leader lines, inline and top captions with a rich-text style, smoothed ink and a
    one-point stroke, a cloudy polygon, a stamp of every colour family and a stamp whose
    appearance is one image with an 8-bit soft mask."""
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    pdf.add(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [10 0 R 11 0 R"
            b" 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R 17 0 R 18 0 R] >>")
    pdf.add(10, b"<< /Type /Annot /Subtype /Line /Rect [0 0 200 40] /L [10 10 190 10] /C [1 0 0]"
            b" /IC [0 1 0] /LE [/ClosedArrow /RClosedArrow] /LL -8 /LLE 3 /LLO 2 /Cap true"
            b" /Contents (12.5 cm) /BS << /W 2 /D [3 1] >> >>")
    pdf.add(11, b"<< /Type /Annot /Subtype /Line /Rect [0 50 200 90] /L [10 60 40 60] /C [0 0 1]"
            b" /LE [/OpenArrow /OpenArrow] /Cap true /CP /Top /CO [2 6] /Contents (wide caption)"
            b" /RC (<body style=\"font-size:11pt;line-height:normal\"><p style=\"color:#00FF00\">w</p></body>) >>")
    pdf.add(12, b"<< /Type /Annot /Subtype /Ink /Rect [0 100 100 150] /C [0 0 0] /BS << /W 3 >>"
            b" /InkList [[5 105 30 140 60 110 90 145] [50 125]] >>")
    pdf.add(13, b"<< /Type /Annot /Subtype /PolyLine /Rect [100 100 200 150] /C [1 0 1]"
            b" /IC [1 1 0] /Vertices [110 110 150 145 190 105] /LE [/Circle /Slash] >>")
    pdf.add(14, b"<< /Type /Annot /Subtype /Polygon /Rect [200 100 300 200] /C [0 0 1]"
            b" /BE << /S /C /I 2 >> /Vertices [210 110 290 110 250 190] /IC [0.9 0.9 1] >>")
    pdf.add(15, b"<< /Type /Annot /Subtype /Stamp /Name /NotApproved /Rect [0 200 80 220] /CA 0.6 >>")
    pdf.add(16, b"<< /Type /Annot /Subtype /Stamp /Name /Experimental /Rect [90 200 100 205]"
            b" /Rotate 30 >>")
    pdf.add(17, b"<< /Type /Annot /Subtype /Stamp /Name /ForComment /Rect [0 230 60 250] >>")
    pdf.add(18, b"<< /Type /Annot /Subtype /Stamp /Name /Photo /Rect [100 230 200 280] /CA 0.4"
            b" /AP << /N 20 0 R >> >>")
    pdf.stream(20, b"/BBox [0 0 100 50] /Resources << /XObject << /Im1 21 0 R >> >>",
               b"q 100 0 0 50 0 0 cm /Im1 Do Q")
    pdf.stream(21, b"/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray"
               b" /BitsPerComponent 8 /SMask 22 0 R", b"AB")
    pdf.stream(22, b"/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray"
               b" /BitsPerComponent 8", b"f2")
    return pdf


def markup_appearance_doc():
    """Markup annotations to draw: squares and circles wider than their rectangle or cloudy with
    a tiny intensity, text markups with short, flat, huge and hair-thin quadrilaterals, carets
    without area and with the paragraph sign, links with underline borders, icons with names not
    listed and opacities just below 1, on a turned page."""
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    pdf.add(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Rotate 270 /Annots [10 0 R"
            b" 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R 17 0 R 18 0 R 19 0 R 20 0 R 21 0 R"
            b" 22 0 R 23 0 R] >>")
    pdf.add(10, b"<< /Type /Annot /Subtype /Square /Rect [10 10 12 12] /C [1 0 0] /IC [0 1]"
            b" /BS << /W 40 /D [2 1] /S /D >> >>")
    pdf.add(11, b"<< /Type /Annot /Subtype /Square /Rect [0 0 100000000000000000000 50]"
            b" /BE << /S /C /I 0.3 >> /RD [60 60 60 60] >>")
    pdf.add(12, b"<< /Type /Annot /Subtype /Circle /Rect [20 20 20 20] /C [0.5] /BS << /W 0 >> >>")
    pdf.add(13, b"<< /Type /Annot /Subtype /Squiggly /Rect [0 0 1 1]"
            b" /QuadPoints [0 0 1000000000 0 1000000000 0.000000001 0 0.000000001 1 2 3] >>")
    pdf.add(14, b"<< /Type /Annot /Subtype /Highlight /Rect [0 0 1 1]"
            b" /QuadPoints [5 5 5 5 5 5 5 5 0 10 50 10 0 0 50 0] /C [] >>")
    pdf.add(15, b"<< /Type /Annot /Subtype /StrikeOut /Rect [0 0 80 20] /QuadPoints [1 2 3 4 5 6 7] >>")
    pdf.add(16, b"<< /Type /Annot /Subtype /Underline /Rect [0 0 80 20] /Border [0 0 3 [1 1]] >>")
    pdf.add(17, b"<< /Type /Annot /Subtype /Caret /Rect [40 40 40 40] /Sy /P /RD [9 9 9 9] >>")
    pdf.add(18, b"<< /Type /Annot /Subtype /Link /Rect [0 0 50 20] /BS << /W 2 /S /U >>"
            b" /QuadPoints [0 20 50 20 0 0 50 0 9] >>")
    pdf.add(19, b"<< /Type /Annot /Subtype /Text /Rect [200 200 100 100] /Name /Key /CA 0.9990"
            b" /C [0.2 0.4 0.6 0.1] /F 16 >>")
    pdf.add(20, b"<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 20 20] /Name (Tag) /ca 0 >>")
    pdf.add(21, b"<< /Type /Annot /Subtype /Sound /Rect [0 0 20 20] /Name /Mic /C [1] >>")
    pdf.add(22, b"<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /Name /Frobnicate >>")
    pdf.add(23, b"<< /Type /Annot /Subtype /Circle /Rect [0 0 30 10] /RD [20 20 20 20] /IC [1 1 1] >>")
    return pdf


def content_writer_doc():
    """Pages for new content: saves left open, an unmatched restore, an inline image whose data
    hold a Q, content already wrapped by an earlier in-front write, and a page without content."""
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [10 0 R 11 0 R 12 0 R] /Count 3 /MediaBox [0 0 300 400] >>")
    pdf.add(3, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    pdf.add(4, b"<< /Font << /F0 3 0 R >> /ExtGState << /G0 << /CA 0.5 /ca 0.5 >> >> >>")
    pdf.add(10, b"<< /Type /Page /Parent 2 0 R /Resources 4 0 R /Contents [100 0 R 101 0 R] >>")
    pdf.add(11, b"<< /Type /Page /Parent 2 0 R /Resources 4 0 R /Rotate 90"
            b" /Contents [102 0 R 100 0 R 103 0 R 104 0 R] >>")
    pdf.add(12, b"<< /Type /Page /Parent 2 0 R >>")
    pdf.stream(100, b"", b"Q q q BT /F0 12 Tf 20 300 Td (Old) Tj ET")
    pdf.stream(101, b"", b"BI /W 2 /H 1 /BPC 8 /CS /RGB ID Q Q q\nQ\n EI q")
    pdf.stream(102, b"/_q true", b" q ")
    pdf.stream(103, b"/_Q true", b" Q ")
    pdf.stream(104, b"/_qQ true", b" q\r0 0 1 1 re\rf\r Q ")
    return pdf


def content_reader_doc():
    """Content for the reader: text across two streams, a TJ array left open, a form placing
    itself, a tiling pattern, a soft mask, a Type 3 font whose glyph draws itself, an inline
    image through a filter, marked content with a property list and unknown operators."""
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [10 0 R] /Count 1 /MediaBox [0 0 300 400] >>")
    pdf.add(3, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    pdf.add(4, b"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0"
            b" 0.001 0 0] /CharProcs << /a 9 0 R >> /Encoding << /Differences [97 /a] >>"
            b" /FirstChar 97 /LastChar 97 /Widths [1000] /Resources 5 0 R >>")
    pdf.add(5, b"<< /Font << /F1 3 0 R /T3 4 0 R >> /ExtGState << /GS1 << /SMask << /S /Alpha"
            b" /G 8 0 R >> /BM [/Foo /Multiply] /CA 0.5 >> >> /Pattern << /P0 7 0 R >>"
            b" /XObject << /Fm0 8 0 R >> /Properties << /MC0 << /Type /OCG /Name (x) >> >> >>")
    pdf.stream(7, b"/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 5 5] /XStep 5 /YStep 5"
               b" /Resources 5 0 R", b"/Pattern cs /P0 scn 0 0 5 5 re f")
    pdf.stream(8, b"/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [2 0 0 2 10 10]"
               b" /Resources 5 0 R", b"0 0 10 10 re f /Fm0 Do")
    pdf.stream(9, b"", b"1000 0 d0 0 0 m 1 1 l S BT /T3 1 Tf (a) Tj ET")
    pdf.add(10, b"<< /Type /Page /Parent 2 0 R /Resources 5 0 R /Contents [100 0 R 101 0 R] >>")
    pdf.stream(100, b"", b"BT /F1 12 Tf [(a) 10 (b")
    pdf.stream(101, b"", b") ] TJ /T3 10 Tf (a) Tj ET /GS1 gs /Pattern cs /P0 scn 0 0 50 50 re f"
               b" /Fm0 Do /OC /MC0 BDC BI /W 2 /H 1 /BPC 8 /CS /G /F /AHx ID 4142> EI EMC"
               b" foo Tjx 1 2 SC")
    return pdf


def engine_rewrite_doc():
    """A page for the text-editing engine's write-back: lines of a simple font with spacing and
    kerning, a composite font of two-byte codes, a dashed translucent stroke, the engine's
    marked-content points (a paragraph among them) and a form with text of its own."""
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 300] >>")
    pdf.add(3, b"<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font << /F1 5 0 R"
            b" /F2 6 0 R >> /ExtGState << /G1 << /CA 0.5 /BM /Multiply >> >> /XObject << /Fm 9 0 R"
            b" >> /Para << /Para1-1 << /Align 1 >> >> >> >>")
    pdf.stream(4, b"", b"q /G1 gs [3 1] 0 d 4 M 0 0 1 RG 2 w 10 10 m 200 10 l S Q"
               b" BT /F1 14 Tf 1 0 0 1 20 250 Tm 0.5 Tc (Hello) Tj [(Wor) -120 (ld)] TJ"
               b" /MorvatTw << /Tw 2 >> DP /Tab MP ( next) Tj 0 -20 Td /ParaBreak MP (Two) Tj ET"
               b" /Para << /Align 2 >> DP BT /F2 12 Tf 20 200 Td <00410042> Tj ET /Fm Do")
    pdf.add(5, b"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>")
    pdf.add(6, b"<< /Type /Font /Subtype /Type0 /BaseFont /Wide /Encoding /Identity-H"
            b" /DescendantFonts [7 0 R] >>")
    pdf.add(7, b"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Wide /CIDSystemInfo << /Registry"
            b" (Adobe) /Ordering (Identity) /Supplement 0 >> /DW 500 /FontDescriptor 8 0 R >>")
    pdf.add(8, b"<< /Type /FontDescriptor /FontName /Wide /Flags 32 /FontBBox [0 -200 1000 800]"
            b" /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>")
    pdf.stream(9, b"/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [1 0 0 1 50 50]"
               b" /Resources << /Font << /F1 5 0 R >> >>",
               b"q 0 0 50 50 re W n BT /F1 10 Tf (in form) Tj ET Q")
    return pdf


def content_style_doc():
    """Content for the style survey and the text-run state: rotated and degenerate text matrices,
    text inside a scaled form, filled and stroked rectangles, and a Type 3 font with a flat
    FontBBox and a singular FontMatrix."""
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /Kids [10 0 R] /Count 1 /MediaBox [0 0 300 400] >>")
    pdf.add(3, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    pdf.add(4, b"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 0 0] /FontMatrix [0 0 0 0 0 0]"
            b" /CharProcs << /a 9 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97"
            b" /LastChar 97 /Widths [1000] >>")
    pdf.add(5, b"<< /Font << /F1 3 0 R /T3 4 0 R >> /XObject << /Fm0 8 0 R >> >>")
    pdf.stream(8, b"/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Matrix [0 2 -2 0 5 5]"
               b" /Resources 5 0 R", b"BT /F1 9 Tf 0.2 0.4 0.6 rg (form) Tj ET 1 0 0 RG 0 0 4 4 re S")
    pdf.stream(9, b"", b"1000 0 d0 0 0 m 1 1 l S")
    pdf.add(10, b"<< /Type /Page /Parent 2 0 R /Resources 5 0 R /Contents 100 0 R >>")
    pdf.stream(100, b"", b"BT /F1 12 Tf 0 1 -1 0 100 100 Tm (up) Tj -1 0 0 -1 50 50 Tm (down) Tj"
               b" 0 0 0 1 0 0 Tm (flat) Tj /T3 10 Tf 1 0 0 3 0 0 Tm (a) Tj ET /Fm0 Do"
               b" 0 1 0 rg 0 0 1 RG 10 10 20 20 re B /Fm0 Do")
    return pdf


def mesh_doc():
    """Free-form, lattice-form, Coons and tensor-product mesh shadings over DeviceRGB, DeviceCMYK
    and Indexed spaces, with and without functions, and one folded Coons patch."""
    pdf = pages_doc()
    rgb = b"/BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 255 0 255 0 1 0 1 0 1]"
    pdf.stream(40, b"/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerFlag 8 " + rgb,
               bytes([0, 0, 0, 255, 0, 0, 0, 200, 0, 0, 255, 0, 0, 0, 200, 0, 0, 255,
                      1, 200, 200, 255, 255, 0]))
    pdf.stream(41, b"/ShadingType 5 /ColorSpace /DeviceCMYK /VerticesPerRow 2 /BitsPerCoordinate 8"
               b" /BitsPerComponent 8 /Decode [0 255 0 255 0 1 0 1 0 1 0 1]",
               bytes([0, 0, 255, 0, 0, 0, 200, 0, 0, 255, 0, 0, 0, 200, 0, 0, 0, 0, 255, 0,
                      200, 200, 0, 0, 0, 255]))
    pdf.stream(42, b"/ShadingType 4 /ColorSpace [/Indexed /DeviceRGB 1 <FF000000FF00>]"
               b" /BitsPerFlag 8 /BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 255 0 255 0 1]",
               bytes([0, 0, 0, 0, 0, 200, 0, 1, 0, 0, 200, 0]))

    def straight(x0, y0, x3, y3, x6, y6, x9, y9):
        # p00 p01 p02 p03 p13 p23 p33 p32 p31 p30 p20 p10 on straight sides.
        def third(a, b, t):
            return (round(a[0] + t * (b[0] - a[0])), round(a[1] + t * (b[1] - a[1])))
        p00, p03, p33, p30 = (x0, y0), (x3, y3), (x6, y6), (x9, y9)
        points = [p00, third(p00, p03, 1 / 3), third(p00, p03, 2 / 3), p03,
                  third(p03, p33, 1 / 3), third(p03, p33, 2 / 3), p33,
                  third(p30, p33, 2 / 3), third(p30, p33, 1 / 3), p30,
                  third(p00, p30, 2 / 3), third(p00, p30, 1 / 3)]
        return bytes(v for point in points for v in point)

    coons = bytes([0]) + straight(0, 0, 0, 200, 200, 200, 200, 0) + bytes([0, 128, 255, 64])
    shared = bytes([1]) + straight(0, 200, 0, 255, 200, 255, 200, 200)[8:] + bytes([10, 240])
    folded = bytes([0]) + straight(0, 0, 0, 200, 200, 0, 200, 200) + bytes([0, 255, 255, 0])
    pdf.stream(43, b"/ShadingType 6 /ColorSpace /DeviceGray /BitsPerFlag 8 /BitsPerCoordinate 8"
               b" /BitsPerComponent 8 /Decode [0 255 0 255 0 1]"
               b" /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 2 >>",
               coons + shared + folded)
    tensor = (bytes([0]) + straight(10, 10, 10, 250, 250, 250, 250, 10) +
              bytes([80, 80, 80, 170, 170, 170, 170, 80]) + bytes([0, 0, 0, 255, 255, 255,
                                                                   255, 0, 0, 0, 0, 255]))
    pdf.stream(44, b"/ShadingType 7 /ColorSpace /DeviceRGB /BitsPerFlag 8 " + rgb, tensor)
    return pdf


def page_list_cases():
    """Inputs of the page-list fuzzer: a page count (two bytes, low first), a digit width and an
    entry whose names (a.pdf, a.pdf,1.pdf, b|c.pdf, the folder f,g ...) the fuzzer provides."""
    cases = {}
    for name, count, text in (
            ("merge-list", 12, b"1,4,10-5,10-5o,e,odd,-,3-,-3,2e-4,,0"),
            ("split-list", 10, b"1-5,10-6,3x,1X,5-5e,3-3o,5-100,-"),
            ("remove-list", 6, b"2,5-3,e,20,2000000000-1"),
            ("entry-comma-name", 5, b"a.pdf,1.pdf,1-3"),
            ("entry-comma-and-bar", 5, b"b|c,2|x,1"),
            ("entry-password", 5, b"a.pdf|secret,o"),
            ("entry-comma-folder", 5, b"f,g,2")):
        cases["page-list-" + name] = struct.pack("<HB", count, 1) + text
    return cases


def format_value_cases():
    """Inputs of the format-value fuzzer: a value type choice, a locale choice, then value texts
    and format codes, each ended by a 0x01 byte."""
    cases = {}
    for name, kind, locale, pairs in (
            ("numbers", 1, 0, [(b"1234567.891", b"#,##0.00;[Red]-#,##0.00;\"zero\";@"),
                               (b"-0.5", b"0.0%%"), (b"1234567", b"#,##0,.00_)"),
                               (b"12345678901234567", b"0")]),
            ("fractions", 1, 0, [(b"3.14159265", b"# ???/???"), (b"-0.75", b"# ?/?"),
                                 (b"2.5", b"??/16")]),
            ("exponents", 1, 0, [(b"0.0123", b"##0.0E+0"), (b"99.96", b"0.00e-00")]),
            ("dates", 2, 2, [(b"45000.75", b":YYYYMMDDHHmmSS-07'00'"),
                             (b"1.25", b"[h]:mm:ss.00 AM/PM"),
                             (b"45000", b"[$-409]dddd, mmmmm d yyyy")]),
            ("text", 3, 0, [(b"a@b", b"\"x;\"@*-\\@;General")])):
        data = bytes([kind, locale])
        for value, code in pairs:
            data += value + b"\x01" + code + b"\x01"
        cases["format-value-" + name] = data
    return cases


def linearized(data):
    """The file rewritten linearized by qpdf (an independent writer), or None without qpdf."""
    if shutil.which("qpdf") is None:
        return None
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "in.pdf")
        target = os.path.join(folder, "out.pdf")
        with open(source, "wb") as out:
            out.write(data)
        # Exit code 3: written with warnings.
        if subprocess.run(["qpdf", "--linearize", "--static-id", source, target],
                          capture_output=True).returncode not in (0, 3):
            return None
        with open(target, "rb") as result:
            return result.read()


# Seeds of the font request fuzzer (a stored request as hexadecimal text, a font name and a
# range list) and of the font list fuzzer (a font list with a child, remapped ranges and every
# kind of pattern, and a web font CSS file).
TEXT_SEEDS = {
    "xfdf-comments": b'<?xml version="1.0" encoding="UTF-8"?>\n'
                     b'<xfdf xmlns="http://ns.adobe.com/xfdf/" xml:space="preserve"><annots>'
                     b'<text page="0" rect="10,10,30,30" name="n1" icon="Comment" color="#FF8000">'
                     b'<contents>a &amp; b</contents><popup page="0" rect="40,40,90,90"/></text>'
                     b'<squiggly page="0" rect="1,2,3,4" coords="1,2,3,4,5,6,7,8"/>'
                     b'<u:x xmlns:u="urn:u" a="1">t<u:y/>t</u:x></annots>'
                     b'<fields><field name="f"><value>v</value></field></fields></xfdf>',
    "xfdf-reader": b'<?xml version="1.0"?><xfdf xmlns="http://ns.adobe.com/xfdf/"><fields>'
                   b'<ffield name="f" type="Tx" flags="ReadOnly"><font name="Helv" size="9">'
                   b'<fill-color r="255"/></font><actions><action trigger="U"><goto>'
                   b'<dest page="1" fit="XYZ" left="1" top="2"/></goto></action></actions>'
                   b'</ffield><field name="f"><value>v</value></field></fields><annots>'
                   b'<widget field="f" rotation="90" flags="Hidden"><rect x1="0" y1="0" x2="9" '
                   b'y2="9"/><color r="9" g="9" b="9"/><border style="dash" width="2"/></widget>'
                   b'<line start="1,1" end="5,5" head="OpenArrow" color="#102030" style="cloudy">'
                   b'<measure scale="1 in = 1 in"><distance><numberformat unit="in" factor="1"/>'
                   b'</distance></measure></line><link><Action><GoToE><Target><Child '
                   b'FileName="x.pdf" Page="2"/></Target></GoToE></Action></link>'
                   b'<fileattachment file="a b" mimetype="text/plain"><data>hi</data>'
                   b'</fileattachment><sound encoding="signed"><data filter="FlateDecode" '
                   b'encoding="hex">789CF348CDC9C90700058C01F5</data></sound><text><contents-'
                   b'richtext><body><p>a &amp; b</p></body></contents-richtext><appearance>'
                   b'PERJQ1Q+PE5BTUUgS0VZPSJUeXBlIiBWQUw9IlhPYmplY3QiLz48L0RJQ1Q+</appearance>'
                   b'</text></annots></xfdf>',
    "xfdf-merge": b'<?xml version="1.0"?><xfdf xmlns="http://ns.adobe.com/xfdf/"><fields>'
                  b'<ffield name="name" type="Tx"/><ffield name="later" type="Tx"/>'
                  b'<field name="later"><value>set</value></field>'
                  b'<field name="pick"><value>x</value><value>y</value></field>'
                  b'<field name="name"><value>now</value></field></fields><annots>'
                  b'<square name="a1" page="0" rect="10,10,50,50" color="#00FF00">'
                  b'<contents>new</contents><popup page="0" rect="60,60,90,90"/></square>'
                  b'<text name="t2" page="0" inreplyto="a1" rect="0,0,9,9"/>'
                  b'<ink name="i1" page="1" rect="10,10,110,110"><inklist><gesture>11,11;60,60'
                  b'</gesture></inklist></ink><link name="l1" page="0" rect="0,200,50,220">'
                  b'<OnActivation><Action><GoTo><Dest><XYZ Page="1" Left="0" Top="300"/></Dest>'
                  b'</GoTo></Action></OnActivation></link>'
                  b'<widget field="name" index="1" page="2"><rect x1="0" y1="0" x2="50" y2="20"/>'
                  b'</widget><widget field="later" name="w1" page="1"/>'
                  b'<delete><id>t1</id></delete></annots></xfdf>',
    "custom-appearance": b'<DICT KEY="AP"><STREAM KEY="N"><NAME KEY="Subtype" VAL="Form"/>'
                         b'<ARRAY KEY="BBox"><INT VAL="0"/><FIXED VAL="2.5"/><BOOL VAL="true"/>'
                         b'<NULL/></ARRAY><STRING KEY="S">a\nb</STRING><DATA>48656C6C6F</DATA>'
                         b'</STREAM></DICT>',
    "xfa-datasets": XFA_DATASETS,
    "font-request-hex": b"00000000160001001800000000000000000000000100000005000000417269616c"
                        b"004e000000520000",
    "font-name": b"ABCDEF+TimesNewRomanPS-BoldItalicMT",
    "code-point-ranges": b"U+41-5B, U+61,U+4E00-A000",
    "font-list": b'{"fontList": [{"id": "r", "family": "Roboto", "coverage": "U+20-7F", '
                 b'"ext": ["ttf", "ttf.brotli"], "rootURL": "/static/", '
                 b'"variants": {"500": "R", "700": "B", "500I": "I"}}, '
                 b'{"id": "w", "parent": "r", "family": "Wingdings 2", "mono": true, '
                 b'"remappedRanges": "U+20-U+FF:U+F020"}], '
                 b'"matchPatterns": [{"type": "Wildcard", "match": "Arial*", "target": "r"}, '
                 b'{"type": "String", "match": "Wingdings 2", "target": "w"}, '
                 b'{"type": "None", "target": "w"}, {"type": "Wildcard", "match": "*", '
                 b'"target": "r"}]}',
    "font-css": b"/* latin */\n@font-face {\n  font-family: 'Roboto';\n  font-style: italic;\n"
                b"  font-weight: 700;\n  unicode-range: U+20-80;\n  symbol-range: U+F020-F080;\n"
                b"  src: url(r.woff2) format('woff2'), url(r.ttf.brotli) format('brotli truetype'),"
                b" url(r.ttf) format('truetype');\n}\n",
}


# Seeds of the font face fuzzer: DejaVu Sans of fonts-dejavu-core, and, where the system Python
# has fontTools, the tiny test fonts of the face tests (a symbol font, a variable font).
DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
TEST_FONT_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Tests",
                                "FontSupport", "make-test-font.py")
TEST_FONTS = {
    "font-symbol": ["--family", "Wingdings 2", "--cmap", "1/0,3/0"],
    "font-variable": ["--instances", "Light,Bold Condensed", "--no-psname", "--vendor", "MONO"],
}
# Seeds of the collection fuzzer: collections of the collection tests.
COLLECTION_SCRIPT = os.path.join(os.path.dirname(TEST_FONT_SCRIPT), "make-collection.py")
TEST_COLLECTIONS = {
    "collection-two-faces": [],
    "collection-otto-first": ["--otto-first", "--odd-table", "--version", "2.0"],
}


def font_seeds(folder):
    """Writes the font and collection seeds into the folder; gives their count."""
    count = 0
    if os.path.exists(DEJAVU_SANS):
        shutil.copyfile(DEJAVU_SANS, os.path.join(folder, "font-dejavu-sans.ttf"))
        count += 1
    for name, arguments in sorted(TEST_FONTS.items()):
        target = os.path.join(folder, name + ".ttf")
        if subprocess.run(["/usr/bin/python3", TEST_FONT_SCRIPT, target] + arguments,
                          capture_output=True).returncode == 0:
            count += 1
    for name, arguments in sorted(TEST_COLLECTIONS.items()):
        target = os.path.join(folder, name + ".ttc")
        if subprocess.run(["/usr/bin/python3", COLLECTION_SCRIPT, target] + arguments,
                          capture_output=True).returncode == 0:
            count += 1
    return count


SIMPLE_TRUETYPE_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                      "Tests", "PDFFont", "make-simple-truetype.py")


def simple_font_doc(folder):
    """Simple fonts for the simple-font fuzzer: standard fonts with base encodings, Differences of
    ligature, "uni", "u" and numeric names, /Widths, a ToUnicode map, Symbol and ZapfDingbats, and
    TrueType fonts with a symbol map and with Macintosh and Windows maps when fontTools runs."""
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog >>")
    pdf.add(2, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    pdf.add(3, b"<< /Type /Font /Subtype /Type1 /BaseFont /Custom /FirstChar 30 /LastChar 40"
            b" /Widths [500 600 700] /ToUnicode 4 0 R /Encoding << /BaseEncoding"
            b" /MacRomanEncoding /Differences [30 /f_f_i /T_h /uni20AC /u1F600 /g3 /65 -66 /x] >> >>")
    pdf.stream(4, b"", b"2 beginbfchar <1E> <00660066> <1F> <F761> endbfchar\n"
               b"1 beginbfrange <20> <22> <0041> endbfrange\n")
    pdf.add(5, b"<< /Type /Font /Subtype /Type1 /BaseFont /Symbol /Encoding /WinAnsiEncoding >>")
    pdf.add(6, b"<< /Type /Font /Subtype /MMType1 /BaseFont /ZapfDingbats >>")
    pdf.add(7, b"<< /Type /Font /Subtype /TrueType /BaseFont /Arial,BoldItalic >>")
    number = 8
    for cmaps, entries, flags in (("symbol", b"", 4),
                                  ("unicode,mac", b"/Encoding /MacRomanEncoding", 32),
                                  ("unicode", b"/Encoding << /Differences [65 /square] >>", 32)):
        target = os.path.join(folder, "simple-truetype.ttf")
        if subprocess.run(["/usr/bin/python3", SIMPLE_TRUETYPE_SCRIPT, target, "--cmaps", cmaps],
                          capture_output=True).returncode != 0:
            continue
        with open(target, "rb") as f:
            program = f.read()
        os.remove(target)
        pdf.add(number, b"<< /Type /Font /Subtype /TrueType /BaseFont /SimpleTest " + entries +
                b" /FontDescriptor %d 0 R >>" % (number + 1))
        pdf.add(number + 1, b"<< /Type /FontDescriptor /Flags %d /FontFile2 %d 0 R >>"
                % (flags, number + 2))
        pdf.stream(number + 2, b"/Length1 %d" % len(program), program)
        number += 3
    # Fonts without a program that go to the substitution chain: a Helvetica whose Differences
    # leave the standard glyphs, and a serif font of no standard name without widths.
    pdf.add(number, b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding"
            b" << /Differences [33 /uni05D0 /uni4E00 /afii10017] >> >>")
    pdf.add(number + 1, b"<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Georgia,Bold"
            b" /FontDescriptor %d 0 R >>" % (number + 2))
    pdf.add(number + 2, b"<< /Type /FontDescriptor /Flags 34 /FontWeight 700"
            b" /FontFamily (Georgia) /FontName /Georgia-Bold >>")
    return pdf


def composite_font_doc():
    """Composite and Type 3 fonts for the composite-font fuzzer: Type 0 fonts over CID fonts with
    /W, /W2 and /DW2, Identity-V and an embedded CMap, a CIDToGIDMap stream, DejaVu Sans as an
    embedded CIDFontType2 when it is installed, a ToUnicode map and a supplement, a GGothicBBBPro
    CIDFontType0 without program, and a Type 3 font whose glyphs paint, clip, draw a form and
    show their own glyph."""
    pdf = Pdf()
    pdf.add(1, b"<< /Type /Catalog >>")
    info = b"/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >>"
    pdf.add(2, b"<< /Type /Font /Subtype /Type0 /BaseFont /Comp /Encoding /Identity-H"
            b" /DescendantFonts [3 0 R] /ToUnicode 5 0 R"
            b" /__toUnicodeSup << /0041 65.5 /00012345 (\303\251) >> >>")
    pdf.add(3, b"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Comp /FontDescriptor 4 0 R "
            + info + b" /DW 900 /W [1 [500 600] 10 12 700 20 [-5]] /DW2 [880 -1000]"
            b" /W2 [1 [-1000 250 880] 5 5 -500 100 800] /CIDToGIDMap 6 0 R >>")
    pdf.add(4, b"<< /Type /FontDescriptor /FontName /Comp /Flags 4 /Ascent 880 /Descent -120 >>")
    pdf.stream(5, b"", b"1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
               b"2 beginbfchar <0001> <D83DDE00> <0002> <0041> endbfchar\n"
               b"1 beginbfrange <0010> <0020> <0061> endbfrange\n")
    pdf.stream(6, b"", b"\x00\x03\x00\x07\x09")
    pdf.add(7, b"<< /Type /Font /Subtype /Type0 /BaseFont /Vert /Encoding 8 0 R"
            b" /DescendantFonts [9 0 R] >>")
    pdf.stream(8, b"/Type /CMap /CMapName /Seed-V /WMode 1",
               b"1 begincodespacerange <00> <80> <8140> <FFFF> endcodespacerange\n"
               b"1 begincidrange <8140> <817F> 100 endcidrange\n")
    pdf.add(9, b"<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Vert /FontDescriptor"
            b" << /Type /FontDescriptor /FontName /Vert /FontFile3 10 0 R >> " + info + b" >>")
    pdf.stream(10, b"/Subtype /CIDFontType0C", b"not a font program")
    pdf.add(11, b"<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0]"
            b" /FontBBox [0 0 0 0] /Encoding << /Differences [65 /a /b /c /d] >>"
            b" /CharProcs << /a 12 0 R /b 13 0 R /c 14 0 R /d 16 0 R >>"
            b" /Resources << /Font << /T 11 0 R >> /XObject << /X 15 0 R >> >>"
            b" /FirstChar 65 /LastChar 68 /Widths [600 50 500 700] >>")
    pdf.stream(12, b"", b"600 0 d0 10 20 100 200 re f")
    pdf.stream(13, b"", b"50 0 d0 0 0 10 10 re W n")
    pdf.stream(14, b"", b"500 0 d0 /X Do")
    pdf.stream(15, b"/Subtype /Form /BBox [0 0 300 300]", b"/X Do 0 0 30 40 re f")
    pdf.stream(16, b"", b"700 0 d0 BT /T 1000 Tf (D) Tj ET 5 5 20 20 re f")
    if os.path.exists(DEJAVU_SANS):
        with open(DEJAVU_SANS, "rb") as f:
            program = f.read()
        pdf.add(17, b"<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H"
                b" /DescendantFonts [18 0 R] >>")
        pdf.add(18, b"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans"
                b" /FontDescriptor 19 0 R /CIDToGIDMap /Identity"
                b" /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>")
        pdf.add(19, b"<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontFile2 20 0 R >>")
        pdf.stream(20, b"/Length1 %d" % len(program), program)
    pdf.add(21, b"<< /Type /Font /Subtype /Type0 /BaseFont /GGothicBBBPro-Medium"
            b" /Encoding /Identity-H /DescendantFonts [22 0 R] /ToUnicode 5 0 R >>")
    pdf.add(22, b"<< /Type /Font /Subtype /CIDFontType0 /BaseFont /GGothicBBBPro-Medium"
            b" /FontDescriptor << /Type /FontDescriptor /FontName /GGothicBBBPro-Medium"
            b" /Flags 4 >> " + info + b" >>")
    return pdf


# ---------------------------------------------------------------------------------------------
# Binary seeds of the chunked-container fuzzer: resource containers and WMF headers.

# The key that scrambles whole 4-byte groups of a container's names block.
CONTAINER_NAME_KEY = bytes([0x5A, 0xC3, 0x96, 0x3E])


def container_record(payload):
    fill = b"\0" * ((-len(payload)) % 4)
    return struct.pack("<I", len(payload)) + payload + fill + struct.pack(
        "<I", zlib.crc32(payload))


def container(items, chunks):
    """items: (name, chunk offset, item offset, length); chunks: the chunks block."""
    names = b""
    entries = b""
    for name, chunk, offset, length in items:
        entries += struct.pack("<4I", len(names), chunk, offset, length)
        names += name + b"\0"
    scrambled = bytearray(names)
    for i in range(len(scrambled) // 4 * 4):
        scrambled[i] ^= CONTAINER_NAME_KEY[i % 4]
    return (container_record(entries) + container_record(bytes(scrambled)) +
            container_record(chunks))


def container_cases():
    packed = zlib.compress(b"glyph data " * 40)
    stored = b"\0" + b"pattern table"
    chunks = stored + b"\1" + packed
    items = [(b"stored", 0, 0, 7), (b"packed-a", len(stored), 0, 20),
             (b"packed-b", len(stored), 400, 100), (b"stored", 0, 8, 5)]
    wmf = struct.pack("<IHhhhhHIH", 0x9AC6CDD7, 0, 0, 0, 100, 100, 1440, 0, 0)
    wmf += struct.pack("<HHHIHIH", 1, 9, 0x300, 100, 1, 30, 0)
    return {
        "container": container(items, chunks),
        "container-other-method": container([(b"x", 0, 0, 3)], b"\7abc"),
        "wmf-placeable-header": wmf,
        "wmf-plain-header": wmf[22:],
    }


def layout_font_cases():
    """Containers of layout fonts for the layout font data fuzzer: a tiny font under its full
    name, under a file name that metadata chooses, and metadata that does not read."""
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, "tiny.ttf")
        if subprocess.run(["/usr/bin/python3", TEST_FONT_SCRIPT, target, "--family", "Tiny",
                           "--text", "AB"], capture_output=True).returncode != 0:
            return {}
        with open(target, "rb") as f:
            font = f.read()
    metadata = (b'{"fontList": [{"id": "t", "family": "Tiny", "coverage": "U+41-43",'
                b' "ext": ["ttf"], "variants": {"500": "Tiny", "700": "Tiny"}}],'
                b' "matchPatterns": [{"type": "All", "match": "*", "target": "t"}]}')

    def packed(items):
        chunks = b""
        entries = []
        for name, data in items:
            entries.append((name, len(chunks), 0, len(data)))
            chunks += b"\1" + zlib.compress(data)
        return container(entries, chunks)

    return {
        "layout-fonts-full-name": packed([(b"Tiny", font)]),
        "layout-fonts-metadata": packed([(b"Tiny.ttf", font), (b"fonts_metadata.json", metadata)]),
        "layout-fonts-bad-metadata": packed([(b"Tiny", font),
                                             (b"fonts_metadata.json", b"{\"fontList\": 3}")]),
    }


# CMap text for the CMap fuzzer (which also reads each input as a font program): every mapping
# section, ranges that merge and overlap, the definitions, and parent chains that loop.
CMAP_SEEDS = {
    "cmap-sections": b"/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                     b"/CMapName /Seed-H def /WMode 1 def\n"
                     b"1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                     b"2 begincidrange <0000> <00FF> 1 <0080> <017F> 500 endcidrange\n"
                     b"1 begincidchar <0015> 7 endcidchar\n"
                     b"2 beginbfchar <41> <0041> <D83DDE00> <004142> endbfchar\n"
                     b"2 beginbfrange <10> <12> [<0061> <0062>] <0000> <0002> <D83DDE00>"
                     b" endbfrange\nendcmap CMapName currentdict /CMap defineresource pop end end\n",
    "cmap-usecmap": b"/UniJIS-UCS2-H usecmap\n1 begincidchar <0001> 5 endcidchar\n",
    "cmap-usecmap-loop": b"/90ms-RKSJ-V usecmap /90ms-RKSJ-V usecmap\n",
}


def png_file(width, height, bit_depth, colour_type, rows, extra=()):
    """A PNG file of raw rows (each without its filter byte), with extra chunks before IDAT."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            b"".join(chunk(kind, data) for kind, data in extra) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def jpeg_file(header, pixels):
    """A JPEG file of a PGM or PPM picture written by cjpeg (libjpeg-turbo-progs), or None."""
    if shutil.which("cjpeg") is None:
        return None
    return subprocess.run(["cjpeg"], input=header + pixels, stdout=subprocess.PIPE,
                          check=True).stdout


def jp2_file(header, pixels):
    """A JP2 file of a PGM or PPM picture written by opj_compress (libopenjp2-tools), or None."""
    if shutil.which("opj_compress") is None:
        return None
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "picture.ppm" if header.startswith(b"P6") else "picture.pgm")
        target = os.path.join(folder, "picture.jp2")
        with open(source, "wb") as out:
            out.write(header + pixels)
        subprocess.run(["opj_compress", "-n", "1", "-i", source, "-o", target],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(target, "rb") as result:
            return result.read()


def hdphoto_file(header, pixels, pixel_format, quality="1.0"):
    """An HD Photo file of a PGM or PPM picture written by JxrEncApp (libjxr-tools) in the pixel
    format of its -c number, or None."""
    if shutil.which("JxrEncApp") is None:
        return None
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "picture.pnm")
        target = os.path.join(folder, "picture.jxr")
        with open(source, "wb") as out:
            out.write(header + pixels)
        subprocess.run(["JxrEncApp", "-i", source, "-o", target, "-c", str(pixel_format), "-q",
                        quality], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(target, "rb") as result:
            return result.read()


def gif_file(width, height, frames, transparent=None):
    """A GIF file of a 4-colour screen whose frames are (left, top, width, height) filled with
    index 1, uncompressed (a clear code before every pixel)."""
    data = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0)
    data += b"\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff"
    for left, top, w, h in frames:
        if transparent is not None:
            data += b"\x21\xf9\x04\x01\x00\x00" + bytes([transparent]) + b"\x00"
        data += b"\x2c" + struct.pack("<HHHHB", left, top, w, h, 0)
        # 3-bit codes: clear (4), index 1, ... end (5), packed least significant bit first.
        codes = []
        for _ in range(w * h):
            codes += [4, 1]
        codes.append(5)
        bits = 0
        count = 0
        packed = bytearray()
        for code in codes:
            bits |= code << count
            count += 3
            while count >= 8:
                packed.append(bits & 0xff)
                bits >>= 8
                count -= 8
        if count:
            packed.append(bits & 0xff)
        data += b"\x02"
        for at in range(0, len(packed), 255):
            block = packed[at:at + 255]
            data += bytes([len(block)]) + bytes(block)
        data += b"\x00"
    return data + b"\x3b"


def bmp_file(width, height, bits, compression, table, pixels):
    """A BMP file with a 40-byte information header."""
    offset = 54 + len(table)
    return (b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, 0, 2835, 2835,
                        len(table) // 4, 0) + table + pixels)


def tiff_file(width, height, spp, bps, photometric, data, compression=1, tags=(), pages=1):
    """A little-endian TIFF of `pages` identical pages of one strip each; `tags` are more
    (tag, type, values) entries, SHORT (3) or LONG (4) values or BYTE (1)/ASCII (2) bytes."""
    out = bytearray(b"II*\x00\x00\x00\x00\x00")
    next_at = 4
    for _ in range(pages):
        strip = len(out)
        out += data
        if len(out) % 2:
            out += b"\x00"
        entries = [(256, 4, [width]), (257, 4, [height]), (258, 3, [bps] * spp),
                   (259, 3, [compression]), (262, 3, [photometric]), (273, 4, [strip]),
                   (277, 3, [spp]), (278, 4, [height]), (279, 4, [len(data)])]
        entries = sorted(entries + list(tags))
        blobs = bytearray()
        directory = len(out)
        blob_at = directory + 2 + 12 * len(entries) + 4
        body = struct.pack("<H", len(entries))
        for tag, kind, values in entries:
            if kind in (1, 2, 7):
                raw = bytes(values)
            else:
                raw = b"".join(struct.pack("<H" if kind == 3 else "<I", v) for v in values)
            count = len(values)
            if len(raw) <= 4:
                body += struct.pack("<HHI", tag, kind, count) + raw.ljust(4, b"\x00")
            else:
                body += struct.pack("<HHII", tag, kind, count, blob_at + len(blobs))
                blobs += raw + (b"\x00" if len(raw) % 2 else b"")
        struct.pack_into("<I", out, next_at, directory)
        out += body
        next_at = len(out)
        out += b"\x00\x00\x00\x00" + blobs
    return bytes(out)


def cals_file(width, height, data):
    """A CALS raster file: 16 header records of 128 bytes, then the Group 4 data."""
    records = [b"srcdocid: seed", b"rtype: 1", b"rorient: 000,270",
               b"rpelcnt: %06d,%06d" % (width, height), b"rdensty: 0200"]
    header = b"".join(r.ljust(128, b" ") for r in records).ljust(2048, b" ")
    return header + data


def image_cases():
    """Seeds of the image import: JPEG, JPEG 2000 and HD Photo files, PNG files with alpha, a colour key
    and palette alpha, GIF files (animated, transparent) and BMP files (24-bit, 32-bit, palette,
    run-length)."""
    cases = {
        "jpeg-gray": jpeg_file(b"P5\n4 4\n255\n", bytes(range(0, 64, 4))),
        "jpeg-rgb": jpeg_file(b"P6\n4 4\n255\n", bytes(range(0, 192, 4))),
        "jp2-rgb": jp2_file(b"P6\n4 4\n255\n", bytes(range(0, 192, 4))),
        "jp2-gray": jp2_file(b"P5\n4 4\n255\n", bytes(range(0, 64, 4))),
        "hdphoto-rgb": hdphoto_file(b"P6\n4 4\n255\n", bytes(range(0, 192, 4)), 9),
        "hdphoto-rgb-lossy": hdphoto_file(b"P6\n16 16\n255\n",
                                          bytes((i * 37) & 0xFF for i in range(768)), 9, "0.8"),
    }
    cases = {name: data for name, data in cases.items() if data}
    return cases | {
        "png-rgba": png_file(2, 2, 8, 6, [b"\x10\x20\x30\x00\x40\x50\x60\x80"] * 2),
        "png-gray16-alpha": png_file(1, 2, 16, 4, [b"\x12\x34\xff\xff", b"\x00\x00\x00\x00"]),
        "png-rgb-key": png_file(3, 1, 8, 2, [b"\x01\x02\x03\x09\x09\x09\x01\x02\x03"],
                                [(b"tRNS", b"\x00\x01\x00\x02\x00\x03")]),
        "png-palette-alpha": png_file(4, 1, 2, 3, [b"\x1b"],
                                      [(b"PLTE", b"\xff\x00\x00\x00\xff\x00\x00\x00\xff"),
                                       (b"tRNS", b"\x00\xc8")]),
        "gif-animated": gif_file(2, 2, [(0, 0, 2, 2), (1, 1, 1, 1)]),
        "gif-transparent": gif_file(3, 2, [(1, 0, 2, 2)], transparent=1),
        "bmp-24": bmp_file(2, 2, 24, 0, b"", b"\x01\x02\x03\x04\x05\x06\x00\x00" * 2),
        "bmp-32-top-down": bmp_file(2, -1, 32, 0, b"", b"\x01\x02\x03\x00\x04\x05\x06\xff"),
        "bmp-4-rle": bmp_file(3, 2, 4, 2, b"\x00\x00\xff\x00\x00\xff\x00\x00",
                              b"\x03\x01\x00\x00\x00\x03\x10\x10\x00\x01"),
        "bmp-8-rle": bmp_file(3, 2, 8, 1, b"\x00\x00\xff\x00\x00\xff\x00\x00",
                              b"\x02\x01\x00\x02\x01\x01\x01\x00\x00\x01"),
        "tiff-gray-pages": tiff_file(2, 2, 1, 8, 1, b"\x01\x02\x03\x04", pages=3),
        "tiff-rgb-lzw": tiff_file(2, 2, 3, 8, 2, lzw(bytes(range(12))), compression=5),
        "tiff-rgba-assoc": tiff_file(1, 2, 4, 8, 2, b"\x10\x20\x30\x80" * 2,
                                     tags=[(338, 3, [1])]),
        "tiff-cmyk-extra": tiff_file(1, 1, 6, 8, 5, b"\x01\x02\x03\x04\x05\x06",
                                     tags=[(338, 3, [0, 0])]),
        "tiff-inks": tiff_file(1, 1, 3, 8, 5, b"\x01\x02\x03",
                               tags=[(332, 3, [2]), (333, 2, list(b"A\x00B\x00C\x00")),
                                     (334, 3, [3])]),
        "tiff-ycbcr-2x2": tiff_file(2, 2, 3, 8, 6, bytes([128, 0, 255, 100, 128, 128]),
                                    tags=[(530, 3, [2, 2])]),
        "tiff-palette": tiff_file(2, 1, 1, 1, 3, b"\x40",
                                  tags=[(320, 3, [0, 65535, 0, 65535, 0, 65535])]),
        "tiff-gray12-planar": tiff_file(2, 1, 2, 12, 1, b"\xab\xc1\x23\x45\x67\x89",
                                        tags=[(284, 3, [2]), (338, 3, [2])]),
        "cals-white": cals_file(8, 8, b"\xff\x00\x10\x01"),
    }


# ---------------------------------------------------------------------------------------------
# EMF pictures of the metafile converter's fuzzer: a header, objects, mapping and drawing
# records, path brackets, clips and regions, fonts and text, bitmaps, and the end record.


def emf_record(kind, *fields):
    body = b"".join(struct.pack("<i" if f < 0 else "<I", f) for f in fields)
    return struct.pack("<II", kind, 8 + len(body)) + body


def emf_header(handles=8):
    fields = [0, 0, 99, 99, 0, 0, 2540, 2540, 0x464D4520, 0x10000, 0, 0, handles, 0, 0, 0,
              1000, 1000, 254, 254, 0, 0, 0, 0, 0]
    return emf_record(1, *fields)


def emf_cases():
    eof = emf_record(14, 0, 16, 20)
    shapes = b"".join([
        emf_record(38, 1, 1, 3, 0, 0x0000FF), emf_record(37, 1),
        emf_record(39, 2, 2, 0xFF0000, 3), emf_record(37, 2),
        emf_record(17, 8), emf_record(9, 200, 200), emf_record(11, 100, -100),
        emf_record(43, 10, 10, 90, 90), emf_record(42, 20, 20, 80, 60),
        emf_record(44, 0, 0, 50, 50, 20, 20), emf_record(45, 0, 0, 100, 100, 100, 50, 50, 100),
        emf_record(47, 0, 0, 100, 100, 100, 50, 50, 100), emf_record(41, 50, 50, 30, 0, 0x43b40000),
        emf_record(15, 5, 5, 0x00FF00),
    ])
    paths = b"".join([
        emf_record(33), emf_record(35, 0x3f800000, 0, 0, 0x3f800000, 0x41200000, 0),
        emf_record(59), emf_record(27, 10, 10), emf_record(54, 50, 10),
        emf_record(5, 0, 0, 0, 0, 3, 60, 20, 70, 40, 50, 50), emf_record(61), emf_record(60),
        emf_record(63, 0, 0, 0, 0),
        emf_record(3, 0, 0, 0, 0, 3, 0, 0, 40, 0, 40, 40),
        emf_record(7, 0, 0, 0, 0, 2, 4, 2, 2, 0, 0, 10, 10, 20, 0, 30, 10),
        emf_record(56, 0, 0, 0, 0, 3, 0, 0, 10, 0, 10, 10, 0x020206),
        emf_record(34, -1),
    ])
    region = [32, 1, 2, 32, 0, 0, 0, 0, 10, 10, 50, 50, 30, 30, 70, 70]
    clips = b"".join([
        emf_record(33), emf_record(30, 10, 10, 60, 60), emf_record(29, 20, 20, 30, 30),
        emf_record(43, 0, 0, 90, 90), emf_record(75, 64, 1, *region), emf_record(26, 5, 5),
        emf_record(28), emf_record(34, -1),
        emf_record(59), emf_record(43, 10, 10, 50, 50), emf_record(42, 30, 30, 80, 80),
        emf_record(60), emf_record(67, 1), emf_record(75, 0, 5),
        emf_record(71, 0, 0, 100, 100, 64, 0x80000004, *region),
        emf_record(74, 0, 0, 100, 100, 64, *region),
        emf_record(72, 0, 0, 100, 100, 64, 0x80000000, 2, 2, *region),
    ])
    # A LOGFONTW of "Sans", 12 high, bold, underlined, escapement 45 degrees.
    face = "Sans".encode("utf-16-le").ljust(64, b"\0")
    logfont = struct.pack("<iiiiiBBBBBBBB", -12, 0, 450, 0, 700, 0, 1, 1, 0, 0, 64, 0, 0x22)
    font = struct.pack("<II", 82, 12 + len(logfont) + len(face)) + struct.pack("<I", 1) + \
        logfont + face

    def text_out(x, y, text, options=0, dx=()):
        data = text.encode("utf-16-le").ljust((len(text) * 2 + 3) // 4 * 4, b"\0")
        dx_offset = 76 + len(data) if dx else 0
        fields = struct.pack("<IIIIiffiiIIIiiiiI", 0, 0, 0, 0, 1, 1.0, 1.0, x, y, len(text), 76,
                             options, 0, 0, -1, -1, dx_offset)
        body = fields + data + b"".join(struct.pack("<I", d) for d in dx)
        return struct.pack("<II", 84, 8 + len(body)) + body

    text = b"".join([
        font, emf_record(37, 1), emf_record(22, 24), emf_record(18, 2), emf_record(25, 0xFF),
        text_out(20, 50, "Hello"), text_out(20, 70, "a b", 0x2010, (10, 0, 100, 0, 10, 0)),
        emf_record(22, 1), text_out(0, 0, "Hi", 2, (5, 5)), emf_record(30, 0, 0, 50, 50),
        text_out(10, 10, "Clip"), emf_record(59), text_out(10, 90, "Path"), emf_record(60),
        emf_record(64, 0, 0, 0, 0),
    ])
    # A bottom-up 24-bit DIB of 2 by 2 pixels and a 1-bit one with its two-colour table.
    dib24 = [40, 2, 2, 0x00180001, 0, 16, 0, 0, 0, 0, 0x00FF0000, 0x0000FF00, 0xFF0000FF, 0x0000FFFF]
    dib1 = [40, 2, 2, 0x00010001, 0, 8, 0, 0, 0, 0, 0, 0xFFFFFF, 0x80, 0x40]
    blt = [0, 0, 0, 0, 10, 10, 40, 40]
    xform = [0x3f800000, 0, 0, 0x3f800000, 0, 0]
    bitmaps = b"".join([
        emf_record(81, 0, 0, 0, 0, 10, 10, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, 40, -40,
                   *dib24[:10], *dib24[10:]),
        emf_record(81, 0, 0, 0, 0, 50, 50, 0, 0, 2, 2, 80, 48, 128, 8, 0, 0x00B8074A, 20, 20,
                   *dib1),
        emf_record(76, *blt, 0x00000042, 0, 0, *xform, 0, 0, 0, 0, 0, 0),
        emf_record(76, *blt, 0x00CC0020, 0, 0, *xform, 0, 0, 100, 40, 140, 16, *dib24),
        emf_record(114, *blt, 0x00800000, 0, 0, *xform, 0, 0, 108, 40, 148, 16, 2, 2, *dib24),
        emf_record(94, 1, 0, 32, 40, 72, 16, *dib24), emf_record(37, 1),
        emf_record(43, 60, 60, 90, 90),
    ])
    return {
        "emf-bitmaps": emf_header() + bitmaps + eof,
        "emf-clips": emf_header() + clips + eof,
        "emf-text": emf_header() + text + eof,
        "emf-shapes": emf_header() + shapes + eof,
        "emf-paths": emf_header() + paths + eof,
        "emf-empty": emf_header() + eof,
    }


# ---------------------------------------------------------------------------------------------
# WMF pictures of the WMF fuzzer: a placeable header, the standard header, objects, shapes, text,
# a bitmap, and the end record.


def wmf_record(function, *params):
    body = b"".join(struct.pack("<h" if p < 0 else "<H", p) for p in params)
    return struct.pack("<IH", 3 + len(body) // 2, function) + body


def wmf_cases():
    placeable = struct.pack("<IHhhhhHIH", 0x9AC6CDD7, 0, 0, 0, 1440, 1440, 1440, 0, 0)
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, 0, 0, 0, 0)
    dib = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0) + bytes(range(16))
    bitmap = struct.pack("<IH", 3 + (22 + len(dib)) // 2, 0x0F43) + struct.pack(
        "<IHhhhhhhhh", 0x00CC0020, 0, 2, 2, 0, 0, 200, 200, 100, 100) + dib
    records = b"".join([
        wmf_record(0x020C, 1440, 1440), wmf_record(0x020B, 0, 0),
        wmf_record(0x02FA, 0, 3, 0, 0x00FF, 0), wmf_record(0x012D, 0),
        wmf_record(0x02FC, 0, 0xFF00, 0, 0), wmf_record(0x012D, 1),
        wmf_record(0x041B, 700, 700, 100, 100), wmf_record(0x0418, 900, 900, 500, 500),
        wmf_record(0x0324, 3, 0, 0, 100, 0, 50, 80),
        wmf_record(0x0538, 2, 3, 3, 0, 0, 10, 0, 0, 10, 20, 20, 30, 20, 20, 30),
        wmf_record(0x0213, 300, 300), wmf_record(0x0521, 5, 0x6548, 0x6C6C, 0x006F, 400, 400),
        bitmap, wmf_record(0x0416, 800, 800, 0, 0), wmf_record(0x01F0, 0),
        wmf_record(0x0000),
    ])
    return {"wmf-picture": placeable + header + records,
            "wmf-plain": header + wmf_record(0x041B, 10, 10, 0, 0) + wmf_record(0x0000)}


def flow_signal_cases():
    """Scripts of layout output for the flow-output fuzzer: a mode byte, then operations."""
    def i16(*values):
        return b"".join(struct.pack("<h", v) for v in values)

    def text(data):
        return bytes([len(data)]) + data

    page = b"\x00" + i16(0, 0)
    tags = (b"\x02\x00" + text(b"P::>>") + b"\x02\x03" + text(b"H1:x:3>>Intro") +
            b"\x02\x01" + text(b"Link::1>>") + b"\x04\x00" + text(b"@3") +
            b"\x07" + i16(400, 0) + b"\x03\x00" + text(b"Link::1>>") +
            b"\x02\x00" + text(b"LI:UL|0_a:>>") + b"\x03\x00" + text(b"LI:UL|0_a:>>"))
    signals = (b"\x04\x06" + text(b'{"title": "T", "keywords": ["a", "b"]}') +
               b"\x04\x09" + text(b'{"id": 5, "text": "c"}') + b"\x04\x07" + text(b"#,1}}") +
               b"\x04\x04" + text(b"2.1"))
    paint = (b"\x0d\xff\x00\x80\x00" + i16(40) + b"\x01\x02\x03" + b"\x0b" + i16(0, 0, 400, 400) +
             b"\x0c")
    clips = (b"\x10\x00" + i16(0, 0, 400, 400, 40, 0) + b"\x01" + b"\x12" +
             i16(64, 0, 0, 64, 40, 0) + b"\x01" + b"\x06" + i16(10, 10) + b"\x13\x01" +
             b"\x11\x00")
    body = tags + signals + paint + clips

    def table(row):
        cell = b"TD::[0," + row + b"]>>{rs:2,cs:3}"
        return (b"\x02\x00" + text(b"Table::t>>") + b"\x02\x00" +
                text(b"TR::" + row + b">>{spacer_cols:[1;]}") + b"\x02\x00" + text(cell) +
                b"\x0b" + i16(0, 0, 400, 400) + b"\x03\x00" + text(cell) + b"\x02\x00" +
                text(b"Figure::>>") + b"\x0b" + i16(0, 0, 40, 40) + b"\x03\x00" +
                text(b"Figure::>>") + b"\x03\x00" + text(b"TR::" + row + b">>") +
                b"\x03\x00" + text(b"Table::t>>"))
    return {
        "flow-appearance": b"\x00" + body,
        "flow-streams": b"\x01" + page + body + b"\x01" + page + body,
        "flow-document": b"\x02" + page + body + b"\x01" + page + body + b"\x01",
        "flow-document-tables": (b"\x02" + page + table(b"0") + b"\x01" + page + table(b"1") +
                                 b"\x01" + page + table(b"1") + b"\x01"),
    }


# Binary seeds of the flow property fuzzer: operations on the property receivers of a new flow
# document (set a number, a boolean, a text or null under an id; open and close the nested
# receiver of an id; make a new element; make a paragraph of a list, perhaps with a tracked
# change).
def flow_property_cases():
    def op(code, prop, payload=b""):
        return bytes([code]) + struct.pack("<H", prop) + payload

    def number(prop, value):
        return op(0, prop, struct.pack("<i", value))

    close = bytes([5])
    return {
        "flow-section-settings": number(101, 3) + op(2, 8, b"\x04name") + op(1, 94, b"\x01")
        + op(4, 158, b"\x00") + number(36, 100) + close + op(4, 158, b"\x01") + close,
        "flow-header-and-numbering": op(4, 175, b"\xff") + number(152, 2) + op(4, 171, b"\xff")
        + number(131, 5) + close + close + number(176, 1) + op(4, 185, b"\xff")
        + number(36, 1000) + close,
        "flow-paragraph-run-signal": bytes([6, 0]) + number(122, 9) + bytes([6, 1])
        + op(2, 4, b"\x02\xc3\x28") + bytes([6, 2]) + op(4, 121, b"\xff") + number(122, 3)
        + close,
        "flow-list-items": bytes([7, 1]) + bytes([7, 1]) + number(126, 1) + bytes([7, 5])
        + bytes([7, 9]) + number(126, 1) + bytes([7, 2]) + number(125, 1) + bytes([7, 21])
        + bytes([6, 0]) + op(4, 124, b"\x00") + number(125, 2) + close,
    }


def table_grid_cases():
    def text(value):
        data = value.encode()
        return bytes([len(data)]) + data

    rows = bytes([0, 0, 0]) + bytes([2, 0, 0, 2, 0, 0, 2, 1, 6]) + bytes([2, 1, 0, 2, 1, 0])
    return {
        "table-merge-split": rows + bytes([3, 2, 2, 0, 4, 1, 2, 2, 0])
        + bytes([10, 0, 0, 0]) + struct.pack("<i", 2) + bytes([10, 0, 0, 1])
        + struct.pack("<i", 1) + bytes([11, 0, 0, 1, 1, 0, 12, 1, 1, 19])
        + struct.pack("<H", 0x0C10) + bytes([20, 1, 14, 0, 16, 0]),
        "table-open-merge-and-copies": rows + bytes([5, 2, 1, 0, 0, 0, 6, 3, 0, 15, 0, 1])
        + bytes([8, 1, 1, 0, 7, 1, 0, 7, 1, 1, 18]) + struct.pack("<h", 30)
        + bytes([0]) + struct.pack("<i", 3) + bytes([0, 23, 0, 20, 0x11]),
        "table-template-rows": rows + bytes([17, 0, 1])
        + text('{"insert_rows": [["a", {"col_span": 2}], [{"row_span": "0x2"}], ["c"]]}')
        + bytes([17, 1, 0]) + text('{"table_cells": [["x", "y"], ["z"]]}') + bytes([20, 0]),
    }


# Binary seeds of the style store fuzzer: calls on one store (make styles empty or by name, set
# properties by id, bases by name and anonymous, add parents, copy, write, record used text,
# list styles), each a code byte and its operands.
def style_store_cases():
    def text(value):
        return bytes([len(value)]) + value

    def setter(pick, prop, value, index=0):
        return bytes([2, pick]) + struct.pack("<H", prop) + bytes([index]) + value

    def number(value):
        return b"\x00" + struct.pack("<i", int(value * 16))

    true = b"\x01\x01"
    return {
        "style-named-bases": bytes([0x11]) + text(b"Body") + bytes([0x01]) + text(b"Em")
        + bytes([0x00]) + bytes([3, 2]) + text(b"Body") + b"\x00"
        + bytes([3, 2]) + text(b"Em") + b"\x01" + setter(2, 22, true)
        + setter(0, 59, number(4)) + bytes([12, 2, 0x01, 12, 2, 0x10]),
        "style-anonymous-bases": bytes([0x10, 4, 0]) + struct.pack("<H", 10) + b"\xff"
        + struct.pack("<H", 34) + number(20) + bytes([4, 0]) + struct.pack("<H", 81) + b"\xff"
        + struct.pack("<H", 17) + number(7) + bytes([8, 0, 5, 1, 0, 1, 0, 12, 1, 0x11]),
        "style-interning": bytes([0x00, 0x00, 0x00]) + setter(0, 31, true) + setter(1, 31, true)
        + bytes([0x00, 8, 0, 9, 2, 0, 7, 1, 6, 15, 1, 0]) + setter(2, 28, b"\x02\x00")
        + bytes([0x1a, 2, 11]) + text(b"Style 1"),
        "style-lists-and-used-text": bytes([0x1e, 0x1e, 14, 1, 0x00, 13, 2]) + text(b"ab\xe2\x82\xac")
        + bytes([13, 2]) + text(b"\xff") + bytes([15, 0, 1]),
    }


def markup_input_cases():
    # The first byte picks the input: 0 HTML, 1 Markdown, 2 a style attribute, 3 rich text, 4 a
    # JSON directive for a template node.
    return {
        "markup-html": b"\x00<p style='color: rgba(1,2,3,0.5)'>a <b>b</b></p><ol start=3>"
        b"<li>x<ul><li>y</li></ul></li></ol><h2>h</h2><hr>&amp;&#x41;<a href='u'>l k</a>",
        "markup-markdown": b"\x01# T\n\n\"q\" -- *e **s** ~~x~~* [l](u)\n\n1. a\n   - b\n\n"
        b"---\n\n<span style=\"color: red\">r</span>",
        "markup-style": b"\x02font-size: 2em; color: #abc; text-decoration: underline red wavy;"
        b" list-style: upper-roman; font-family: 'A', B",
        "markup-rich-text": b"\x03<body style='text-valign: bottom'><p style='text-align: center'>"
        b"<span style='font: italic bold 12pt Arial; color: #FF0000'>\xd7\x90</span>x</p></body>",
        "markup-directive": b"\x04{\"v\": {\"qr_code\": \"abc\", \"width\": \"1in\", "
        b"\"height\": 36, \"error_correction_level\": 2.6}}",
        "markup-directive-html": b"\x04{\"v\": {\"html\": \"<p>a</p>b\", \"text_lines\": [\"x\"]}}",
        "markup-nested-lists": b"\x00" + b"<ul><li>a" * 40 + b"<ol><li>b</li></ol>",
        # Shapes whose cost must stay in proportion to their size: a word longer than many
        # lines, many line breaks in one paragraph, lists and inline elements nested past the
        # bound the markup input follows.
        "markup-long-word": b"\x00<p>" + b"abcdefghij" * 800 + b"</p>",
        "markup-many-breaks": b"\x00<p>" + b"w<br>" * 1500 + b"</p>",
        "markup-lists-past-the-bound": b"\x00" + b"<ul><li>a" * 300 + b"</li></ul>" * 300,
        "markup-bold-past-the-bound": b"\x00<p>" + b"<b>" * 2000 + b"x" + b"</b>" * 2000 + b"</p>",
        "markup-breaks-in-a-link": b"\x00<p><a href='https://example.com/'>" + b"w<br>" * 1500 +
        b"</a></p>",
        "markup-breaks-without-text": b"\x00<p>a" + b"<br>" * 1500 + b"z</p>",
        "markup-breaks-after-uncovered": b"\x00<p>" + "w \u4e2d<br>".encode() * 1500 + b"</p>",
        # Rich text nested deep, and plain rich text of many lines (the first half of the input
        # is its plain contents).
        "markup-rich-text-deep-spans": b"\x03<body><p>" + b"<span style='color:red'>" * 300 +
        b"x" + b"</span>" * 300 + b"</p></body>",
        "markup-rich-text-many-breaks": b"\x03" + b"w\n" * 3000,
        "markup-markdown-deep-list": b"\x01" + b"".join(b"  " * i + b"- a\n" for i in range(100)),
        "markup-html-table": b"\x00<table border=1 style='background-color: #eee'><tr><th "
        b"colspan=2>h</th></tr><tr><td style='background-color: red'>a</td><td><ul><li>b</li>"
        b"</ul></td></tr></table>",
        "markup-markdown-table": b"\x01| a | b |\n|:--|--:|\n| c | *d* |\n\n- x\n  - y\n"
        b"    1. z\n",
    }


# Seeds of the layout road fuzzer: a shape byte (markup kinds, a second section, columns, header
# and footer), page size, margin and text size bytes, then the markup of the first section, the
# second section, the header and the footer, apart at 0x00 bytes.
def layout_road_cases():
    words = b"The quick brown fox jumps over the lazy dog. " * 8
    return {
        "road-paragraphs": b"\x00\x21\x04\x08<p>" + words + b"</p><p style='text-align: "
        b"justify'>" + words + b"</p><h1>Title</h1><p>end<br>line</p>",
        "road-table": b"\x00\x33\x03\x06<table border=1><tr><th>a</th><th colspan=2>b c</th>"
        b"</tr><tr><td>1</td><td>two words</td><td>" + words + b"</td></tr></table>",
        "road-list-markdown": b"\x01\x10\x02\x0a# Heading\n\n1. one\n2. two\n   - nested *em*"
        b"\n\nafter **strong** and ~~struck~~\n",
        "road-figure": b"\x00\x44\x05\x08<figure><figcaption>A figure without its image"
        b"</figcaption></figure><p>after</p>",
        "road-long-word": b"\x00\x00\x01\x0c<p>" + b"x" * 300 + b"</p>",
        "road-right-to-left": b"\x00\x22\x04\x08<p dir='rtl'>" + "\u05e9\u05dc\u05d5\u05dd "
        "\u0645\u0631\u062d\u0628\u0627 abc \u05e2\u05d5\u05dc\u05dd".encode() * 4 + b"</p>",
        "road-sections": b"\x7e\x25\x04\x06<p>" + words + b"</p>\x00# Second\n\n" + words +
        b"\x00Header *h*\x00Footer **f**",
        "road-table-over-pages": b"\x00\x00\x02\x08<table border=1><tr><th>head</th><th "
        b"style='background-color: #ccc'>b</th></tr>" + (b"<tr><td>1</td><td>" + words[:90] +
                                                    b"</td></tr>") * 12 + b"</table>",
        "road-nested-lists": b"\x00\x11\x02\x08" + b"<ul><li>item" * 30 + b"<ol><li>" + words,
        "road-many-breaks": b"\x00\x11\x02\x08<p style='text-align: justify'>" +
        b"w <a href='#x'>link</a><br>" * 120 + b"<br>" * 200 + b"end</p>",
    }


# Binary seeds of the placement spine fuzzer: operation bytes with their arguments (make null
# elements and meta nodes after others, link, copy, mark, destroy, sweep; open boxes, give them
# pre-moves, finalise and complete them; place, fit-test and format labels).
def placement_spine_cases():
    def i16(*values):
        return b"".join(struct.pack("<h", v) for v in values)

    def i32(*values):
        return b"".join(struct.pack("<i", v) for v in values)

    chain = (b"\x00\x00\x00" + b"\x00\x00\x80" + b"\x01\x01\x01" + b"\x02\x02\x40" +
             b"\x05\xc0" + b"\x06\x00\xc1" + b"\x09\x00" + b"\x07\x02" + b"\x08\x00" +
             b"\x08\x01" + b"\x03\x00" + b"\x04\x01")
    boxes = (b"\x0a\x00" + b"\x0b\x00" + i16(0, 0) + b"\x0a\x02" + b"\x0b\x01\x03" + i16(5) +
             b"\x0b\x01\x02" + i16(0) + b"\x0b\x08" + b"\x0b\x03\x00" + b"\x0b\x04" +
             b"\x0a\x01" + b"\x0c\x00\x01\x40" + b"\x0b\x02" + i16(0, 3) + b"\x0f" + b"\x0f")
    fit = (b"\x00\x00\x00" + b"\x0a\x00" + b"\x0e\x00" + i32(0, 0, 991, 10) + i32(0, 0, 0, 0) +
           i32(0, 0, 1000, 10) + i32(0, 0, 0, 0) + b"\x00" + struct.pack("<H", 257))
    labels = b"".join(b"\x0d" + i32(value) + bytes([code, locale])
                      for value, code, locale in ((1994, 3, 0), (53, 4, 0), (-5, 2, 0),
                                                  (21000, 10, 4), (71, 10, 3), (21, 7, 2),
                                                  (1005, 9, 0), (-2147483648, 10, 1)))
    return {
        "placement-chains": chain,
        "placement-boxes": boxes,
        "placement-fit": fit,
        "placement-labels": labels,
    }


# Binary seeds of the paragraph layout fuzzer: page width, height in lines, font size and style
# bytes, then the paragraph's text (runs split at 0x1F, nested paragraphs opened at 0x1E).
def paragraph_layout_cases():
    text = "The quick brown fox jumps over the lazy dog. " * 6
    return {
        "paragraph-left": bytes([40, 2, 8, 0x81]) + text.encode(),
        "paragraph-justified-grid": bytes([20, 1, 12, 0x0F]) + text.encode(),
        "paragraph-runs-exact": bytes([3, 0, 30, 0x58]) + b"Wide\x1fnarrow\x1f \x1fruns\x1f",
        "paragraph-nested": bytes([80, 4, 10, 0x00]) + b"out\x1ein\x1e" * 150 + b"end",
        "paragraph-scripts": bytes([60, 3, 6, 0x21]) +
                             "\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 "
                             "\u4f60\u597d \ufb01 e\u0301".encode() + b"\xff\xfe\r\n\t\f",
    }


# Binary seeds of the paragraph layout fuzzer's line geometry: a 0x1A byte, the paragraph's
# direction and indents, and the page float's place and the emulated level; with tabs (0x1D 0x00)
# beside the float.
def line_geometry_cases():
    words = b"alpha beta gamma delta epsilon zeta eta theta " * 3
    hebrew = "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd ".encode() * 6
    tab = b"\x1d\x00"
    return {
        "paragraph-right-to-left-indents": bytes([30, 3, 8, 0x01]) + b"\x1c\x00"
        + b"\x1a" + bytes([0x01 | 0x02 | 0x18 | 0x20, 0x00]) + hebrew,
        "paragraph-right-to-left-hanging": bytes([40, 2, 10, 0x03]) + b"\x1c\x08"
        + b"\x1a" + bytes([0x01 | 0x04 | 0x08 | 0x40, 0x03]) + hebrew + words,
        "paragraph-centre-tab-before-tab": bytes([60, 2, 8, 0x81]) + b"\x1c\x00"
        + b"\x1a" + bytes([0x00, 0x01 | 0x04 | 0x10]) + b"aa" + tab + tab + tab
        + b"bbbbbbbbbbbbbbbbbbbbbb" + tab + b"cc " + words,
        "paragraph-centre-tabs-right-to-left": bytes([50, 2, 8, 0x01]) + b"\x1c\x00"
        + b"\x1a" + bytes([0x01 | 0x22, 0x02 | 0x08 | 0x10]) + hebrew[:12] + tab + tab
        + tab + hebrew[12:40] + tab + hebrew,
    }


# Binary seeds of the table placement fuzzer: columns, rows, page height and options bytes; per
# row a flag byte, a height byte and its cells; a width per column; then the page settings
# (older layout, level, a float and its place and size, no retries, an indent).
def table_placement_cases():
    def rows(count, cells):
        return b"".join(bytes([0, 10]) + cells for _ in range(count))

    boxed = bytes([1, 40, 30, 1, 60, 90])
    widths = bytes([2 + 3 * 50, 2 + 3 * 80])
    return {
        "table-float-older-layout": bytes([2, 12, 2, 0]) + rows(12, boxed) + widths
        + bytes([0x01 | 0x04, 0, 8, 200, 60]),
        "table-float-newer-retry": bytes([2, 10, 1, 0x08]) + bytes([9]) + rows(10, boxed)
        + widths + bytes([0x02 | 0x04 | 0x10, 10, 40, 150, 200, 40]),
        "table-float-no-retry": bytes([2, 6, 0, 0x04]) + bytes([20]) + rows(6, boxed) + widths
        + bytes([0x01 | 0x04 | 0x08, 0, 0, 240, 250]),
    }


# Binary seeds of the group break fuzzer: page and mode bytes, then operations: a paragraph
# (words in the high bits) and its flag byte, a group opened without (1) or with (2) break
# rules, the group closed (3).
def group_break_cases():
    def paragraph(words, keep_next=False, together=False, orphans=1, widows=1, flags=0):
        return bytes([(words - 1) << 2, (1 if keep_next else 0) | (2 if together else 0)
                      | (orphans - 1) << 2 | (widows - 1) << 4 | flags])

    breaking, plain, close = b"\x02", b"\x01", b"\x03"
    return {
        "groups-heading-at-nested-end": bytes([0x48, 0x04]) + breaking + paragraph(9)
        + breaking + paragraph(1, keep_next=True) + close + paragraph(5, together=True),
        "groups-two-deep-kept": bytes([0x38, 0x05]) + breaking + paragraph(5) + breaking
        + breaking + paragraph(5, keep_next=True, widows=2) + close + close
        + paragraph(5, orphans=3, widows=3),
        "groups-plain-and-breaking": bytes([0x26, 0x00]) + plain + paragraph(3) + breaking
        + paragraph(4, keep_next=True) + paragraph(6, together=True) + close + close
        + paragraph(2, flags=0x40) + breaking + paragraph(12, orphans=2, widows=4) + close,
    }


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    # The fonts made by fontTools carry this time instead of the clock's: the seeds are the same
    # bytes on every run, so that a fuzz run from a fixed seed repeats itself.
    os.environ["SOURCE_DATE_EPOCH"] = "1577836800"
    files = {
        "one-page": pages_doc(1).classic(),
        "five-pages": pages_doc(5, b"1.4").classic(),
        "filters": filter_doc().classic(),
        "nested-tree": nested_tree_doc().classic(),
        "syntax": syntax_doc().classic(),
        "xref-stream": pages_doc(3).with_streams(packed=(1, 2, 3, 10, 11, 12)),
        "xref-stream-plain": nested_tree_doc().with_streams(packed=(3, 4, 6, 30, 31),
                                                             predictor=False),
        "incremental": incremental(pages_doc(1).classic()),
        "encrypted-rc4": encrypted_doc(),
        "colour": colour_doc().classic(),
        "page-forms": page_form_doc().classic(),
        "content-reader": content_reader_doc().classic(),
        "engine-rewrite": engine_rewrite_doc().classic(),
        "content-styles": content_style_doc().classic(),
        "simple-fonts": simple_font_doc(folder).classic(),
        "composite-fonts": composite_font_doc().classic(),
        "meshes": mesh_doc().classic(),
        "form": form_doc().classic(),
        "form-scripts": form_script_doc().classic(),
        "field-appearances": field_appearance_doc().classic(),
        "annotations": annotation_doc().classic(),
        "drawn-markup": drawn_markup_doc().classic(),
        "markup-appearances": markup_appearance_doc().classic(),
        "content-writer": content_writer_doc().classic(),
        "free-text": free_text_doc().classic(),
        "rich-free-text": rich_free_text_doc().classic(),
    }
    for name in ("five-pages", "nested-tree"):
        data = linearized(files[name])
        if data is not None:
            files[name + "-linearized"] = data
    seeds = dict(files)
    for name, data in files.items():
        seeds.update(damaged(name, data))
    seeds.update(structural_cases())
    for name, data in sorted(seeds.items()):
        with open(os.path.join(folder, name + ".pdf"), "wb") as out:
            out.write(data)
    text_seeds = dict(TEXT_SEEDS)
    text_seeds.update(page_list_cases())
    text_seeds.update(format_value_cases())
    text_seeds.update(CMAP_SEEDS)
    for name, data in sorted(text_seeds.items()):
        with open(os.path.join(folder, name + ".txt"), "wb") as out:
            out.write(data)
    fonts = font_seeds(folder)
    binary_seeds = container_cases()
    binary_seeds.update(layout_font_cases())
    binary_seeds.update(image_cases())
    binary_seeds.update(emf_cases())
    binary_seeds.update(wmf_cases())
    binary_seeds.update(flow_signal_cases())
    binary_seeds.update(flow_property_cases())
    binary_seeds.update(table_grid_cases())
    binary_seeds.update(style_store_cases())
    binary_seeds.update(markup_input_cases())
    binary_seeds.update(layout_road_cases())
    binary_seeds.update(placement_spine_cases())
    binary_seeds.update(paragraph_layout_cases())
    binary_seeds.update(line_geometry_cases())
    binary_seeds.update(table_placement_cases())
    binary_seeds.update(group_break_cases())
    for name, data in sorted(binary_seeds.items()):
        with open(os.path.join(folder, name + ".bin"), "wb") as out:
            out.write(data)
    count = len(seeds) + len(text_seeds) + fonts + len(binary_seeds)
    print("%d seed files in %s" % (count, folder))


if __name__ == "__main__":
    main()
