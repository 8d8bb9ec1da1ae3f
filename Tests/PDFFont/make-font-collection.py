"""Writes a TrueType collection of the given font files, in the order given, for the tests of
fonts made from a face of a collection.

usage: make-font-collection.py OUTPUT.ttc FONT.ttf [FONT.ttf ...]
"""
import sys

from fontTools.ttLib import TTCollection, TTFont


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    collection = TTCollection()
    collection.fonts = [TTFont(path) for path in sys.argv[2:]]
    collection.save(sys.argv[1])


if __name__ == "__main__":
    main()
