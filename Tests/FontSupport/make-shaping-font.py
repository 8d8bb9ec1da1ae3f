"""Writes a tiny TrueType font with OpenType layout for the shaping tests: glyphs for f, i, a,
U+00A0 and U+00E1 (a with acute), a ligature of f and i (liga), U+00E1 split into a and a
combining acute (ccmp) that sits on the a as a mark (mark), and kerning of a before f (kern).
Glyphs are 600 units wide, marks 0.

usage: make-shaping-font.py OUTPUT.ttf
"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
markClass acutecomb <anchor 300 700> @TOP;
feature liga { sub f i by f_i; } liga;
feature ccmp { sub aacute by a acutecomb; } ccmp;
feature mark { pos base a <anchor 300 700> mark @TOP; } mark;
feature kern { pos a f -100; } kern;
table GDEF {
    GlyphClassDef [a f i f_i nbsp], , [acutecomb], ;
} GDEF;
"""


def square():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 700))
    pen.lineTo((500, 700))
    pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()


def main():
    glyphs = [".notdef", "f", "i", "a", "f_i", "acutecomb", "aacute", "nbsp"]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(glyphs)
    builder.setupCharacterMap({0x66: "f", 0x69: "i", 0x61: "a", 0xE1: "aacute", 0x301: "acutecomb",
                               0xA0: "nbsp"})
    builder.setupGlyf({name: square() for name in glyphs})
    builder.setupHorizontalMetrics(
        {name: (0 if name == "acutecomb" else 600, 100) for name in glyphs})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Shaping Test", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost(keepGlyphNames=False)
    addOpenTypeFeaturesFromString(builder.font, FEATURES)
    builder.save(sys.argv[1])


if __name__ == "__main__":
    main()
