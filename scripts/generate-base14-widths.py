#!/usr/bin/env python3
"""Writes the C++ unit with the metric data of the 14 standard fonts: for each font its width list
(glyph name and advance width in 1/1000 em) and its built-in encoding (glyph name by code).

The data come from the AFM files of the URW++ fonts of fonts-urw-base35, whose metrics match the
14 standard fonts. Those fonts carry many more glyphs than the standard fonts, so the width lists
are kept to the glyphs of the standard fonts: for the 12 Latin fonts the 315 glyphs of the Latin
character set (the 149 of StandardEncoding and the 166 listed below), for Symbol and ZapfDingbats
every glyph but ".notdef" (190 and 202). A list of another length fails the script. The URW
fonts lack the spacing "commaaccent", which takes the width of "comma". The built-in
encodings are the AFM files' code columns; the Symbol font's "apple" stands at code 240, where the
standard Symbol font has it.

Usage: generate-base14-widths.py --afm-dir DIR --cpp OUT.cpp
"""

import argparse
import os
import sys

# The standard fonts in the order of the metric records (alphabetical by name) and the AFM
# files that stand for them.
FONTS = [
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

SYMBOLIC = {"Symbol": 190, "ZapfDingbats": 202}
LATIN_COUNT = 315

# The glyphs of the Latin character set that StandardEncoding does not place: ISO Latin-1 and
# Windows 1252 letters and signs, the Central European, Baltic, Turkish and Romanian letters, and
# the mathematical signs of the Macintosh character set that the Latin fonts carry.
LATIN_UNENCODED = """
Aacute Acircumflex Adieresis Agrave Aring Atilde Ccedilla Eacute Ecircumflex Edieresis Egrave
Eth Iacute Icircumflex Idieresis Igrave Ntilde Oacute Ocircumflex Odieresis Ograve Otilde Scaron
Thorn Uacute Ucircumflex Udieresis Ugrave Yacute Ydieresis Zcaron
aacute acircumflex adieresis agrave aring atilde ccedilla eacute ecircumflex edieresis egrave
eth iacute icircumflex idieresis igrave ntilde oacute ocircumflex odieresis ograve otilde scaron
thorn uacute ucircumflex udieresis ugrave yacute ydieresis zcaron
brokenbar copyright degree divide logicalnot minus mu multiply onehalf onequarter onesuperior
plusminus registered threequarters threesuperior trademark twosuperior
Abreve Amacron Aogonek Cacute Ccaron Dcaron Dcroat Ecaron Edotaccent Emacron Eogonek Gbreve
Gcommaaccent Idotaccent Imacron Iogonek Kcommaaccent Lacute Lcaron Lcommaaccent Nacute Ncaron
Ncommaaccent Ohungarumlaut Omacron Racute Rcaron Rcommaaccent Sacute Scedilla Scommaaccent Tcaron
Tcommaaccent Uhungarumlaut Umacron Uogonek Uring Zacute Zdotaccent
abreve amacron aogonek cacute ccaron dcaron dcroat ecaron edotaccent emacron eogonek gbreve
gcommaaccent imacron iogonek kcommaaccent lacute lcaron lcommaaccent nacute ncaron ncommaaccent
ohungarumlaut omacron racute rcaron rcommaaccent sacute scedilla scommaaccent tcaron tcommaaccent
uhungarumlaut umacron uogonek uring zacute zdotaccent
Delta lozenge summation partialdiff radical notequal lessequal greaterequal commaaccent Euro
""".split()

# Codes of the standard Symbol font that the URW font places elsewhere.
SYMBOL_CODE_FIXES = {"apple": 240}

# Glyphs of the Latin set that the URW fonts lack, and the glyph whose width they take: the
# spacing comma accent is as wide as the comma.
LATIN_WIDTH_FROM = {"commaaccent": "comma"}


def fail(message):
    sys.stderr.write("generate-base14-widths.py: " + message + "\n")
    sys.exit(1)


def read_afm(path):
    """The character metrics of an AFM file: (code, name, width) in file order."""
    metrics = []
    try:
        with open(path, "r", encoding="latin-1") as f:
            lines = f.read().splitlines()
    except OSError as error:
        fail("AFM file not found: " + str(error))
    inside = False
    for line in lines:
        if line.startswith("StartCharMetrics"):
            inside = True
            continue
        if line.startswith("EndCharMetrics"):
            break
        if not inside or not line.strip():
            continue
        fields = {}
        for item in line.split(";"):
            parts = item.split()
            if parts:
                fields[parts[0]] = parts[1:]
        try:
            code = int(fields["C"][0])
            width = int(round(float(fields["WX"][0])))
            name = fields["N"][0]
        except (KeyError, IndexError, ValueError):
            fail(path + ": malformed character metrics line: " + line)
        if not 0 <= width <= 65535:
            fail(path + ": width out of range: " + line)
        metrics.append((code, name, width))
    return metrics


def font_data(name, metrics):
    """The width list (name, width) and the encoding (256 names or None) of one font."""
    by_name = {glyph: width for _, glyph, width in metrics}
    if name not in SYMBOLIC:
        for glyph, source in LATIN_WIDTH_FROM.items():
            if glyph not in by_name and source in by_name:
                by_name[glyph] = by_name[source]
    encoding = [None] * 256
    for code, glyph, _ in metrics:
        code = SYMBOL_CODE_FIXES.get(glyph, code) if name == "Symbol" else code
        if 0 <= code < 256:
            encoding[code] = glyph
    if name in SYMBOLIC:
        names = [glyph for _, glyph, _ in metrics if glyph != ".notdef"]
        expected = SYMBOLIC[name]
    else:
        encoded = [glyph for code, glyph, _ in metrics if 0 <= code < 256]
        names = encoded + LATIN_UNENCODED
        expected = LATIN_COUNT
    missing = [glyph for glyph in names if glyph not in by_name]
    if missing:
        fail(name + ": glyphs missing from the AFM file: " + " ".join(missing))
    if len(names) != expected or len(set(names)) != expected:
        fail("%s: %d glyphs instead of %d" % (name, len(set(names)), expected))
    return [(glyph, by_name[glyph]) for glyph in names], encoding


def c_string(text):
    return '"' + text + '"'


def write_cpp(fonts):
    out = ["// Generated by scripts/generate-base14-widths.py from the AFM files of fonts-urw-base35:",
           "// do not edit.",
           '#include "PDF/Font/Private/Base14WidthLists.h"',
           "",
           "namespace qel {",
           "namespace PDF {",
           "namespace Fnt {",
           "namespace {",
           ""]
    for index, (name, widths, encoding) in enumerate(fonts):
        out.append("// %s" % name)
        out.append("const Base14WidthEntry kWidths%d[] = {" % index)
        for glyph, width in widths:
            out.append("    {%s, %d}," % (c_string(glyph), width))
        out.append("};")
        out.append("const char* const kEncoding%d[256] = {" % index)
        for start in range(0, 256, 8):
            row = ", ".join(c_string(g) if g else "nullptr" for g in encoding[start:start + 8])
            out.append("    %s," % row)
        out.append("};")
        out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("const Base14FontData gl_base14_font_data[kBase14FontCount] = {")
    for index, (name, widths, _) in enumerate(fonts):
        out.append("    {%s, kEncoding%d, kWidths%d, %d}," % (c_string(name), index, index, len(widths)))
    out.append("};")
    out.append("")
    out.append("}  // namespace Fnt")
    out.append("}  // namespace PDF")
    out.append("}  // namespace qel")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--afm-dir", required=True)
    parser.add_argument("--cpp", required=True)
    args = parser.parse_args()
    fonts = []
    for name, file_name in FONTS:
        metrics = read_afm(os.path.join(args.afm_dir, file_name + ".afm"))
        widths, encoding = font_data(name, metrics)
        fonts.append((name, widths, encoding))
    text = write_cpp(fonts)
    with open(args.cpp, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
