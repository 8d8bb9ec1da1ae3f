"""Writes a tiny OpenType font with CFF outlines and no 'cmap' table: one glyph "A", a triangle.
With --curves the font keeps its 'cmap' and adds "O", a ring of cubic curves.

usage: make-cff-opentype.py [--curves] OUTPUT.otf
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


def ring(width):
    pen = T2CharStringPen(width, None)
    for (x, y, r) in ((350, 350, 300), (350, 350, 200)):
        k = r * 0.5523
        pen.moveTo((x + r, y))
        pen.curveTo((x + r, y + k), (x + k, y + r), (x, y + r))
        pen.curveTo((x - k, y + r), (x - r, y + k), (x - r, y))
        pen.curveTo((x - r, y - k), (x - k, y - r), (x, y - r))
        pen.curveTo((x + k, y - r), (x + r, y - k), (x + r, y))
        pen.closePath()
    return pen.getCharString()


def main():
    curves = sys.argv[1] == "--curves"
    family = "CffCurves" if curves else "CffNoCmap"
    glyphs = {".notdef": charstring(500, []),
              "A": charstring(600, [(0, 0), (500, 0), (250, 700)])}
    metrics = {".notdef": (500, 0), "A": (600, 0)}
    cmap = {0x41: "A"}
    if curves:
        glyphs["O"] = ring(700)
        metrics["O"] = (700, 50)
        cmap[0x4F] = "O"
    builder = FontBuilder(1000, isTTF=False)
    builder.setupGlyphOrder(list(glyphs))
    builder.setupCharacterMap(cmap)
    builder.setupCFF(family + "-Regular", {"FullName": family + " Regular"}, glyphs, {})
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    if not curves:
        del builder.font["cmap"]
    builder.save(sys.argv[-1])


if __name__ == "__main__":
    main()
