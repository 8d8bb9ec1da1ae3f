#!/usr/bin/env python3
"""Writes the HTML document of the layout benchmark to standard output: 60 sections of a
heading, subheadings, paragraphs and bulleted and numbered lists, and one table, of about
75,000 words in all. The text is made of a fixed vocabulary by a seeded generator, so that
every run lays out the same file.

    bench/make-layout-html.py [WORDS] > layout.html
"""
import random
import sys

VOCABULARY = (
    "the of and to in is that for it as was with be by on not he this are or his from at which "
    "but have an they you were her she there been one all we their has would when if so no will "
    "more can its about into them only other new some could time these two may then first any "
    "like now such our over even most made after also did many before must through back years "
    "where much your way well down should because each just those people how too little state "
    "good very make world still own see men work long get here between both life being under "
    "never day same another know while last might great old year off come since against go came "
    "right used take three layout document paragraph heading section margin column table river "
    "mountain harbour lantern quietly measured gathering northern ordinary remarkable thousand"
).split()


def sentence(rng, words):
    text = " ".join(rng.choice(VOCABULARY) for _ in range(words))
    return text[0].upper() + text[1:] + "."


def paragraph(rng, words):
    parts = []
    while words > 0:
        n = min(words, rng.randint(8, 18))
        parts.append(sentence(rng, n))
        words -= n
    return " ".join(parts)


def main():
    total = int(sys.argv[1]) if len(sys.argv) > 1 else 75000
    sections = 60
    per_section = total // sections
    rng = random.Random(20261229)
    out = ['<!DOCTYPE html>\n<html><head><meta charset="utf-8"/><title>Layout benchmark</title>'
           "</head><body>"]
    for s in range(1, sections + 1):
        # The heading words count towards the section's share.
        out.append(f"<h1>Section {s}: {sentence(rng, 4)}</h1>")
        left = per_section - 6
        sub = 0
        while left > 0:
            if sub % 3 == 0:
                out.append(f"<h2>Part {s}.{sub // 3 + 1} {sentence(rng, 3)}</h2>")
                left -= 5
            words = min(left, rng.randint(60, 110))
            out.append(f"<p>{paragraph(rng, words)}</p>")
            left -= words
            if sub % 4 == 1 and left > 60:
                tag = "ol" if sub % 8 == 1 else "ul"
                items = [f"<li>{sentence(rng, 10)}</li>" for _ in range(6)]
                out.append(f"<{tag}>{''.join(items)}</{tag}>")
                left -= 60
            if s == 30 and sub == 2:
                rows = ["<tr><th>Item</th><th>Count</th><th>Remark</th></tr>"]
                for r in range(1, 13):
                    rows.append(f"<tr><td>row {r}</td><td>{r * 17}</td>"
                                f"<td>{sentence(rng, 5)}</td></tr>")
                out.append(f"<table border=\"1\">{''.join(rows)}</table>")
                left -= 12 * 8 + 3
            sub += 1
    out.append("</body></html>")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
