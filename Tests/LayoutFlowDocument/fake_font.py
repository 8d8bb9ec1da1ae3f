"""The part the layout tests' font scripts share: a TrueType font of rectangular glyphs, every
glyph with the same advance, from fontTools (Debian's python3-fonttools). Scripts that import it
run with python3 -B, so that no bytecode is written beside it.
"""
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box(left, right):
    """A glyph outline: the rectangle from left to right, from the baseline to 700 units."""
    pen = TTGlyphPen(None)
    pen.moveTo((left, 0))
    pen.lineTo((left, 700))
    pen.lineTo((right, 700))
    pen.lineTo((right, 0))
    pen.closePath()
    return pen.glyph()


def save_font(path, upem, names, characters, glyph, metrics, hhea, family, **os2):
    """Writes the font: ".notdef" then a glyph of each of `names`, all of them `glyph` with the
    horizontal `metrics` (advance, left side bearing); `characters` maps code points to glyph
    names, `hhea` is the horizontal header's (ascent, descent, line gap), the name table holds
    the family's regular style, and `os2` are the OS/2 table's values."""
    glyphs = [".notdef"] + names
    builder = FontBuilder(upem, isTTF=True)
    builder.setupGlyphOrder(glyphs)
    builder.setupCharacterMap(characters)
    builder.setupGlyf({name: glyph for name in glyphs})
    builder.setupHorizontalMetrics({name: metrics for name in glyphs})
    ascent, descent, gap = hhea
    builder.setupHorizontalHeader(ascent=ascent, descent=descent, lineGap=gap)
    builder.setupNameTable({"familyName": family, "styleName": "Regular",
                            "psName": family.replace(" ", "") + "-Regular"})
    builder.setupOS2(**os2)
    builder.setupPost(keepGlyphNames=False)
    builder.save(path)
