"""Prints the glyphs of the CFF font programs (FontFile3) embedded in a PDF file: for each, a line
with the number of glyphs it holds and the number of them that draw an outline, for the layout
tests that check embedded subsets. The streams are found and decoded with qpdf, the programs read
with fontTools.

usage: embedded-glyphs.py FILE.pdf
"""
import io
import json
import subprocess
import sys

from fontTools.cffLib import CFFFontSet
from fontTools.pens.boundsPen import BoundsPen


def font_programs(path):
    """The object numbers of the FontFile3 streams of the file's font descriptors."""
    dump = json.loads(subprocess.run(["qpdf", "--json=2", "--json-key=qpdf", path],
                                     check=True, capture_output=True).stdout)
    numbers = []
    for value in dump["qpdf"][1].values():
        descriptor = value.get("value")
        if isinstance(descriptor, dict) and descriptor.get("/Type") == "/FontDescriptor" and \
                "/FontFile3" in descriptor:
            numbers.append(descriptor["/FontFile3"].split()[0])
    return numbers


def glyph_counts(data):
    """The number of glyphs of a CFF program and of those that draw something."""
    fonts = CFFFontSet()
    fonts.decompile(io.BytesIO(data), None)
    glyphs = fonts[fonts.fontNames[0]].CharStrings
    drawn = 0
    for name in glyphs.keys():
        pen = BoundsPen(None)
        glyphs[name].draw(pen)
        drawn += pen.bounds is not None
    return len(glyphs.keys()), drawn


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for number in font_programs(sys.argv[1]):
        data = subprocess.run(["qpdf", "--show-object=" + number, "--filtered-stream-data",
                               sys.argv[1]], check=True, capture_output=True).stdout
        print("%d %d" % glyph_counts(data))


if __name__ == "__main__":
    main()
