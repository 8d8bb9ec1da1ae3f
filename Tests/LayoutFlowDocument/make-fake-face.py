"""Writes the fake face of the layout tests: a TrueType font of 1000 units per em whose glyphs
(printable ASCII, U+00A0 and U+2002 to U+200B) all advance 500 units, with ascent 800 and
descent 200 in every metrics table, so that line heights and run widths are easy to compute.
With --middle-dot the face, named Dot Face, also has U+00B7, the glyph of visible spaces.

usage: make-fake-face.py OUTPUT.ttf [--middle-dot]
"""
import sys

from fake_font import box, save_font


def main():
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in ([], ["--middle-dot"]):
        sys.exit(__doc__)
    code_points = list(range(0x20, 0x7F)) + [0xA0] + list(range(0x2002, 0x200C))
    family = "Fake Face"
    if sys.argv[2:] == ["--middle-dot"]:
        code_points.append(0xB7)
        family = "Dot Face"
    names = ["u%04X" % c for c in code_points]
    save_font(sys.argv[1], 1000, names, dict(zip(code_points, names)), box(50, 450), (500, 50),
              (800, -200, 0), family, sTypoAscender=800, sTypoDescender=-200,
              sTypoLineGap=0, usWinAscent=800, usWinDescent=200, achVendID="NONE")


if __name__ == "__main__":
    main()
