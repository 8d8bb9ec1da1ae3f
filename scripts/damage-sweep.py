#!/usr/bin/env python3
"""Damages copies of real PDFs in many ways and runs sheafmill's commands over them.

    damage-sweep.py SHEAFMILL DIR [--out DIR] [--only NAME,...] [--kinds KIND,...] [--timeout S]

Each input of DIR is copied into the work folder and damaged there: cut inside its last
cross-reference table or stream, inside its trailer, a content stream and an object stream, and
at half its length; "startxref" pointing past the end and into an object; every table offset
shifted by a few bytes; an object stream's data broken; a content stream's /Length too long and
too short; a page tree whose first kid is its root; no /Root; garbage appended and prepended;
bytes flipped at random (seeded, so a run can be repeated).

Every damaged copy goes through merge, split, remove, insert (into a new folder and in place),
encryption, the linearized save and a merge over an existing file. A signal, a time-out, a
sanitizer report, an exit status other than 0, 1 and 6, a changed input, a failure that left an
output file or changed the file it would have replaced, and success without an output are
faults. When qpdf repairs the copy, the merge must succeed with an output that passes
qpdf --check, holds qpdf's page count and the page texts pdftotext reads from the damaged copy;
a differing text is listed apart ("text differs"), since the two readers may repair a broken
content stream differently.

Needs qpdf, poppler-utils and python3; the partner of the inserts is made by make-sample-pdf.py.
Prints each fault and exits 1 when there was any. A check by hand: the tests do not need it.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from sweep_support import SweepBase, run_command as run, sha256  # noqa: E402
ALLOWED = {0, 1, 6}


class Layout:
    """Where the parts of a file lie, as qpdf reads the undamaged file."""

    def __init__(self, path, data, password):
        pw = ['--password=' + password] if password else []
        self.offsets = {}
        self.compressed_in = set()
        _, shown = run(['qpdf'] + pw + ['--show-xref', path], 60)
        for m in re.finditer(r'^(\d+)/\d+: uncompressed; offset = (\d+)', shown, re.M):
            self.offsets[int(m.group(1))] = int(m.group(2))
        for m in re.finditer(r'compressed; stream = (\d+)', shown):
            self.compressed_in.add(int(m.group(1)))
        _, shown = run(['qpdf'] + pw + ['--show-pages', path], 60)
        self.contents = [int(x) for x in re.findall(r'^    (\d+) 0 R', shown, re.M)]
        self.pages = [int(x) for x in re.findall(r'^page \d+: (\d+) 0 R', shown, re.M)]
        self.data = data

    def stream_data(self, number):
        """The span of an uncompressed object's stream data and of its /Length value."""
        start = self.offsets.get(number)
        if start is None:
            return None
        begin = self.data.find(b'stream', start)
        end = self.data.find(b'endstream', begin)
        if begin < 0 or end < 0:
            return None
        length = re.search(rb'/Length\s+(\d+)(\s+\d+\s+R)?', self.data[start:begin])
        value = None
        if length and not length.group(2):
            value = (start + length.start(1), start + length.end(1))
        begin += 6
        while self.data[begin:begin + 1] in (b'\r', b'\n'):
            begin += 1
        return begin, end, value


def last_xref(data):
    """The span of the last classic table ("xref" up to "trailer"), or None."""
    at = data.rfind(b'\nxref')
    if at < 0:
        return None
    end = data.find(b'trailer', at)
    return (at + 1, end) if end > 0 else None


def startxref_value(data):
    at = data.rfind(b'startxref')
    m = re.compile(rb'startxref\s+(\d+)').match(data, at) if at >= 0 else None
    return (m.start(1), m.end(1), int(m.group(1))) if m else None


def replaced(data, begin, end, text):
    return data[:begin] + text + data[end:]


def damages(data, layout):
    """(kind, bytes) for every damage that this file allows."""
    out = []
    xref = last_xref(data)
    sx = startxref_value(data)
    if xref:
        out.append(('cut-in-xref', data[:(xref[0] + xref[1]) // 2]))
        trailer = data.find(b'<<', xref[1])
        if trailer > 0:
            out.append(('cut-in-trailer', data[:trailer + 12]))
        shifted = re.sub(rb'(?m)^(\d{10}) (\d{5}) n',
                         lambda m: b'%010d %s n' % (int(m.group(1)) + 3, m.group(2)),
                         data[xref[0]:xref[1]])
        out.append(('xref-offsets-shifted', data[:xref[0]] + shifted + data[xref[1]:]))
    elif sx:
        start = sx[2]
        end = data.find(b'endstream', start)
        if 0 < start < end:
            out.append(('cut-in-xref-stream', data[:(start + end) // 2]))
        head = data.find(b'\n') + 1
        out.append(('objects-shifted', data[:head] + b'   ' + data[head:]))
    if sx:
        out.append(('startxref-past-end', replaced(data, sx[0], sx[1], b'%d' % (len(data) * 2))))
        if layout.pages and layout.pages[0] in layout.offsets:
            inside = layout.offsets[layout.pages[0]] + 5
            out.append(('startxref-into-object', replaced(data, sx[0], sx[1], b'%d' % inside)))
    for number in layout.contents[:1]:
        span = layout.stream_data(number)
        if not span:
            continue
        begin, end, length = span
        out.append(('cut-in-content', data[:(begin + end) // 2]))
        if length:
            value = int(data[length[0]:length[1]])
            out.append(('length-too-long', replaced(data, length[0], length[1],
                                                    b'%d' % (value + 10 ** (length[1] - length[0]) // 2 + 40))))
            short = b'%d' % (value // 2)
            out.append(('length-too-short', replaced(data, length[0], length[1],
                                                     short.ljust(length[1] - length[0]))))
    for number in sorted(layout.compressed_in)[:1]:
        span = layout.stream_data(number)
        if not span:
            continue
        begin, end, _ = span
        out.append(('cut-in-object-stream', data[:(begin + end) // 2]))
        broken = bytearray(data)
        for k in range(begin + 2, min(end, begin + 40)):
            broken[k] ^= 0x5A
        out.append(('object-stream-broken', bytes(broken)))
    out.append(('cut-at-half', data[:len(data) // 2]))
    out.append(('no-root', data.replace(b'/Root', b'/Xoot')))
    rng = random.Random(len(data))
    out.append(('garbage-appended', data + bytes(rng.randrange(256) for _ in range(2000))))
    out.append(('garbage-prepended', b'GARBAGE\r\n' + bytes(rng.randrange(256) for _ in range(700))
                + b'\n' + data))
    for seed in range(4):
        rng = random.Random(seed * 7919 + len(data))
        flipped = bytearray(data)
        for _ in range(12):
            at = rng.randrange(len(flipped))
            flipped[at] ^= 1 << rng.randrange(8)
        out.append(('flipped-%d' % seed, bytes(flipped)))
    return out


def page_tree_loop(path, password, work):
    """The file rewritten by qpdf with its root's first kid naming the root, or None."""
    qdf = os.path.join(work, 'loop-qdf.pdf')
    pw = ['--password=' + password, '--decrypt'] if password else []
    if run(['qpdf'] + pw + ['--qdf', '--object-streams=disable', path, qdf], 120)[0] not in (0, 3):
        return None
    with open(qdf, 'rb') as f:
        data = f.read()
    root = re.search(rb'/Root (\d+) 0 R', data)
    if not root:
        return None
    catalog = re.search(rb'(?m)^%s 0 obj\s*<<.*?/Pages (\d+) 0 R' % root.group(1), data, re.S)
    if not catalog:
        return None
    pages = catalog.group(1)
    node = re.compile(rb'(?m)^%s 0 obj\s*<<.*?/Kids \[\s*(\d+) 0 R' % pages, re.S).search(data)
    if not node:
        return None
    data = replaced(data, node.start(1), node.end(1), pages)
    with open(qdf, 'wb') as f:
        f.write(data)
    fixed = os.path.join(work, 'loop.pdf')
    with open(qdf, 'rb') as src, open(fixed, 'wb') as dst:
        p = subprocess.run(['fix-qdf'], stdin=src, stdout=dst, stderr=subprocess.DEVNULL)
    if p.returncode != 0:
        return None
    with open(fixed, 'rb') as f:
        return f.read()


class Sweep(SweepBase):
    def __init__(self, tool, timeout, partner):
        super().__init__(tool, timeout)
        self.partner = partner
        self.text_differs = []

    def sheafmill(self, name, args, cwd):
        return super().sheafmill(name, args, cwd, ALLOWED)

    def sweep(self, name, data, work, password):
        d = os.path.join(work, name)
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
        path = os.path.join(d, 'in.pdf')

        def out(*parts):
            return os.path.join(d, *parts)

        with open(path, 'wb') as f:
            f.write(data)
        before = sha256(path)
        entry = path + ('|' + password if password else '')
        n = self.pages(path) if not password else None
        repaired = bool(n)
        # Outputs must pass qpdf --check when qpdf's own rewrite of the damaged copy does;
        # otherwise (damaged data inside streams, copied as they are) qpdf must read them.
        clean = repaired and run(['qpdf', path, out('qpdf.pdf')], 120)[0] in (0, 3) and run(
            ['qpdf', '--check', out('qpdf.pdf')], 120)[0] == 0

        def folder(sub):
            os.makedirs(out(sub))
            return out(sub)

        def written_files(target):
            if os.path.isdir(target):
                return [os.path.join(target, x) for x in os.listdir(target)]
            return [target] if os.path.exists(target) else []

        def expect(label, rc, log, target):
            files = written_files(target)
            if rc == 0 and not files:
                self.fault(name, label + ': success without output', log)
            if rc != 0 and rc != 'timeout' and files and label != 'split':
                self.fault(name, label + ': failed, but wrote %s' % files, log)
            if rc == 0 and repaired:
                pw = ['--password=u'] if label == 'encrypt' else []
                for f in files:
                    if clean and run(['qpdf'] + pw + ['--check', f], 120)[0] != 0:
                        self.fault(name, label + ': output fails qpdf --check', f)
                    elif run(['qpdf'] + pw + ['--show-npages', f], 120)[0] not in (0, 3):
                        self.fault(name, label + ': qpdf cannot read the output', f)
            return files

        rc, log = self.sheafmill(name, ['-m', entry, '-o', out('m.pdf')], d)
        expect('merge', rc, log, out('m.pdf'))
        if repaired:
            if rc != 0 and name.endswith('page-tree-loop') and 'It contains no pages.' in log:
                pass  # the only page was replaced by the loop
            elif rc != 0:
                self.fault(name, 'qpdf repairs it, the merge fails (%s)' % rc, log)
            elif os.path.exists(out('m.pdf')):
                got = self.pages(out('m.pdf'))
                if name.endswith('page-tree-loop'):
                    # The others count what /Count claims; the pages a walk reaches are fewer.
                    if not got or got > n:
                        self.fault(name, 'merge: %s pages, /Count claims %d' % (got, n))
                elif got != n:
                    self.fault(name, 'merge: %s pages, qpdf finds %d' % (got, n))
                elif self.texts(out('m.pdf'), n) != self.texts(path, n):
                    self.text_differs.append(name)
                    print('TEXT DIFFERS %s' % name, flush=True)
        print('%-60s qpdf %-5s merge %s' % (name, n, rc), flush=True)
        rc, log = self.sheafmill(name, ['-s', entry, '-o', folder('split')], d)
        expect('split', rc, log, out('split'))
        rc, log = self.sheafmill(name, ['-r', entry + ',1', '-o', folder('remove')], d)
        if rc == 0 and not os.listdir(out('remove')) and n and n > 1:
            self.fault(name, 'remove: success without output', log)
        rc, log = self.sheafmill(name, ['-i', self.partner, '--before', '1', entry, '-o',
                                        folder('insert')], d)
        expect('insert', rc, log, out('insert'))
        rc, log = self.sheafmill(name, ['-m', entry, '-o', out('enc.pdf'), '-u', 'u', '-w', 'o'], d)
        expect('encrypt', rc, log, out('enc.pdf'))
        rc, log = self.sheafmill(name, ['-m', entry, '-l', '-o', out('lin.pdf')], d)
        expect('linearize', rc, log, out('lin.pdf'))
        if rc == 0 and run(['qpdf', '--check-linearization', out('lin.pdf')], 120)[0] != 0:
            self.fault(name, 'linearized output fails qpdf --check-linearization')
        # A failed save over an existing file leaves that file as it was.
        shutil.copyfile(self.partner, out('existing.pdf'))
        kept = sha256(out('existing.pdf'))
        rc, log = self.sheafmill(name, ['-m', entry, '-o', out('existing.pdf')], d)
        if rc != 0 and sha256(out('existing.pdf')) != kept:
            self.fault(name, 'a failed merge changed the file it would replace', log)
        # In place: a failed insert leaves its input as it was.
        shutil.copyfile(path, out('in-place.pdf'))
        rc, log = self.sheafmill(name, ['-i', self.partner, '--before', '1',
                                        out('in-place.pdf') + ('|' + password if password else '')],
                                 d)
        if rc != 0 and sha256(out('in-place.pdf')) != before:
            self.fault(name, 'a failed insert in place changed its input', log)
        if sha256(path) != before:
            self.fault(name, 'the input changed')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('sheafmill')
    ap.add_argument('folder')
    ap.add_argument('--out')
    ap.add_argument('--only')
    ap.add_argument('--kinds')
    ap.add_argument('--timeout', type=int, default=120)
    a = ap.parse_args()
    work = os.path.abspath(a.out or tempfile.mkdtemp(prefix='damage-sweep-'))
    os.makedirs(work, exist_ok=True)
    passwords = {}
    listed = os.path.join(a.folder, 'PASSWORDS')
    if os.path.exists(listed):
        with open(listed) as f:
            for line in f:
                parts = line.split(None, 1)
                if len(parts) == 2:
                    passwords[parts[0]] = parts[1].strip()
    partner = os.path.join(work, 'partner.pdf')
    subprocess.run([sys.executable, os.path.join(HERE, 'make-sample-pdf.py'), partner, 'Q', '4'],
                   check=True)
    s = Sweep(os.path.abspath(a.sheafmill), a.timeout, partner)
    only = set(a.only.split(',')) if a.only else None
    kinds = set(a.kinds.split(',')) if a.kinds else None
    for name in sorted(os.listdir(a.folder)):
        if not name.lower().endswith('.pdf') or (only and name not in only):
            continue
        source = os.path.join(a.folder, name)
        with open(source, 'rb') as f:
            data = f.read()
        password = passwords.get(name)
        variants = damages(data, Layout(source, data, password))
        loop = page_tree_loop(source, password, work)
        if loop:
            variants.append(('page-tree-loop', loop))
        for kind, damaged in variants:
            if not kinds or kind in kinds:
                # The damaged copy of an encrypted file keeps its password only where qpdf
                # rewrote it decrypted (the page tree loop).
                pw = None if kind == 'page-tree-loop' else password
                s.sweep('%s.%s' % (name[:-4], kind), damaged, work, pw)
    print('%d faults, %d text differences; outputs in %s'
          % (len(s.faults), len(s.text_differs), work))
    return 1 if s.faults else 0


if __name__ == '__main__':
    sys.exit(main())
