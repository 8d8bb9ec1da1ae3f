"""Writes the fake face of the layout tests: a TrueType font of 1000 units per em whose glyphs
(printable ASCII, U+00A0 and U+2002 to U+200B) all advance 500 units, with ascent 800 and
descent 200 in every metrics table, so that line heights and run widths are easy to compute.
With --middle-dot the face, named Dot Face, also has U+00B7, the glyph of visible spaces.

usage: make-fake-face.py OUTPUT.ttf [--middle-dot]
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((450, 700))
    pen.lineTo((450, 0))
    pen.closePath()
    return pen.glyph()


def main():
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in ([], ["--middle-dot"]):
        sys.exit(__doc__)
    code_points = list(range(0x20, 0x7F)) + [0xA0] + list(range(0x2002, 0x200C))
    family = "Fake Face"
    if sys.argv[2:] == ["--middle-dot"]:
        code_points.append(0xB7)
        family = "Dot Face"
    glyphs = [".notdef"] + ["u%04X" % c for c in code_points]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(glyphs)
    builder.setupCharacterMap({c: "u%04X" % c for c in code_points})
    builder.setupGlyf({name: box() for name in glyphs})
    builder.setupHorizontalMetrics({name: (500, 50) for name in glyphs})
    builder.setupHorizontalHeader(ascent=800, descent=-200, lineGap=0)
    builder.setupNameTable({"familyName": family, "styleName": "Regular",
                            "psName": family.replace(" ", "") + "-Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, sTypoLineGap=0,
                     usWinAscent=800, usWinDescent=200, achVendID="NONE")
    builder.setupPost(keepGlyphNames=False)
    builder.save(sys.argv[1])


if __name__ == "__main__":
    main()
