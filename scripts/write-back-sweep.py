#!/usr/bin/env python3
"""Writes a page of every PDF of a folder back through the text-editing engine, without an edit
or with every word typed again, and checks that it reads as before.

    write-back-sweep.py ENGINE_WRITE_BACK DIR [--page N] [--out DIR] [--timeout S] [--retype]

ENGINE_WRITE_BACK is the program bench/UneditedWriteBack.cpp (built with -DSHEAFMILL_BENCH=ON).
For each input the page (1 by default) is written back into a copy, which goes through
qpdf --check; pdftotext of the page before and after gives the words, which must be the same
words in the same order, and pdftotext -bbox the boxes of the words, whose largest move is
shown. With --retype every word of the page is deleted and typed again before the write-back
(the program's --retype): the words must come back the same, each where it was but for the kerns
inside the words before it on its line, which typed text does not have. The page's
content size before and after is shown beside them. Encrypted inputs take their password from a
file PASSWORDS beside them (lines "name.pdf password").

Prints one line per file and the counts: files, pages with text, pages whose words differ. A
file whose page the library does not find is skipped.
Exits 1 when a page's words differ or a program failed. This is a check by hand on real files:
the tests do not need it. Needs qpdf and poppler-utils.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sweep_support import folder_passwords, qpdf_password  # noqa: E402

WORD = re.compile(r'<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" '
                  r'yMax="([-0-9.]+)">([^<]*)</word>')


def run(command, timeout):
    return subprocess.run(command, capture_output=True, timeout=timeout)


def boxes(path, page, password, timeout):
    """The words of the page with their boxes, in pdftotext's reading order."""
    command = ['pdftotext', '-bbox', '-f', str(page), '-l', str(page)]
    if password:
        command += ['-upw', password]
    result = run(command + [path, '-'], timeout)
    if result.returncode != 0:
        return None
    text = result.stdout.decode('utf-8', 'replace')
    return [(m.group(5), tuple(float(m.group(i)) for i in range(1, 5)))
            for m in WORD.finditer(text)]


def content_size(path, page, password, timeout):
    """The bytes of the page's content streams once decoded, or None."""
    prefix = ['qpdf'] + qpdf_password(password)
    result = run(prefix + ['--json', '--json-key=pages', path], timeout)
    if result.returncode not in (0, 3):
        return None
    pages = json.loads(result.stdout).get('pages', [])
    if page > len(pages):
        return None
    total = 0
    for reference in pages[page - 1].get('contents', []):
        number = reference.split()[0]
        stream = run(prefix + ['--show-object=' + number, '--filtered-stream-data', path],
                     timeout)
        total += len(stream.stdout)
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('tool')
    parser.add_argument('folder')
    parser.add_argument('--page', type=int, default=1)
    parser.add_argument('--out', help='keeps the written files in this folder')
    parser.add_argument('--timeout', type=float, default=120)
    parser.add_argument('--retype', action='store_true',
                        help='deletes and types again every word before the write-back')
    args = parser.parse_args()
    out = args.out or tempfile.mkdtemp(prefix='write-back-sweep-')
    os.makedirs(out, exist_ok=True)
    secrets = folder_passwords(args.folder)
    files = text_pages = differ = failed = 0
    for name in sorted(os.listdir(args.folder)):
        if not name.lower().endswith('.pdf'):
            continue
        files += 1
        source = os.path.join(args.folder, name)
        target = os.path.join(out, name)
        password = secrets.get(name)
        command = ([args.tool] + (['--retype'] if args.retype else []) +
                   [source, target, str(args.page)] + ([password] if password else []))
        try:
            written = run(command, args.timeout)
        except subprocess.TimeoutExpired:
            print(f'{name}: timed out')
            failed += 1
            continue
        before = boxes(source, args.page, password, args.timeout)
        if written.returncode == 3:
            print(f'{name}: no page {args.page} (skipped)')
            continue
        if written.returncode != 0:
            message = written.stderr.decode('utf-8', 'replace').strip().splitlines()
            print(f'{name}: write-back failed ({written.returncode}): '
                  f'{message[-1] if message else ""}')
            failed += 1
            if before:
                text_pages += 1
                differ += 1
            continue
        check = run(['qpdf', '--check'] + qpdf_password(password) + [target], args.timeout)
        after = boxes(target, args.page, password, args.timeout)
        if before is None or after is None:
            print(f'{name}: pdftotext cannot read it')
            failed += 1
            continue
        words_before = [w for w, _ in before]
        words_after = [w for w, _ in after]
        if words_before:
            text_pages += 1
        same = words_before == words_after
        if not same:
            differ += 1
        shift = max((max(abs(a - b) for a, b in zip(x, y))
                     for (_, x), (_, y) in zip(before, after)), default=0.0) if same else None
        sizes = (content_size(source, args.page, password, args.timeout),
                 content_size(target, args.page, password, args.timeout))
        line = (f'{name}: {len(words_before)} words -> {len(words_after)}, '
                f'{"same" if same else "DIFFER"}')
        if shift is not None:
            line += f', largest move {shift:.2f} pt'
        line += f', content {sizes[0]} -> {sizes[1]} bytes'
        if check.returncode not in (0, 3):
            line += ', qpdf --check FAILS'
            failed += 1
        print(line)
        if not same:
            first = next((i for i, (a, b) in enumerate(zip(words_before, words_after)) if a != b),
                         min(len(words_before), len(words_after)))
            print(f'    first difference at word {first}: '
                  f'{words_before[first:first + 6]} -> {words_after[first:first + 6]}')
    print(f'files {files}, text pages {text_pages}, pages that differ {differ}, '
          f'failures {failed}')
    return 1 if differ or failed else 0


if __name__ == '__main__':
    sys.exit(main())
