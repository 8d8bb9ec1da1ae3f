"""Writes a tiny TrueType font for the simple-font tests, 1000 units per em, with the glyphs
.notdef, "A" (a quadratic contour), "ornament", "square" (100 0 to 900 800) and "ring" (a contour
of quadratic curves), and glyph names in its 'post' table.

--cmaps lists its character maps:
  symbol   a (3,0) map of U+F020..U+F0FF: U+F041 is "A", every other code "square";
  unicode  a (3,1) map: U+0041 "A", U+0042 "square";
  mac      a (1,0) map: 0x41 "ornament", 0x42 "square".

--ps-name gives it a PostScript name (it has none otherwise).

usage: make-simple-truetype.py OUTPUT.ttf [--cmaps symbol|unicode,mac|...] [--ps-name NAME]
"""
import argparse

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable


def polygon(points):
    pen = TTGlyphPen(None)
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()
    return pen.glyph()


def quadratic():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.qCurveTo((500, 800), (900, 0))
    pen.lineTo((500, 100))
    pen.closePath()
    return pen.glyph()


def ring():
    pen = TTGlyphPen(None)
    pen.moveTo((500, 0))
    pen.qCurveTo((1000, 0), (1000, 500))
    pen.qCurveTo((1000, 1000), (500, 1000))
    pen.qCurveTo((0, 1000), (0, 500))
    pen.qCurveTo((0, 0), (500, 0))
    pen.closePath()
    return pen.glyph()


def subtable(platform, encoding, mapping):
    table = CmapSubtable.newSubtable(4)
    table.platformID = platform
    table.platEncID = encoding
    table.language = 0
    table.cmap = mapping
    return table


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--cmaps", default="unicode")
    parser.add_argument("--ps-name")
    args = parser.parse_args()
    order = [".notdef", "A", "ornament", "square", "ring"]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x41: "A"})
    builder.setupGlyf({".notdef": polygon([(0, 0), (0, 500), (400, 500), (400, 0)]),
                       "A": quadratic(), "ornament": polygon([(0, 0), (300, 600), (600, 0)]),
                       "square": polygon([(100, 0), (100, 800), (900, 800), (900, 0)]),
                       "ring": ring()})
    builder.setupHorizontalMetrics({".notdef": (500, 0), "A": (600, 100), "ornament": (650, 0),
                                    "square": (1000, 100), "ring": (1000, 0)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    names = {"familyName": "SimpleTest", "styleName": "Regular"}
    if args.ps_name:
        names["psName"] = args.ps_name
    builder.setupNameTable(names)
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost(keepGlyphNames=True)
    tables = []
    for kind in args.cmaps.split(","):
        if kind == "symbol":
            mapping = {code: "square" for code in range(0xF020, 0xF100)}
            mapping[0xF041] = "A"
            tables.append(subtable(3, 0, mapping))
        elif kind == "unicode":
            tables.append(subtable(3, 1, {0x41: "A", 0x42: "square"}))
        elif kind == "mac":
            tables.append(subtable(1, 0, {0x41: "ornament", 0x42: "square"}))
        else:
            raise SystemExit("unknown character map: " + kind)
    builder.font["cmap"].tables = tables
    builder.save(args.output)


if __name__ == "__main__":
    main()
