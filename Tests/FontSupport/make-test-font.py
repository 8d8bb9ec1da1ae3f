"""Writes a tiny TrueType font for the face tests. Every glyph is a square; the letters of
--text (default "AB") get glyphs, mapped in a 3/1 map, or in the maps of --cmap.

usage: make-test-font.py OUTPUT.ttf [--family F] [--style S] [--weight W] [--vendor V]
           [--no-psname] [--notice TEXT] [--text TEXT] [--cmap P/E,...] [--instances S,...]

--cmap lists the subtables in order; a 3/0 subtable maps each letter at U+F000 + its code.
--instances makes a variable font (one weight axis) with those named instances.
"""
import argparse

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


def subtable(platform, encoding, letters):
    if platform == 3 and encoding == 10:
        table = CmapSubtable.newSubtable(12)
    elif platform == 1:
        table = CmapSubtable.newSubtable(6)
    else:
        table = CmapSubtable.newSubtable(4)
    table.platformID, table.platEncID, table.language = platform, encoding, 0
    offset = 0xF000 if (platform, encoding) == (3, 0) else 0
    table.cmap = {offset + ord(c): "g%d" % i for i, c in enumerate(letters)}
    return table


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--family", default="Test Face")
    parser.add_argument("--style", default="Regular")
    parser.add_argument("--weight", type=int, default=400)
    parser.add_argument("--vendor", default="NONE")
    parser.add_argument("--no-psname", action="store_true")
    parser.add_argument("--notice", default="")
    parser.add_argument("--text", default="AB")
    parser.add_argument("--cmap", default="3/1")
    parser.add_argument("--instances", default="")
    args = parser.parse_args()

    glyphs = [".notdef"] + ["g%d" % i for i in range(len(args.text))]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(glyphs)
    builder.setupCharacterMap({ord(c): "g%d" % i for i, c in enumerate(args.text)})
    builder.setupGlyf({name: square() for name in glyphs})
    builder.setupHorizontalMetrics({name: (600, 100) for name in glyphs})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    names = {"familyName": args.family, "styleName": args.style}
    if not args.no_psname:
        names["psName"] = args.family.replace(" ", "") + "-" + args.style.replace(" ", "")
    if args.notice:
        names["copyright"] = args.notice
    builder.setupNameTable(names)
    builder.setupOS2(usWeightClass=args.weight, achVendID=args.vendor)
    # Without glyph names, so that FreeType makes up no Unicode map of its own.
    builder.setupPost(keepGlyphNames=False)
    if args.instances:
        builder.setupFvar(
            [("wght", 100, 400, 900, "Weight")],
            [{"stylename": name, "location": {"wght": 400 + 100 * i}}
             for i, name in enumerate(args.instances.split(","))])
        # FreeType reads the instances only with glyph variations present, even none.
        builder.setupGvar({name: [] for name in glyphs})
    cmap = newTable("cmap")
    cmap.tableVersion = 0
    cmap.tables = [subtable(int(p), int(e), args.text)
                   for p, e in (m.split("/") for m in args.cmap.split(","))]
    builder.font["cmap"] = cmap
    builder.save(args.output)


if __name__ == "__main__":
    main()
