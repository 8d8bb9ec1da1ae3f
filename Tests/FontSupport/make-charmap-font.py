"""Writes a tiny TrueType font whose cmap holds one subtable per PLATFORM/ENCODING argument, in
the order given, each mapping the letter A (at U+F041 in a 3/0 symbol map).

usage: make-charmap-font.py OUTPUT.ttf [PLATFORM/ENCODING ...]
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable


def square():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 700))
    pen.lineTo((500, 700))
    pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()


def subtable(platform, encoding):
    if platform == 3 and encoding == 10:
        table = CmapSubtable.newSubtable(12)
    elif platform == 1:
        table = CmapSubtable.newSubtable(6)
    else:
        table = CmapSubtable.newSubtable(4)
    table.platformID, table.platEncID, table.language = platform, encoding, 0
    table.cmap = {0xF041 if (platform, encoding) == (3, 0) else 0x41: "A"}
    return table


def main():
    output, maps = sys.argv[1], [tuple(int(n) for n in arg.split("/")) for arg in sys.argv[2:]]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder([".notdef", "A"])
    builder.setupCharacterMap({0x41: "A"})
    builder.setupGlyf({".notdef": square(), "A": square()})
    builder.setupHorizontalMetrics({".notdef": (600, 100), "A": (600, 100)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Charmap Test", "styleName": "Regular"})
    builder.setupOS2()
    # Without glyph names, so that FreeType makes up no Unicode map of its own.
    builder.setupPost(keepGlyphNames=False)
    cmap = newTable("cmap")
    cmap.tableVersion = 0
    cmap.tables = [subtable(platform, encoding) for platform, encoding in maps]
    builder.font["cmap"] = cmap
    builder.save(output)


if __name__ == "__main__":
    main()
