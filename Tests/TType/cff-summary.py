"""Prints what fontTools reads from a CFF program: ROS, CIDCount, charset, FDSelect, FontBBox,
the custom strings and each glyph's charstring width and path bounds."""
import sys

from fontTools.cffLib import CFFFontSet
from fontTools.pens.boundsPen import BoundsPen

import io

with open(sys.argv[1], "rb") as f:
    data = io.BytesIO(f.read())
cff = CFFFontSet()
cff.decompile(data, None)
top = cff.topDictIndex[0]
print("name", cff.fontNames[0])
print("ros", "-".join(str(v) for v in top.ROS))
print("cidcount", top.CIDCount)
print("charset", " ".join(top.charset))
print("fdselect", " ".join(str(v) for v in top.FDSelect.gidArray))
print("bbox", " ".join("%g" % v for v in top.FontBBox))
print("strings", " ".join(cff.strings.strings))
print("fontname", top.FDArray[0].FontName)
glyphs = top.CharStrings
for name in top.charset:
    charstring = glyphs[name]
    pen = BoundsPen(None)
    charstring.draw(pen)
    print("glyph", name, charstring.width if hasattr(charstring, "width") else "-", pen.bounds)
