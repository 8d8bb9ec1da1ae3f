#!/usr/bin/env python3
"""Writes Morvat/global/builtinHyphenation.cpp, the built-in UK English hyphenation dictionary of the
text-editing engine, from hyph-en-gb.tex of Debian's texlive-lang-english, and
Layout/FlowDocument/Text/hyph-de-1996.tex, the German patterns that the build packs into the layout
engine's resource pack as the chunk "de", from Debian's texlive-lang-german.

Each package (architecture all; about 180 MB and 21 MB) is fetched with `apt-get download` into a
temporary folder and the one file is taken out of it with `dpkg-deb`; nothing is installed. The
English text is stored unchanged, byte for byte, as one NUL-terminated string constant; the German
file is stored unchanged after a TeX comment that names its origin (its licence is in its header).

Run from anywhere: python3 scripts/unpack-hyphenation-dictionary.py [--deb FILE] [--german-deb FILE]
"""
import argparse
import pathlib
import subprocess
import tempfile

PACKAGE = "texlive-lang-english"
MEMBER = "./usr/share/texlive/texmf-dist/tex/generic/hyph-utf8/patterns/tex/hyph-en-gb.tex"
ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "Morvat/global/builtinHyphenation.cpp"
GERMAN_PACKAGE = "texlive-lang-german"
GERMAN_MEMBER = "./usr/share/texlive/texmf-dist/tex/generic/hyph-utf8/patterns/tex/hyph-de-1996.tex"
GERMAN_OUTPUT = ROOT / "Layout/FlowDocument/Text/hyph-de-1996.tex"


def fetch_deb(folder, package):
    subprocess.run(["apt-get", "download", package], cwd=folder, check=True)
    debs = sorted(pathlib.Path(folder).glob(package + "_*.deb"))
    if len(debs) != 1:
        raise SystemExit("apt-get download left no single package file")
    return debs[0]


def extract(deb, member):
    tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", str(deb)], check=True,
                         stdout=subprocess.PIPE).stdout
    return subprocess.run(["tar", "-xOf", "-", member], input=tar, check=True,
                          stdout=subprocess.PIPE).stdout


def write_german(text, version):
    header = (f"% Origin: Debian's package {GERMAN_PACKAGE} {version}, file\n"
              f"% {GERMAN_MEMBER[2:]}, unchanged below this comment.\n"
              "% Written by scripts/unpack-hyphenation-dictionary.py; do not edit.\n")
    GERMAN_OUTPUT.write_bytes(header.encode("ascii") + text)


def package_version(deb):
    return subprocess.run(["dpkg-deb", "--field", str(deb), "Version"], check=True,
                          stdout=subprocess.PIPE, text=True).stdout.strip()


def c_literal(line):
    out = []
    for byte in line:
        if byte == 0x5C:
            out.append("\\\\")
        elif byte == 0x22:
            out.append('\\"')
        elif byte == 0x0A:
            out.append("\\n")
        elif 0x20 <= byte < 0x7F:
            out.append(chr(byte))
        else:
            out.append("\\%03o" % byte)
    text = "".join(out)
    # A "??" would start a trigraph in older dialects; keep the pair apart.
    return '"' + text.replace("??", '?""?') + '"'


def write_source(text, version):
    if b"\0" in text:
        raise SystemExit("the dictionary holds a zero byte")
    lines = text.splitlines(keepends=True)
    body = "\n".join("    " + c_literal(line) for line in lines)
    OUTPUT.write_text(f"""\
// The built-in UK English hyphenation dictionary of the text-editing engine: hyph-en-gb.tex of the
// hyph-utf8 collection (formerly ukhyphen.tex, by Dominik Wujastyk and Graham Toal), unchanged.
// Origin: Debian's package {PACKAGE} {version}, file
// {MEMBER[1:]}.
// Licence: MIT, as the file's own header states (its text is part of the constant below).
// Written by scripts/unpack-hyphenation-dictionary.py; do not edit.
#include "Morvat/global/Private/builtinHyphenation.h"

namespace qel {{

// clang-format off
const char kBuiltinHyphenationText[] =
{body};
// clang-format on

}}  // namespace qel
""")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb", help="an already downloaded English package file")
    parser.add_argument("--german-deb", help="an already downloaded German package file")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        deb = pathlib.Path(args.deb) if args.deb else fetch_deb(folder, PACKAGE)
        write_source(extract(deb, MEMBER), package_version(deb))
        print(f"wrote {OUTPUT.relative_to(ROOT)}")
        german = (pathlib.Path(args.german_deb) if args.german_deb
                  else fetch_deb(folder, GERMAN_PACKAGE))
        write_german(extract(german, GERMAN_MEMBER), package_version(german))
        print(f"wrote {GERMAN_OUTPUT.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
