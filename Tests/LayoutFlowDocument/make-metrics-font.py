"""Writes a tiny TrueType font with chosen vertical metrics for the face metrics tests: the OS/2
typo and win values, its USE_TYPO_METRICS bit, the CJK code pages, the script sizes and offsets,
and the horizontal header's ascender, descender and line gap. The letters of --text get square
glyphs.

usage: make-metrics-font.py OUTPUT.ttf [--family F] [--upem N] [--typo A,D,G] [--win A,D]
           [--use-typo] [--cjk] [--sup SIZE,OFFSET] [--sub SIZE,OFFSET] [--hhea A,D,G]
           [--text TEXT]
"""
import argparse

from fake_font import box, save_font


def numbers(text):
    return [int(v) for v in text.split(",")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--family", default="Metrics Face")
    parser.add_argument("--upem", type=int, default=1000)
    parser.add_argument("--typo", default="800,-200,0")
    parser.add_argument("--win", default="900,300")
    parser.add_argument("--use-typo", action="store_true")
    parser.add_argument("--cjk", action="store_true")
    parser.add_argument("--sup", default="650,450")
    parser.add_argument("--sub", default="650,140")
    parser.add_argument("--hhea", default="800,-200,0")
    parser.add_argument("--text", default="AB")
    args = parser.parse_args()

    typo_ascent, typo_descent, typo_gap = numbers(args.typo)
    win_ascent, win_descent = numbers(args.win)
    sup_size, sup_offset = numbers(args.sup)
    sub_size, sub_offset = numbers(args.sub)
    save_font(
        args.output, args.upem, ["g%d" % i for i in range(len(args.text))],
        {ord(c): "g%d" % i for i, c in enumerate(args.text)}, box(100, 500), (600, 100),
        numbers(args.hhea), args.family,
        sTypoAscender=typo_ascent, sTypoDescender=typo_descent, sTypoLineGap=typo_gap,
        usWinAscent=win_ascent, usWinDescent=win_descent,
        fsSelection=0x40 | (0x80 if args.use_typo else 0),
        ySuperscriptYSize=sup_size, ySuperscriptYOffset=sup_offset,
        ySubscriptYSize=sub_size, ySubscriptYOffset=sub_offset,
        ulCodePageRange1=(1 << 17) if args.cjk else 1, version=4)


if __name__ == "__main__":
    main()
