#!/usr/bin/env python3
"""Writes the C++ unit with the constant tables of simple fonts: the four standard encodings
(StandardEncoding, WinAnsiEncoding, MacRomanEncoding, MacExpertEncoding), the Adobe Glyph List
2.0, the ITC Zapf Dingbats glyph list and the table that folds private-use code points of the
glyph list to the plain characters behind them.

Sources: the copies of the Adobe glyph lists and of StandardEncoding and Mac OS Roman that
Debian's python3-fonttools carries (run with the system Python, /usr/bin/python3), Python's
cp1252 codec for WinAnsiEncoding and the MacExpertEncoding table written out below.

- WinAnsiEncoding is Windows code page 1252 named through the glyph list for new fonts, with the
  notes of the PDF encoding tables applied: bullet at the unused codes 0x7F, 0x81, 0x8D, 0x8F,
  0x90 and 0x9D, space also at 0xA0, hyphen also at 0xAD, and the superior figures named
  onesuperior, twosuperior and threesuperior.
- MacRomanEncoding is Mac OS Roman, whose 15 mathematical and other glyphs the PDF table leaves
  out, kept in (0xAD notequal ... 0xF0 apple); 0xCA is space and 0xDB currency, as in the PDF
  table.
- The glyph list holds the 4,281 names of the Adobe Glyph List 2.0, in byte order, each with the
  first code point of its entry; the Zapf Dingbats list its 201 names ("space" is not among them).
- The fold table has one slot per code point U+F634 to U+F8EA. Every code point of the Adobe
  private-use block U+F7xx whose low byte is a printable Latin-1 character folds to that
  character (the glyph list's small capitals and old-style figures there, U+F761 Asmall to
  U+0061, U+F7E0 Agravesmall to U+00E0, U+F730 zerooldstyle to U+0030, and the slots between
  them that the list leaves out, U+F7F7 to U+00F7); the other private-use names of the glyph list
  fold to the character their base name has once a variant suffix ("oldstyle", "superior",
  "inferior", "small", "sans", "serif", "fitted", the Thai position words) is taken off, and a
  few to the character they are a form of (dotlessj, rupiah); names without such a base stay
  unfilled. That fills 259 of the 695 slots.

Every table is checked against its published size; a table of another size fails the script.

Usage: generate-encoding-tables.py --cpp OUT.cpp
"""

import argparse
import sys

from fontTools import agl
from fontTools.encodings.MacRoman import MacRoman
from fontTools.encodings.StandardEncoding import StandardEncoding

# The MacExpertEncoding table of the PDF encoding tables, by code from 0x20; None for codes
# without a glyph.
MAC_EXPERT_FROM_32 = """
space exclamsmall Hungarumlautsmall centoldstyle dollaroldstyle dollarsuperior ampersandsmall
Acutesmall parenleftsuperior parenrightsuperior twodotenleader onedotenleader comma hyphen period
fraction zerooldstyle oneoldstyle twooldstyle threeoldstyle fouroldstyle fiveoldstyle sixoldstyle
sevenoldstyle eightoldstyle nineoldstyle colon semicolon - threequartersemdash - questionsmall
- - - - Ethsmall - - onequarter onehalf threequarters oneeighth threeeighths fiveeighths
seveneighths onethird twothirds - - - - - - ff fi fl ffi ffl parenleftinferior -
parenrightinferior Circumflexsmall hypheninferior Gravesmall Asmall Bsmall Csmall Dsmall Esmall
Fsmall Gsmall Hsmall Ismall Jsmall Ksmall Lsmall Msmall Nsmall Osmall Psmall Qsmall Rsmall
Ssmall Tsmall Usmall Vsmall Wsmall Xsmall Ysmall Zsmall colonmonetary onefitted rupiah
Tildesmall - - asuperior centsuperior - - - - Aacutesmall Agravesmall Acircumflexsmall
Adieresissmall Atildesmall Aringsmall Ccedillasmall Eacutesmall Egravesmall Ecircumflexsmall
Edieresissmall Iacutesmall Igravesmall Icircumflexsmall Idieresissmall Ntildesmall Oacutesmall
Ogravesmall Ocircumflexsmall Odieresissmall Otildesmall Uacutesmall Ugravesmall Ucircumflexsmall
Udieresissmall - eightsuperior fourinferior threeinferior sixinferior eightinferior
seveninferior Scaronsmall - centinferior twoinferior - Dieresissmall - Caronsmall osuperior
fiveinferior - commainferior periodinferior Yacutesmall - dollarinferior - - Thornsmall -
nineinferior zeroinferior Zcaronsmall AEsmall Oslashsmall questiondownsmall oneinferior
Lslashsmall - - - - - - Cedillasmall - - - - - OEsmall figuredash hyphensuperior - - - -
exclamdownsmall - Ydieresissmall - onesuperior twosuperior threesuperior foursuperior
fivesuperior sixsuperior sevensuperior ninesuperior zerosuperior - esuperior rsuperior tsuperior
- - isuperior ssuperior dsuperior - - - - - lsuperior Ogoneksmall Brevesmall Macronsmall
bsuperior nsuperior msuperior commasuperior periodsuperior Dotaccentsmall Ringsmall - - - -
""".split()

MAC_EXPERT_COUNT = 165
GLYPH_LIST_COUNT = 4281
ZAPF_DINGBATS_COUNT = 201
FOLD_FIRST = 0xF634
FOLD_LAST = 0xF8EA
# The slots the fold rules fill: the 71 of the published examples, 122 more of the U+F7xx block
# and 66 private-use names of the glyph list outside it that have a base character.
FOLD_FILLED = 259

# Base names of variants that the glyph list spells differently.
BASE_ALIASES = {"register": "registered"}

# Private-use names of the glyph list that are forms of a character with no variant suffix.
PLAIN_FORMS = {"dotlessj": 0x0237, "rupiah": 0x20A8}

# The suffixes that make a variant of a base glyph, longest first.
VARIANT_SUFFIXES = ["oldstyle", "superior", "inferior", "small", "sans", "serif", "fitted",
                    "upperleft", "lowleft", "lowright", "left"]


def fail(message):
    sys.stderr.write("generate-encoding-tables.py: " + message + "\n")
    sys.exit(1)


def glyph_list():
    """(name, first code point) of every glyph list entry, in byte order of the names."""
    entries = []
    for line in agl._aglText.splitlines():
        if not line or line.startswith("#"):
            continue
        name, values = line.split(";")
        entries.append((name, int(values.split()[0], 16)))
    if len(entries) != GLYPH_LIST_COUNT or len({n for n, _ in entries}) != GLYPH_LIST_COUNT:
        fail("the glyph list has %d names instead of %d" % (len(entries), GLYPH_LIST_COUNT))
    return sorted(entries, key=lambda e: e[0].encode("ascii"))


def zapf_dingbats_list():
    table = agl._AGL_ZAPF_DINGBATS
    entries = [("a%d" % i, ord(c)) for i, c in enumerate(table) if c != " "]
    if len(entries) != ZAPF_DINGBATS_COUNT:
        fail("the Zapf Dingbats list has %d names instead of %d" % (len(entries),
                                                                     ZAPF_DINGBATS_COUNT))
    return sorted(entries, key=lambda e: e[0].encode("ascii"))


def standard_encoding():
    return [None if n == ".notdef" else n for n in StandardEncoding]


def win_ansi_encoding():
    names = [None] * 256
    for code in range(32, 256):
        try:
            char = bytes([code]).decode("cp1252")
        except UnicodeDecodeError:
            continue
        names[code] = agl.UV2AGL.get(ord(char))
    names[0xB9] = "onesuperior"
    names[0xB2] = "twosuperior"
    names[0xB3] = "threesuperior"
    for code in (0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D):
        names[code] = "bullet"
    names[0xA0] = "space"
    names[0xAD] = "hyphen"
    missing = [hex(c) for c in range(32, 256) if names[c] is None]
    if missing:
        fail("WinAnsiEncoding has no name at " + " ".join(missing))
    return names


def mac_roman_encoding():
    names = [None if n == ".notdef" or code < 32 else n for code, n in enumerate(MacRoman)]
    names[0xCA] = "space"
    names[0xDB] = "currency"
    added = {0xAD: "notequal", 0xB0: "infinity", 0xB2: "lessequal", 0xB3: "greaterequal",
             0xB6: "partialdiff", 0xB7: "summation", 0xB8: "product", 0xB9: "pi",
             0xBA: "integral", 0xBD: "Omega", 0xC3: "radical", 0xC5: "approxequal",
             0xC6: "Delta", 0xD7: "lozenge", 0xF0: "apple"}
    for code, name in added.items():
        if names[code] != name:
            fail("MacRomanEncoding: %s at 0x%X instead of %s" % (names[code], code, name))
    return names


def mac_expert_encoding():
    if len(MAC_EXPERT_FROM_32) != 224:
        fail("MacExpertEncoding: %d codes from 32 instead of 224" % len(MAC_EXPERT_FROM_32))
    names = [None] * 32 + [None if n == "-" else n for n in MAC_EXPERT_FROM_32]
    if sum(1 for n in names if n) != MAC_EXPERT_COUNT:
        fail("MacExpertEncoding has %d names instead of %d" % (sum(1 for n in names if n),
                                                               MAC_EXPERT_COUNT))
    return names


def fold_table(entries):
    by_name = dict(entries)
    folds = [0] * (FOLD_LAST - FOLD_FIRST + 1)
    for low in list(range(0x21, 0x7F)) + list(range(0xA1, 0x100)):
        folds[0xF700 + low - FOLD_FIRST] = low
    for name, value in entries:
        if not FOLD_FIRST <= value <= FOLD_LAST:
            continue
        target = None
        low = value & 0xFF
        if value >> 8 == 0xF7 and (0x21 <= low <= 0x7E or 0xA1 <= low <= 0xFF):
            target = ord(bytes([low]).decode("latin-1").lower()) if low != 0xFF else 0xFF
        elif name in PLAIN_FORMS:
            target = PLAIN_FORMS[name]
        else:
            for suffix in VARIANT_SUFFIXES:
                if name.endswith(suffix) and len(name) > len(suffix):
                    base = name[:-len(suffix)]
                    if name.endswith("thai"):
                        continue
                    candidates = [base, base.lower(), BASE_ALIASES.get(base, base)]
                    for candidate in candidates:
                        if candidate in by_name and not FOLD_FIRST <= by_name[candidate] <= FOLD_LAST:
                            target = by_name[candidate]
                            break
                    break
            if target is None and name.endswith("thai"):
                for word in ("upperleft", "lowleft", "lowright", "left"):
                    base = name.replace(word, "", 1)
                    if base != name and base in by_name:
                        target = by_name[base]
                        break
            if target is None and name[:1].isupper() and name.lower() in by_name:
                candidate = by_name[name.lower()]
                if not FOLD_FIRST <= candidate <= FOLD_LAST:
                    target = candidate
        if target is not None:
            folds[value - FOLD_FIRST] = target
    filled = sum(1 for v in folds if v)
    if filled != FOLD_FILLED:
        fail("the fold table fills %d slots instead of %d" % (filled, FOLD_FILLED))
    return folds


def c_name(name):
    return '"%s"' % name if name else "nullptr"


def write_cpp(encodings, entries, zapf, folds):
    out = ["// Generated by scripts/generate-encoding-tables.py from python3-fonttools' glyph lists",
           "// and encodings: do not edit.",
           '#include "PDF/Font/Private/EncodingTables.h"',
           "",
           "namespace qel {",
           "namespace PDF {",
           "namespace Fnt {",
           ""]
    for symbol, names in encodings:
        out.append("const char* const %s[256] = {" % symbol)
        for start in range(0, 256, 6):
            out.append("    " + ", ".join(c_name(n) for n in names[start:start + 6]) + ",")
        out.append("};")
        out.append("")
    for symbol, table in (("gl_glyph_list", entries), ("gl_zapf_dingbats_list", zapf)):
        out.append("const GlyphListEntry %s[%d] = {" % (symbol, len(table)))
        for name, value in table:
            out.append('    {"%s", 0x%04X},' % (name, value))
        out.append("};")
        out.append("")
    out.append("const std::uint16_t gl_fold_table[kFoldCount] = {")
    for start in range(0, len(folds), 10):
        out.append("    " + ", ".join("0x%04X" % v for v in folds[start:start + 10]) + ",")
    out.append("};")
    out.append("")
    out.append("}  // namespace Fnt")
    out.append("}  // namespace PDF")
    out.append("}  // namespace qel")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cpp", required=True)
    args = parser.parse_args()
    entries = glyph_list()
    encodings = [("gl_standard_encoding", standard_encoding()),
                 ("gl_win_ansi_encoding", win_ansi_encoding()),
                 ("gl_mac_roman_encoding", mac_roman_encoding()),
                 ("gl_mac_expert_encoding", mac_expert_encoding())]
    text = write_cpp(encodings, entries, zapf_dingbats_list(), fold_table(entries))
    with open(args.cpp, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
