"""What the sweeps by hand (command-sweep.py, damage-sweep.py, write-back-sweep.py) share: running
a command with a time-out, the passwords of a folder's encrypted files, running sheafmill and
telling its faults, and reading outputs back with qpdf and pdftotext."""
import hashlib
import os
import subprocess


def run_command(cmd, timeout, cwd=None, errors=True):
    """(exit status or 'timeout', output); standard error joins the output when `errors`."""
    try:
        p = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT if errors else subprocess.DEVNULL, cwd=cwd,
                           timeout=timeout)
        return p.returncode, p.stdout.decode('utf-8', 'replace')
    except subprocess.TimeoutExpired:
        return 'timeout', ''


def sha256(path):
    with open(path, 'rb') as f:
        return hashlib.sha256(f.read()).hexdigest()


def qpdf_password(password):
    return ['--password=' + password] if password else []


def folder_passwords(folder):
    """The passwords of the encrypted files of `folder`, from its file PASSWORDS (lines
    "name.pdf password"), by file name."""
    table = {}
    listed = os.path.join(folder, 'PASSWORDS')
    if os.path.exists(listed):
        with open(listed, encoding='utf-8') as lines:
            for line in lines:
                parts = line.split(None, 1)
                if len(parts) == 2:
                    table[parts[0]] = parts[1].strip()
    return table


class SweepBase:
    def __init__(self, tool, timeout):
        self.tool = tool
        self.timeout = timeout
        self.faults = []

    def run(self, cmd, cwd=None, timeout=None, errors=True):
        return run_command(cmd, timeout or self.timeout, cwd, errors)

    def fault(self, name, what, detail=''):
        self.faults.append((name, what))
        print('FAULT %s: %s %s' % (name, what, detail[-800:]), flush=True)

    def sheafmill(self, name, args, cwd, expect=0):
        """Runs sheafmill; a signal, a time-out, a sanitizer report or a status outside `expect`
        (one status or a set of them; None: any) is a fault."""
        rc, log = self.run([self.tool] + args + ['--noprompt'], cwd=cwd)
        shown = ' '.join(args)
        allowed = {expect} if isinstance(expect, int) else expect
        if rc == 'timeout' or rc < 0:
            self.fault(name, 'ended by %s' % rc, shown)
        elif allowed is not None and rc not in allowed:
            self.fault(name, 'status %s, not %s' % (rc, sorted(allowed)), shown + '\n' + log)
        if 'Sanitizer' in log or 'runtime error' in log:
            self.fault(name, 'sanitizer report', shown + '\n' + log)
        return rc, log

    def pages(self, path, password=None):
        """qpdf's page count, None when qpdf cannot count them."""
        _, out = self.run(['qpdf'] + qpdf_password(password) + ['--show-npages', path],
                          errors=False)
        try:
            return int(out.split()[0])
        except (ValueError, IndexError):
            return None

    def passes_check(self, path, password=None):
        return self.run(['qpdf'] + qpdf_password(password) + ['--check', path])[0] == 0

    def page_text(self, path, page, password=None):
        cmd = ['pdftotext', '-q', '-f', str(page), '-l', str(page)]
        cmd += ['-upw', password] if password else []
        rc, out = self.run(cmd + [path, '-'])
        return out if rc == 0 else None

    def texts(self, path, count, password=None):
        return [self.page_text(path, k, password) for k in range(1, count + 1)]
