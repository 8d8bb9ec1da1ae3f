#!/usr/bin/env python3
"""Writes FontSupport/Private/SingleByteCodeData.h: the 8-bit code tables of the symbol fonts and
of the code pages, as (Unicode, code) entries per table.

The first entry of a code gives its character, later entries of the same code only add
characters that map back to it.

Sources:
- Wingdings (1, 2, 3) and Webdings: the published mapping of these fonts to Unicode as the npm
  package dingbat-to-unicode 1.0.2 holds it (its dist/dingbats.js); get it with
  `npm pack dingbat-to-unicode@1.0.2` and pass the unpacked folder as the first argument.
  Two codes of Wingdings whose published character lies outside the 16-bit range keep their
  long-standing 16-bit character (BMP_ALTERNATES) as the code's character; the published one
  follows it and maps back.
- Symbol: the encoded glyphs of the URW Standard Symbols AFM (fonts-urw-base35), each with the
  published character (as for the dingbat fonts) or else the character of its glyph name in
  fontTools' Adobe glyph list, then the glyph list's character when it differs, then the
  private-use form U+F000 + code; the space also takes U+00A0.
- Adobe standard encoding: fontTools' StandardEncoding, glyph names through the glyph list, and
  the ligatures fi and fl, which that list leaves out, as U+FB01 and U+FB02.
- Code pages 874, 1250 to 1258, IBM 850 and Mac OS Roman: Python's codecs. A code the codec
  leaves undefined maps to the code point of the same value, except in code page 874, whose
  undefined codes 0xDB to 0xDE and 0xFC to 0xFF lie at U+F8C1 to U+F8C8 as Windows places them.
  Code page 1252 also maps back every other character of the 16-bit range whose compatibility
  decomposition is one of its characters followed only by combining marks.

Needs Debian's python3-fonttools and fonts-urw-base35 (scripts/install-deps.sh). The generated
header is committed, formatted with the repository's clang-format; the build does not run this
script.
"""
import codecs
import os
import re
import subprocess
import sys
import unicodedata

from fontTools import agl
from fontTools.encodings.StandardEncoding import StandardEncoding

SYMBOL_AFM = "/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.afm"

# Table ids and names; the ids not listed are "Invalid" slots without entries.
WINGDINGS3, WEBDINGS, SYMBOL, WINGDINGS1, WINGDINGS2 = 1, 2, 13, 14, 15
IBM850, CP874, CP1250, MACINTOSH, ADOBE_STANDARD = 16, 17, 18, 27, 28
SLOT_COUNT = 29

DINGBAT_FONTS = {
    WINGDINGS3: ("Wingdings3", "WINGDINGS 3"),
    WEBDINGS: ("Webdings", "WEBDINGS"),
    WINGDINGS1: ("Wingdings1", "WINGDINGS"),
    WINGDINGS2: ("Wingdings2", "WINGDINGS 2"),
}
BMP_ALTERNATES = {
    WINGDINGS1: {0x21: 0x270F, 0x28: 0x260E},
}
# The ligatures of the Adobe standard encoding, which fontTools' glyph list (the one for new
# fonts) leaves out; the Adobe glyph list gives them these characters.
LIGATURES = {"fi": 0xFB01, "fl": 0xFB02}
CP874_PRIVATE_USE = {0xDB: 0xF8C1, 0xDC: 0xF8C2, 0xDD: 0xF8C3, 0xDE: 0xF8C4,
                     0xFC: 0xF8C5, 0xFD: 0xF8C6, 0xFE: 0xF8C7, 0xFF: 0xF8C8}


def read_dingbats(package):
    """The published mapping per font name: {name: {code: code point}}."""
    with open(os.path.join(package, "dist", "dingbats.js"), encoding="utf-8") as source:
        text = source.read()
    fonts = {}
    for name, body in re.findall(r'"([A-Z0-9 ]+)":\s*\{([^}]*)\}', text):
        fonts[name] = {int(code): int(value)
                       for code, value in re.findall(r"(\d+):\s*(\d+)", body)}
    return fonts


def dingbat_entries(table_id, mapping):
    entries = []
    alternates = BMP_ALTERNATES.get(table_id, {})
    for code in range(256):
        if code in alternates:
            entries.append((alternates[code], code))
        unicode = mapping.get(code)
        if unicode is not None:
            entries.append((unicode, code))
    return entries


def symbol_entries(published):
    entries = []
    with open(SYMBOL_AFM, encoding="latin-1") as afm:
        for line in afm:
            match = re.match(r"C (-?\d+) ;.*? N (\S+) ;", line)
            if not match or int(match.group(1)) < 0:
                continue
            code, glyph = int(match.group(1)), match.group(2)
            listed = agl.AGL2UV.get(glyph)
            characters = [published.get(code, listed), listed, 0xF000 + code]
            if code == 0x20:
                characters.insert(1, 0x00A0)
            seen = []
            for character in characters:
                if character is not None and character not in seen:
                    seen.append(character)
            entries.extend((character, code) for character in seen)
    return entries


def adobe_standard_entries():
    entries = []
    for code, glyph in enumerate(StandardEncoding):
        character = agl.AGL2UV.get(glyph, LIGATURES.get(glyph))
        if glyph != ".notdef" and character is not None:
            entries.append((character, code))
    return entries


def code_page_entries(codec, private_use=None):
    entries = []
    for code in range(256):
        try:
            character = ord(bytes([code]).decode(codec))
        except UnicodeDecodeError:
            character = (private_use or {}).get(code, code)
        entries.append((character, code))
    return entries


def best_fit_entries(entries):
    """Characters outside the table whose compatibility decomposition is a character of it
    followed only by combining marks, each mapped to that character's code."""
    code_of = {}
    for character, code in entries:
        code_of.setdefault(character, code)
    extra = []
    for character in range(0x80, 0x10000):
        if character in code_of or 0xD800 <= character <= 0xDFFF:
            continue
        decomposed = unicodedata.normalize("NFKD", chr(character))
        base = ord(decomposed[0])
        if base == character or base not in code_of:
            continue
        if all(unicodedata.combining(mark) for mark in decomposed[1:]):
            extra.append((character, code_of[base]))
    return extra


def build_tables(package):
    dingbats = read_dingbats(package)
    tables = {}
    for table_id, (name, key) in DINGBAT_FONTS.items():
        tables[table_id] = (name, dingbat_entries(table_id, dingbats[key]))
    tables[SYMBOL] = ("Symbol", symbol_entries(dingbats["SYMBOL"]))
    tables[IBM850] = ("IBM850", code_page_entries("cp850"))
    tables[CP874] = ("874", code_page_entries("cp874", CP874_PRIVATE_USE))
    for offset in range(9):
        page = 1250 + offset
        entries = code_page_entries("cp%d" % page)
        if page == 1252:
            entries += best_fit_entries(entries)
        tables[CP1250 + offset] = (str(page), entries)
    tables[MACINTOSH] = ("Macintosh", code_page_entries("mac_roman"))
    tables[ADOBE_STANDARD] = ("AdobeStandard", adobe_standard_entries())
    return tables


def write_header(path, tables):
    with open(path, "w", encoding="utf-8") as out:
        out.write("// Generated by scripts/generate-code-tables.py; do not edit.\n")
        out.write("// The built-in 8-bit code tables: (Unicode, code) entries in table order,\n")
        out.write("// the first entry of a code giving its character.\n")
        out.write("#pragma once\n\n#include <cstdint>\n\n")
        out.write("namespace qel {\nnamespace FontSupport {\nnamespace SingleByteCodeData {\n\n")
        out.write("struct Entry {\n    std::uint32_t unicode;\n    std::uint8_t code;\n};\n\n")
        out.write("struct Slot {\n    const char* name;\n    std::uint32_t count;\n")
        out.write("    const Entry* entries;\n};\n\n")
        for table_id in sorted(tables):
            name, entries = tables[table_id]
            out.write("// %s: %d entries.\n" % (name, len(entries)))
            out.write("constexpr Entry kTable%d[%d] = {\n" % (table_id, len(entries)))
            items = ["{0x%04X, 0x%02X}," % entry for entry in entries]
            for i in range(0, len(items), 6):
                out.write("    " + " ".join(items[i:i + 6]) + "\n")
            out.write("};\n\n")
        out.write("constexpr std::uint32_t kSlotCount = %d;\n" % SLOT_COUNT)
        out.write("constexpr Slot kSlots[kSlotCount] = {\n")
        for table_id in range(SLOT_COUNT):
            if table_id in tables:
                name, entries = tables[table_id]
                out.write('    {"%s", %d, kTable%d},\n' % (name, len(entries), table_id))
            else:
                out.write('    {"Invalid", 0, nullptr},\n')
        out.write("};\n\n")
        out.write("}  // namespace SingleByteCodeData\n}  // namespace FontSupport\n")
        out.write("}  // namespace qel\n")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: generate-code-tables.py DINGBAT_TO_UNICODE_PACKAGE_FOLDER")
    tables = build_tables(sys.argv[1])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = os.path.join(root, "FontSupport", "Private", "SingleByteCodeData.h")
    write_header(path, tables)
    subprocess.run(["clang-format", "-i", path], check=True)


if __name__ == "__main__":
    main()
