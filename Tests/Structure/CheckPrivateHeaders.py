#!/usr/bin/env python3
"""Checks the rule of private headers.

A library's implementation headers live in a "Private" folder inside the library's folder. Only
that library's own sources include them, and its own test program: the folder under Tests whose
CMakeLists.txt makes a test program (sheafmill_tests) of that library, named first after
DEPENDS. Every other file fails the check: the sources of other libraries, the program, other
test programs and the fuzz targets, and the library's own public headers (a public header that
includes a private one hands it to everyone who includes the public header).

A library is a folder with a CMakeLists.txt that makes one (sheafmill_library or add_library);
a sub-folder without a CMakeLists.txt of its own belongs to the library above it.

Usage: CheckPrivateHeaders.py SOURCE_ROOT
       CheckPrivateHeaders.py --self-test
"""

import os
import re
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc")
HEADER_SUFFIXES = (".h", ".hpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.MULTILINE)
LIBRARY_CALL = re.compile(r"\b(?:sheafmill_library|add_library)\s*\(\s*([A-Za-z0-9_]+)")
TESTS_CALL = re.compile(r"\bsheafmill_tests\s*\(([^)]*)\)", re.DOTALL)


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def source_files(root):
    """Every source file below root; hidden folders, the build folders at the top and any
    folder that holds a CMake build are skipped."""
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and
                         not (folder == root and d.startswith("build")) and
                         not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


class Tree:
    def __init__(self, root):
        self.root = root
        self.libraries = {}  # folder -> library target name, or None when it makes none
        self.tested = {}  # test folder -> the library target its test program tests

    def library_target(self, folder):
        if folder not in self.libraries:
            cmake = os.path.join(self.root, folder, "CMakeLists.txt")
            target = None
            if os.path.exists(cmake):
                text = read(cmake)
                found = LIBRARY_CALL.search(text)
                target = found.group(1) if found else None
                tests = TESTS_CALL.search(text)
                if tests:
                    words = tests.group(1).split()
                    if "DEPENDS" in words[:-1]:
                        self.tested[folder] = words[words.index("DEPENDS") + 1]
                    # A test program is no library, whatever it links.
                    target = None
                if target is None and not tests:
                    # A CMakeLists.txt that makes no library (the top level, a program) still
                    # ends the library above it.
                    target = ""
            self.libraries[folder] = target
        return self.libraries[folder]

    def owner(self, folder):
        """The library folder that the files of `folder` belong to and its target ("" for
        none): the nearest folder, this one first, with a CMakeLists.txt of its own."""
        while True:
            target = self.library_target(folder)
            if target is not None or folder in self.tested:
                return folder, target or ""
            if folder in ("", "."):
                return "", ""
            folder = os.path.dirname(folder)

    def test_folder_target(self, folder):
        """The library target tested by the test program whose folder holds `folder`."""
        while folder not in ("", "."):
            self.library_target(folder)
            if folder in self.tested:
                return self.tested[folder]
            folder = os.path.dirname(folder)
        return None


def private_part(path):
    parts = path.split("/")
    return parts.index("Private") if "Private" in parts[:-1] else -1


def resolve(root, including, included):
    """The include as a path from the root: as written, or relative to the including file."""
    if os.path.exists(os.path.join(root, included)):
        return os.path.normpath(included)
    relative = os.path.normpath(os.path.join(os.path.dirname(including), included))
    if os.path.exists(os.path.join(root, relative)):
        return relative
    return os.path.normpath(included)


def violations(root):
    tree = Tree(root)
    found = []
    for path in source_files(root):
        for included in INCLUDE.findall(read(os.path.join(root, path))):
            target_path = resolve(root, path, included)
            cut = private_part(target_path)
            if cut < 0:
                continue
            private_folder = "/".join(target_path.split("/")[:cut])
            owner_folder, owner = tree.owner(private_folder)
            file_folder, file_library = tree.owner(os.path.dirname(path))
            if owner and tree.test_folder_target(os.path.dirname(path)) == owner:
                continue
            if file_folder == owner_folder and owner:
                in_private = private_part(path) >= 0
                if in_private or not path.endswith(HEADER_SUFFIXES):
                    continue
                found.append(f"{path}: the public header includes the private header {included}")
                continue
            found.append(f"{path}: includes {included}, private to "
                         f"{owner or 'no library'} ({owner_folder or '.'})")
    return found


def self_test():
    files = {
        "CMakeLists.txt": "add_subdirectory(A)\n",
        "A/CMakeLists.txt": "sheafmill_library(A SUBDIRS Sub DEPENDS B)\n",
        "A/Private/Impl.h": "#pragma once\n",
        "A/Private/Other.h": '#include "A/Private/Impl.h"\n',
        "A/Source.cpp": '#include "A/Private/Impl.h"\n',
        "A/Relative.cpp": '#include "Private/Impl.h"\n',
        "A/Sub/Part.cpp": '#include "A/Private/Impl.h"\n',
        "A/Public.h": '#include "A/Private/Impl.h"\n',
        "A/Nested/CMakeLists.txt": "sheafmill_library(ANested DEPENDS A)\n",
        "A/Nested/Use.cpp": '#include "A/Private/Impl.h"\n',
        "B/CMakeLists.txt": "sheafmill_library(B)\n",
        "B/Use.cpp": '#include <A/Private/Impl.h>\n',
        "Apps/Tool/CMakeLists.txt": "add_executable(tool main.cpp)\n",
        "Apps/Tool/main.cpp": '#include "A/Private/Impl.h"\n',
        "Tests/A/CMakeLists.txt": "sheafmill_tests(ATests LABEL a DEPENDS A Other::Lib)\n",
        "Tests/A/ImplTest.cpp": '#include "A/Private/Impl.h"\n',
        "Tests/A/Support.h": '#include "A/Private/Impl.h"\n',
        "Tests/B/CMakeLists.txt": "sheafmill_tests(BTests LABEL b DEPENDS B)\n",
        "Tests/B/UseTest.cpp": '#include "A/Private/Impl.h"\n',
        "Tests/Fuzz/CMakeLists.txt": "add_executable(fuzzer Fuzzer.cpp)\n",
        "Tests/Fuzz/Fuzzer.cpp": '#include "A/Private/Impl.h"\n',
        "build/test/Generated.cpp": '#include "A/Private/Impl.h"\n',
    }
    expected = {"A/Public.h", "A/Nested/Use.cpp", "B/Use.cpp", "Apps/Tool/main.cpp",
                "Tests/B/UseTest.cpp", "Tests/Fuzz/Fuzzer.cpp"}
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        reported = {line.split(":")[0] for line in violations(root)}
    if reported != expected:
        print("The check reported", sorted(reported), "instead of", sorted(expected))
        return 1
    print("The check finds every include of a private header from outside its library.")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    found = violations(argv[1])
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) of private headers from outside their library.")
        return 1
    print("No file includes a private header of another library.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
