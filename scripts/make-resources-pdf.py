#!/usr/bin/env python3
"""Writes the built-in resources document of the library and the C++ unit that embeds it.

The document is a plain PDF file with a classic cross-reference table. Its trailer carries,
besides Size, Root, Info and ID:
  /C   a dictionary of the predefined CMaps, name -> CMap stream (Flate-compressed);
  /F   a dictionary of the 14 standard fonts, name -> font dictionary (/Type /Font /Subtype
       /Type1 /BaseFont name) whose /FontDescriptor has the Type 1 program as /FontFile;
  /JS  a dictionary with the entry /compiled.js -> the built-in form script (JS/compiled.js).

Inputs: the CMap files of Debian's poppler-data, the Type 1 fonts of fonts-urw-base35 and the
form script.
The output is byte-for-byte the same for the same inputs.

Usage: make-resources-pdf.py --cmap-dir DIR --font-dir DIR --form-script FILE --pdf OUT.pdf
       --cpp OUT.cpp
"""

import argparse
import hashlib
import os
import re
import sys
import zlib

# The predefined CMaps, in the order of the /C dictionary.
CMAP_NAMES = """
83pv-RKSJ-H 90ms-RKSJ-H 90ms-RKSJ-UCS2 90ms-RKSJ-V 90msp-RKSJ-H 90msp-RKSJ-V 90pv-RKSJ-H
90pv-RKSJ-UCS2 90pv-RKSJ-UCS2C Add-RKSJ-H Add-RKSJ-V Adobe-CNS1-B5pc Adobe-CNS1-ETen-B5
Adobe-CNS1-H-CID Adobe-CNS1-H-Host Adobe-CNS1-H-Mac Adobe-CNS1-UCS2 Adobe-GB1-GBK-EUC
Adobe-GB1-GBpc-EUC Adobe-GB1-H-CID Adobe-GB1-H-Host Adobe-GB1-H-Mac Adobe-GB1-UCS2
Adobe-Japan1-90ms-RKSJ Adobe-Japan1-90pv-RKSJ Adobe-Japan1-H-CID Adobe-Japan1-H-Host
Adobe-Japan1-H-Mac Adobe-Japan1-PS-H Adobe-Japan1-PS-V Adobe-Japan1-UCS2 Adobe-Korea1-H-CID
Adobe-Korea1-H-Host Adobe-Korea1-H-Mac Adobe-Korea1-KSCms-UHC Adobe-Korea1-KSCpc-EUC
Adobe-Korea1-UCS2 B5pc-H B5pc-UCS2 B5pc-UCS2C B5pc-V CNS-EUC-H CNS-EUC-V ETHK-B5-H ETHK-B5-V
ETen-B5-H ETen-B5-UCS2 ETen-B5-V ETenms-B5-H ETenms-B5-V EUC-H EUC-V Ext-RKSJ-H Ext-RKSJ-V
GB-EUC-H GB-EUC-V GBK-EUC-H GBK-EUC-UCS2 GBK-EUC-V GBK2K-H GBK2K-V GBKp-EUC-H GBKp-EUC-V
GBT-EUC-H GBT-EUC-V GBpc-EUC-H GBpc-EUC-UCS2 GBpc-EUC-UCS2C GBpc-EUC-V H HKdla-B5-H HKdla-B5-V
HKdlb-B5-H HKdlb-B5-V HKgccs-B5-H HKgccs-B5-V HKm314-B5-H HKm314-B5-V HKm471-B5-H HKm471-B5-V
HKscs-B5-H HKscs-B5-V Identity-H Identity-V KSC-EUC-H KSC-EUC-V KSCms-UHC-H KSCms-UHC-HW-H
KSCms-UHC-HW-V KSCms-UHC-UCS2 KSCms-UHC-V KSCpc-EUC-H KSCpc-EUC-UCS2 KSCpc-EUC-UCS2C
UCS2-90ms-RKSJ UCS2-90pv-RKSJ UCS2-B5pc UCS2-ETen-B5 UCS2-GBK-EUC UCS2-GBpc-EUC
UCS2-KSCms-UHC UCS2-KSCpc-EUC UniCNS-UCS2-H UniCNS-UCS2-V UniCNS-UTF16-H UniCNS-UTF16-V
UniGB-UCS2-H UniGB-UCS2-V UniGB-UTF16-H UniGB-UTF16-V UniJIS-UCS2-H UniJIS-UCS2-HW-H
UniJIS-UCS2-HW-V UniJIS-UCS2-V UniJIS-UTF16-H UniJIS-UTF16-V UniKS-UCS2-H UniKS-UCS2-V
UniKS-UTF16-H UniKS-UTF16-V V
""".split()

# The standard fonts and the URW++ font files that stand for them.
BASE14_FONTS = [
    ("Courier", "NimbusMonoPS-Regular"),
    ("Courier-Bold", "NimbusMonoPS-Bold"),
    ("Courier-BoldOblique", "NimbusMonoPS-BoldItalic"),
    ("Courier-Oblique", "NimbusMonoPS-Italic"),
    ("Helvetica", "NimbusSans-Regular"),
    ("Helvetica-Bold", "NimbusSans-Bold"),
    ("Helvetica-BoldOblique", "NimbusSans-BoldItalic"),
    ("Helvetica-Oblique", "NimbusSans-Italic"),
    ("Symbol", "StandardSymbolsPS"),
    ("Times-Bold", "NimbusRoman-Bold"),
    ("Times-BoldItalic", "NimbusRoman-BoldItalic"),
    ("Times-Italic", "NimbusRoman-Italic"),
    ("Times-Roman", "NimbusRoman-Regular"),
    ("ZapfDingbats", "D050000L"),
]

# Ascent, descent and bounding box of the standard fonts, as the library's metric records have
# them; the other descriptor values come from the AFM files beside the programs.
BASE14_METRICS = {
    "Courier": (629, -157, (-23, -250, 715, 805)),
    "Courier-Bold": (629, -157, (-113, -250, 749, 801)),
    "Courier-BoldOblique": (629, -157, (-57, -250, 869, 801)),
    "Courier-Oblique": (629, -157, (-27, -250, 849, 805)),
    "Helvetica": (718, -207, (-166, -225, 1000, 931)),
    "Helvetica-Bold": (718, -207, (-170, -228, 1003, 962)),
    "Helvetica-BoldOblique": (718, -207, (-174, -228, 1114, 962)),
    "Helvetica-Oblique": (718, -207, (-170, -225, 1116, 931)),
    "Symbol": (1010, -293, (-180, -293, 1090, 1010)),
    "Times-Bold": (683, -217, (-168, -218, 1000, 935)),
    "Times-BoldItalic": (683, -217, (-200, -218, 996, 921)),
    "Times-Italic": (683, -217, (-169, -217, 1010, 883)),
    "Times-Roman": (683, -217, (-168, -218, 1000, 898)),
    "ZapfDingbats": (820, -143, (-1, -143, 981, 820)),
}


def afm_values(path):
    """ItalicAngle, CapHeight and XHeight of an AFM file (0 for those it lacks)."""
    values = {"ItalicAngle": 0.0, "CapHeight": 0, "XHeight": 0}
    try:
        with open(path, "r", encoding="latin-1") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2 and parts[0] in values:
                    values[parts[0]] = float(parts[1])
    except OSError as error:
        fail("AFM file not found: " + str(error))
    return values


def font_descriptor(name, afm):
    """The entries of a standard font's descriptor: flags 1 fixed pitch, 2 serif, 4 symbolic,
    32 nonsymbolic, 64 italic."""
    ascent, descent, box = BASE14_METRICS[name]
    if name in ("Symbol", "ZapfDingbats"):
        flags = 4
    else:
        flags = 32 + (1 if name.startswith("Courier") else 0) + (2 if name.startswith("Times") else 0)
        flags += 64 if ("Italic" in name or "Oblique" in name) else 0
    return (b"/Type /FontDescriptor /FontName /%s /Flags %d /FontBBox [%d %d %d %d]"
            b" /ItalicAngle %s /Ascent %d /Descent %d /CapHeight %d /XHeight %d /StemV 80"
            % (name.encode("ascii"), flags, box[0], box[1], box[2], box[3],
               ("%g" % afm["ItalicAngle"]).encode("ascii"), ascent, descent,
               afm["CapHeight"], afm["XHeight"]))


# The form-script library; empty until the forms code supplies one.
def fail(message):
    sys.exit("make-resources-pdf: " + message)


def find_cmap_files(cmap_dir):
    """Maps every file name below cmap_dir to its path (the CMaps lie in per-collection folders)."""
    found = {}
    for folder, _, files in sorted(os.walk(cmap_dir)):
        for name in sorted(files):
            found.setdefault(name, os.path.join(folder, name))
    return found


def pdf_string(text):
    return b"(" + text.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)") + b")"


def cmap_dictionary(name, data):
    """The stream dictionary entries of one CMap: its name, its character collection and the
    CMap it builds on, as far as the CMap file states them."""
    entries = b"/Type /CMap /CMapName /" + name.encode("ascii")
    info = re.search(rb"/CIDSystemInfo.*?/Registry\s*\(([^)]*)\).*?/Ordering\s*\(([^)]*)\)"
                     rb".*?/Supplement\s+(\d+)", data, re.S)
    if info:
        entries += (b" /CIDSystemInfo << /Registry " + pdf_string(info.group(1)) +
                    b" /Ordering " + pdf_string(info.group(2)) +
                    b" /Supplement " + info.group(3) + b" >>")
    base = re.search(rb"/([A-Za-z0-9_.-]+)\s+usecmap", data)
    if base:
        entries += b" /UseCMap /" + base.group(1)
    return entries


def type1_lengths(name, data):
    """Length1, Length2 and Length3 of a Type 1 font program: the clear-text part up to and
    including the line end after "eexec", the encrypted part, and the trailer of zeros and
    "cleartomark"."""
    if not data.startswith(b"%!"):
        fail(name + ": not a Type 1 font program in text form")
    eexec = data.find(b"eexec")
    if eexec < 0:
        fail(name + ": no eexec section")
    length1 = eexec + len(b"eexec")
    length1 += 2 if data[length1:length1 + 2] == b"\r\n" else 1
    # The trailer: 512 zeros (in lines, with blanks between) before "cleartomark", and the line
    # end in front of them if there is one.
    trailer = data.rfind(b"cleartomark")
    zeros = 0
    while zeros < 512:
        trailer -= 1
        if trailer <= length1 or data[trailer:trailer + 1] not in b"0\r\n \t":
            fail(name + ": no trailer of 512 zeros before cleartomark")
        zeros += data[trailer:trailer + 1] == b"0"
    if data[trailer - 2:trailer] == b"\r\n":
        trailer -= 2
    elif data[trailer - 1:trailer] in (b"\r", b"\n"):
        trailer -= 1
    return length1, trailer - length1, len(data) - trailer


class PdfWriter:
    def __init__(self):
        self.out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        self.offsets = []

    def add(self, body):
        """Writes the next object; returns its reference text."""
        number = len(self.offsets) + 1
        self.offsets.append(len(self.out))
        self.out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
        return b"%d 0 R" % number

    def add_stream(self, entries, data):
        packed = zlib.compress(data, 9)
        return self.add(b"<< " + entries + (b" " if entries else b"") + b"/Filter /FlateDecode /Length %d >>\nstream\n"
                        % len(packed) + packed + b"\nendstream")

    def finish(self, trailer_entries):
        xref = len(self.out)
        size = len(self.offsets) + 1
        self.out += b"xref\n0 %d\n0000000000 65535 f \n" % size
        for offset in self.offsets:
            self.out += b"%010d 00000 n \n" % offset
        file_id = hashlib.md5(bytes(self.out)).hexdigest().encode("ascii")
        self.out += (b"trailer\n<< /Size %d " % size + trailer_entries +
                     b" /ID [<" + file_id + b"> <" + file_id + b">] >>\nstartxref\n%d\n%%%%EOF\n"
                     % xref)
        return bytes(self.out)


def build_pdf(cmap_dir, font_dir, form_script):
    cmap_files = find_cmap_files(cmap_dir)
    missing = [name for name in CMAP_NAMES if name not in cmap_files]
    if missing:
        fail("CMaps not found in " + cmap_dir + ": " + " ".join(missing))

    writer = PdfWriter()
    root = writer.add(b"<< /Type /Catalog /Pages 2 0 R >>")
    writer.add(b"<< /Type /Pages /Kids [] /Count 0 >>")
    info = writer.add(b"<< /Title (Built-in resources) /Producer (make-resources-pdf.py) >>")

    cmaps = b""
    for name in CMAP_NAMES:
        with open(cmap_files[name], "rb") as f:
            data = f.read()
        cmaps += b"/" + name.encode("ascii") + b" " + writer.add_stream(
            cmap_dictionary(name, data), data) + b" "

    fonts = b""
    for name, file_name in BASE14_FONTS:
        path = os.path.join(font_dir, file_name + ".t1")
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as error:
            fail("font program not found: " + str(error))
        lengths = type1_lengths(path, data)
        program = writer.add_stream(b"/Length1 %d /Length2 %d /Length3 %d" % lengths, data)
        afm = afm_values(os.path.join(font_dir, file_name + ".afm"))
        descriptor = writer.add(b"<< " + font_descriptor(name, afm) + b" /FontFile " + program +
                                b" >>")
        font = writer.add(b"<< /Type /Font /Subtype /Type1 /BaseFont /" + name.encode("ascii") +
                          b" /FontDescriptor " + descriptor + b" >>")
        fonts += b"/" + name.encode("ascii") + b" " + font + b" "

    try:
        with open(form_script, "rb") as f:
            script_text = f.read()
    except OSError as error:
        fail("form script not found: " + str(error))
    script = writer.add_stream(b"", script_text)
    return writer.finish(b"/Root " + root + b" /Info " + info +
                         b" /C << " + cmaps + b">> /F << " + fonts + b">>" +
                         b" /JS << /compiled.js " + script + b" >>")


CPP_TEMPLATE = """\
// Generated by scripts/make-resources-pdf.py from {pdf_name} (SHA-256 {digest}): do not edit.
#include "PDF/Runtime/EmbeddedResources.h"

// The document's bytes lie in the program's read-only data, followed by their count.
asm(".section .rodata\\n"
    ".balign 16\\n"
    ".globl qel_embedded_resources_pdf\\n"
    ".hidden qel_embedded_resources_pdf\\n"
    ".type qel_embedded_resources_pdf, @object\\n"
    "qel_embedded_resources_pdf:\\n"
    ".incbin \\"{pdf_path}\\"\\n"
    "qel_embedded_resources_pdf_end:\\n"
    ".balign 4\\n"
    ".globl qel_embedded_resources_pdf_size\\n"
    ".hidden qel_embedded_resources_pdf_size\\n"
    ".type qel_embedded_resources_pdf_size, @object\\n"
    "qel_embedded_resources_pdf_size:\\n"
    ".long qel_embedded_resources_pdf_end - qel_embedded_resources_pdf\\n"
    ".previous\\n");

extern "C" const std::uint8_t qel_embedded_resources_pdf[];
extern "C" const std::uint32_t qel_embedded_resources_pdf_size;

namespace qel {{
namespace PDF {{

EmbeddedData GetEmbeddedResources() {{
    return EmbeddedData{{qel_embedded_resources_pdf, qel_embedded_resources_pdf_size}};
}}

}}  // namespace PDF
}}  // namespace qel
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cmap-dir", required=True)
    parser.add_argument("--font-dir", required=True)
    parser.add_argument("--form-script", required=True)
    parser.add_argument("--pdf", required=True)
    parser.add_argument("--cpp", required=True)
    args = parser.parse_args()

    pdf = build_pdf(args.cmap_dir, args.font_dir, args.form_script)
    pdf_path = os.path.abspath(args.pdf)
    if any(c in pdf_path for c in '"\\\n'):
        fail("the output path must not hold quotes, backslashes or line ends: " + pdf_path)
    with open(pdf_path, "wb") as f:
        f.write(pdf)
    # The digest makes the unit's text change with the document, so that no compiler cache
    # hands out an object with old bytes.
    cpp = CPP_TEMPLATE.format(pdf_name=os.path.basename(pdf_path), pdf_path=pdf_path,
                              digest=hashlib.sha256(pdf).hexdigest())
    with open(args.cpp, "w", encoding="utf-8") as f:
        f.write(cpp)


if __name__ == "__main__":
    main()
