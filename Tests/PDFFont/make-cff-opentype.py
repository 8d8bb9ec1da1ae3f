"""Writes a tiny OpenType font with CFF outlines and no 'cmap' table: one glyph "A", a triangle.

usage: make-cff-opentype.py OUTPUT.otf
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen


def charstring(width, points):
    pen = T2CharStringPen(width, None)
    if points:
        pen.moveTo(points[0])
        for point in points[1:]:
            pen.lineTo(point)
        pen.closePath()
    return pen.getCharString()


def main():
    builder = FontBuilder(1000, isTTF=False)
    builder.setupGlyphOrder([".notdef", "A"])
    builder.setupCharacterMap({0x41: "A"})
    builder.setupCFF("CffNoCmap-Regular", {"FullName": "CffNoCmap Regular"},
                     {".notdef": charstring(500, []),
                      "A": charstring(600, [(0, 0), (500, 0), (250, 700)])}, {})
    builder.setupHorizontalMetrics({".notdef": (500, 0), "A": (600, 0)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "CffNoCmap", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    del builder.font["cmap"]
    builder.save(sys.argv[1])


if __name__ == "__main__":
    main()
