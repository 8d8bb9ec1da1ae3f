#!/usr/bin/env python3
"""Runs every command of sheafmill over a folder of PDFs and checks the outputs independently.

    command-sweep.py SHEAFMILL DIR [--out DIR] [--only NAME,...] [--timeout S]

For each input (copied into the work folder first, and checked to be unchanged at the end):
merges with reversed page lists and --reverse, with itself (each copy's outline leading to its own
pages), a splice with a 4-page partner, splits by bookmarks (depth 1, 2 and 1,2), by size (20 and
200 KB) and by page sets, inserts of the partner before and after and of the input into the
partner, a remove of a range and of every page, information set with non-ASCII texts and printed,
AES-256 and AES-128 encryption (each decrypted again, with non-ASCII passwords, and linearized), a
merge of the partner, an encrypted copy and the input, and an insert in place. Outputs go through
qpdf --check (when the input passes it), pdfinfo, qpdf page counts and pdftotext of every page
against the source page it was copied from. A signal, a time-out, a sanitizer report, an
unexpected exit status or a changed input is a fault. Encrypted inputs take their password from a
file PASSWORDS beside them (lines "name.pdf password").

Needs qpdf, poppler-utils and python3; the partner is made by make-sample-pdf.py. Prints each
fault and exits 1 when there was any. This is a check by hand on real files: the tests do not
need it.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from sweep_support import SweepBase, folder_passwords, qpdf_password, sha256  # noqa: E402
TITLE = 'Größe – 日本語 ☃ "quoted" (paren) \\ back'
AUTHOR = 'Ångström'


class Sweep(SweepBase):
    def check_output(self, name, path, texts, password=None, clean=True):
        """The output holds pages whose texts are `texts` (None: not compared), in order."""
        if not os.path.exists(path):
            self.fault(name, 'no output', path)
            return
        if clean and not self.passes_check(path, password):
            self.fault(name, 'qpdf --check fails', path)
        info = ['pdfinfo'] + (['-upw', password] if password else [])
        if self.run(info + [path])[0] != 0:
            self.fault(name, 'pdfinfo fails', path)
        count = self.pages(path, password)
        if count != len(texts):
            self.fault(name, '%s pages, not %d' % (count, len(texts)), path)
            return
        for k, text in enumerate(texts):
            if text is not None and self.page_text(path, k + 1, password) != text:
                self.fault(name, 'text of page %d differs' % (k + 1), path)
                return

    def outline_pages(self, path):
        """The page of every outline item in outline order, by qpdf (None for an item without)."""
        rc, shown = self.run(['qpdf', '--json', '--json-key=outlines', path])
        found = []

        def walk(items):
            for item in items:
                found.append(item.get('destpageposfrom1'))
                walk(item.get('kids', []))
        if rc == 0:
            walk(json.loads(shown).get('outlines', []))
        return found

    def files_in(self, folder):
        """The split pieces in page order (their names end in _FIRST or _FIRST-LAST)."""
        def first_page(name):
            found = re.search(r'_(\d+)(?:-\d+)?\.pdf$', name)
            return int(found.group(1)) if found else 0
        return [os.path.join(folder, x) for x in sorted(os.listdir(folder), key=first_page)]


def interleave(a, b):
    out = []
    for k in range(max(len(a), len(b))):
        out += a[k:k + 1] + b[k:k + 1]
    return out


def sweep_file(s, name, source, password, partner, partner_texts, work):
    d = os.path.join(work, name + '.d')
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    path = os.path.join(d, 'in.pdf')
    shutil.copyfile(source, path)
    before = sha256(path)
    entry = path + ('|' + password if password else '')
    n = s.pages(path, password)
    print('== %s (%s pages)' % (name, n), flush=True)
    if not n:
        # qpdf cannot read it either: sheafmill need not succeed, but must end cleanly.
        s.sheafmill(name, ['-m', entry, '-o', os.path.join(d, 'm.pdf')], d, expect=None)
        return
    clean = s.passes_check(path, password)
    texts = s.texts(path, n, password)

    def out(*parts):
        return os.path.join(d, *parts)

    def folder(sub):
        os.makedirs(out(sub))
        return out(sub)

    def only_file(sub):
        names = os.listdir(out(sub))
        if len(names) != 1:
            s.fault(name, '%s wrote %s' % (sub, names))
            return None
        return out(sub, names[0])

    s.sheafmill(name, ['-m', entry + ',%d-1' % n, '-o', out('rev.pdf')], d)
    s.check_output(name + ' reversed list', out('rev.pdf'), texts[::-1], clean=clean)
    s.sheafmill(name, ['-m', entry, '--reverse', '-o', out('reverse.pdf')], d)
    s.check_output(name + ' --reverse', out('reverse.pdf'), texts[::-1], clean=clean)
    # The outline of a document merged with itself: the second copy's items lead n pages on.
    s.sheafmill(name, ['-m', entry, entry, '-o', out('twice.pdf')], d)
    s.check_output(name + ' merged with itself', out('twice.pdf'), texts + texts, clean=clean)
    pages = s.outline_pages(out('twice.pdf'))
    half = len(pages) // 2
    if pages[half:] != [p + n if p else p for p in pages[:half]]:
        s.fault(name, 'the outline of the copies leads to %s' % pages)
    s.sheafmill(name, ['-m', '--splice', entry, partner, '-o', out('splice.pdf')], d)
    s.check_output(name + ' splice', out('splice.pdf'), interleave(texts, partner_texts),
                   clean=clean)

    for depth in ('1', '2', '1,2'):
        od = folder('bookmarks' + depth.replace(',', '-'))
        s.sheafmill(name, ['-s', '--bybookmarks', depth, entry, '-o', od], d)
        pieces = s.files_in(od)
        got = sum(s.pages(p) or 0 for p in pieces)
        if got != n:
            s.fault(name, 'split by bookmarks %s: %d pages of %d' % (depth, got, n))
        for p in pieces:
            if clean and not s.passes_check(p):
                s.fault(name, 'split by bookmarks %s: qpdf --check fails' % depth, p)
    for kb in (20, 200):
        od = folder('size%d' % kb)
        s.sheafmill(name, ['-s', '--byfilesize', str(kb), entry, '-o', od], d)
        got = []
        for p in s.files_in(od):
            count = s.pages(p) or 0
            if count > 1 and os.path.getsize(p) > kb * 1024:
                s.fault(name, 'split by size %d: a piece of %d pages is larger' % (kb, count), p)
            if clean and not s.passes_check(p):
                s.fault(name, 'split by size %d: qpdf --check fails' % kb, p)
            got += s.texts(p, count)
        if got != texts:
            s.fault(name, 'split by size %d: %d pages, or not those of the input' % (kb, len(got)))
    s.sheafmill(name, ['-s', entry + ',1-%d,%d' % (n, n), '-o', folder('sets')], d)

    for where, expected in ((['--before', '1'], partner_texts + texts),
                            (['--after', str(n)], texts + partner_texts)):
        sub = 'insert' + where[0]
        s.sheafmill(name, ['-i', partner] + where + [entry, '-o', folder(sub)], d)
        written = only_file(sub)
        if written:
            s.check_output(name + ' insert ' + where[0], written, expected, password, clean)
    s.sheafmill(name, ['-i', entry, '--after', '2', partner, '-o', folder('insert-into')], d)
    written = only_file('insert-into')
    if written:
        s.check_output(name + ' insert into the partner', written,
                       partner_texts[:2] + texts + partner_texts[2:], clean=clean)
    if n >= 3:
        s.sheafmill(name, ['-r', entry + ',2-%d' % (n - 1), '-o', folder('remove')], d)
        written = only_file('remove')
        if written:
            s.check_output(name + ' remove', written, [texts[0], texts[-1]], password, clean)
    s.sheafmill(name, ['-r', entry + ',-', '-o', folder('remove-all')], d)
    if os.listdir(out('remove-all')):
        s.fault(name, 'removing every page wrote a file')

    s.sheafmill(name, ['-m', entry, '--settitle', TITLE, '--setauthor', AUTHOR, '-o',
                       out('info.pdf')], d)
    rc, shown = s.run(['pdfinfo', out('info.pdf')])
    fields = dict(line.split(':', 1) for line in shown.splitlines() if ':' in line)
    if fields.get('Title', '').strip() != TITLE or fields.get('Author', '').strip() != AUTHOR:
        s.fault(name, 'information not set', shown)
    rc, log = s.sheafmill(name, ['-m', '--gettitle', '--getauthor', '--getpagecount',
                                 out('info.pdf'), '-o', out('info2.pdf')], d)
    if 'Number of Pages: %d\n' % n not in log or 'Author: \\U00C5ngstr\\U00F6m\n' not in log:
        s.fault(name, 'information not printed', log)

    for method, extra, revision in (('aes256', [], 'R = 6'), ('aes128', ['--AES'], 'R = 4')):
        encrypted = out('enc-%s.pdf' % method)
        s.sheafmill(name, ['-m', entry, '-o', encrypted, '-u', 'us3r', '-w', 'own3r', '-d', 'pc']
                    + extra, d)
        s.check_output(name + ' ' + method, encrypted, texts, 'us3r', clean)
        rc, shown = s.run(['qpdf', '--password=own3r', '--show-encryption', encrypted])
        if revision not in shown or 'Supplied password is owner password' not in shown:
            s.fault(name, method + ': not the encryption asked for', shown)
        s.sheafmill(name, ['-m', encrypted + '|own3r', '-o', out('dec-%s.pdf' % method)], d)
        s.check_output(name + ' ' + method + ' decrypted', out('dec-%s.pdf' % method), texts,
                       clean=clean)
        # Passwords outside ASCII reopen the file here and in qpdf.
        odd = out('odd-%s.pdf' % method)
        s.sheafmill(name, ['-m', entry, '-o', odd, '-u', 'üb€r', '-w', 'Öl'] + extra, d)
        for typed in ('üb€r', 'Öl'):
            if s.pages(odd, typed) != n:
                s.fault(name, method + ': qpdf does not open it with ' + typed)
            s.sheafmill(name, ['-m', odd + '|' + typed, '-o', out('odd-open.pdf')], d)
        linear = out('enc-lin-%s.pdf' % method)
        s.sheafmill(name, ['-m', entry, '-o', linear, '-u', 'u', '-l'] + extra, d)
        if s.run(['qpdf', '--password=u', '--check-linearization', linear])[0] != 0:
            s.fault(name, method + ' linearized: qpdf --check-linearization fails')
        s.check_output(name + ' ' + method + ' linearized', linear, texts, 'u', clean)
    s.sheafmill(name, ['-m', entry, '-l', '--nobookmarks', '-o', out('lin.pdf')], d)
    if s.run(['qpdf', '--check-linearization', out('lin.pdf')])[0] != 0:
        s.fault(name, 'linearized: qpdf --check-linearization fails')
    s.check_output(name + ' linearized', out('lin.pdf'), texts, clean=clean)
    s.sheafmill(name, ['-m', partner, out('enc-aes256.pdf') + '|us3r', entry, '-o',
                       out('mixed.pdf')], d)
    s.check_output(name + ' plain and encrypted', out('mixed.pdf'), partner_texts + texts + texts,
                   clean=clean)

    shutil.copyfile(path, out('in-place.pdf'))
    s.sheafmill(name, ['-i', partner, '--before', '1',
                       out('in-place.pdf') + ('|' + password if password else '')], d)
    s.check_output(name + ' insert in place', out('in-place.pdf'), partner_texts + texts,
                   password, clean)
    if sha256(path) != before:
        s.fault(name, 'the input changed')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('sheafmill')
    ap.add_argument('folder')
    ap.add_argument('--out')
    ap.add_argument('--only')
    ap.add_argument('--timeout', type=int, default=180)
    a = ap.parse_args()
    s = Sweep(os.path.abspath(a.sheafmill), a.timeout)
    work = os.path.abspath(a.out or tempfile.mkdtemp(prefix='command-sweep-'))
    os.makedirs(work, exist_ok=True)
    passwords = folder_passwords(a.folder)
    partner = os.path.join(work, 'partner.pdf')
    subprocess.run([sys.executable, os.path.join(HERE, 'make-sample-pdf.py'), partner, 'Q', '4'],
                   check=True)
    partner_texts = s.texts(partner, 4)
    only = set(a.only.split(',')) if a.only else None
    for name in sorted(os.listdir(a.folder)):
        if name.lower().endswith('.pdf') and (not only or name in only):
            sweep_file(s, name, os.path.join(a.folder, name), passwords.get(name), partner,
                       partner_texts, work)
    print('%d faults; outputs in %s' % (len(s.faults), work))
    return 1 if s.faults else 0


if __name__ == '__main__':
    sys.exit(main())
