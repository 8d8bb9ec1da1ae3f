"""Writes a TrueType collection of tiny faces for the collection tests, each face's family name
telling its place ("Face 0", "Face 1", ...).

usage: make-collection.py OUTPUT.ttc [--faces N] [--otto-first] [--odd-table]
           [--version MAJOR.MINOR]

--otto-first makes the first face a CFF ('OTTO') face; --odd-table gives every TrueType face a
private table 'zzzz' of the five bytes 01 02 03 04 05; --version writes that version into the
header after fontTools has saved the collection (whose offsets stay those of version 1.0).
"""
import argparse
import struct

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, newTable


def draw(pen):
    pen.moveTo((100, 0))
    pen.lineTo((100, 700))
    pen.lineTo((500, 700))
    pen.lineTo((500, 0))
    pen.closePath()


def face(family, cff, odd_table):
    glyphs = [".notdef", "A"]
    builder = FontBuilder(1000, isTTF=not cff)
    builder.setupGlyphOrder(glyphs)
    builder.setupCharacterMap({0x41: "A"})
    if cff:
        charstrings = {}
        for name in glyphs:
            pen = T2CharStringPen(600, None)
            draw(pen)
            charstrings[name] = pen.getCharString()
        builder.setupCFF(family.replace(" ", ""), {"FullName": family}, charstrings, {})
    else:
        pens = {}
        for name in glyphs:
            pen = TTGlyphPen(None)
            draw(pen)
            pens[name] = pen.glyph()
        builder.setupGlyf(pens)
    builder.setupHorizontalMetrics({name: (600, 100) for name in glyphs})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost(keepGlyphNames=False)
    if odd_table and not cff:
        table = newTable("zzzz")
        table.data = bytes([1, 2, 3, 4, 5])
        builder.font["zzzz"] = table
    return builder.font


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--faces", type=int, default=2)
    parser.add_argument("--otto-first", action="store_true")
    parser.add_argument("--odd-table", action="store_true")
    parser.add_argument("--version", default="")
    args = parser.parse_args()

    collection = TTCollection()
    collection.fonts = [face("Face %d" % i, args.otto_first and i == 0, args.odd_table)
                        for i in range(args.faces)]
    collection.save(args.output, shareTables=False)
    if args.version:
        major, minor = (int(n) for n in args.version.split("."))
        with open(args.output, "r+b") as out:
            out.seek(4)
            out.write(struct.pack(">HH", major, minor))


if __name__ == "__main__":
    main()
