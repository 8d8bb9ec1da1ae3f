#!/usr/bin/env python3
"""Checks the direction between the rooms of a library cut into rooms.

DEVELOPING.md lists, under the heading "## Rooms of the layout engine", the rooms of
Layout/FlowDocument from the bottom up: a table whose first column is each room's folder in
backticks (the library's own folder is its lowest room, holding the files directly in it). A file
of a room may include the headers of its own room and of the rooms below it. It may include a
header of a room above it only where that header is a seam: the table under "### Seams between the
rooms" lists each seam's path in backticks in its first column. Every other include that goes up
fails the check, and so does a folder of the library that the table does not list.

Usage: CheckRoomDirection.py SOURCE_ROOT
       CheckRoomDirection.py --self-test
"""

import os
import re
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.MULTILINE)
ROW_PATH = re.compile(r"^\|\s*`([^`]+)`")
ROOMS_HEADING = "## Rooms of the layout engine"
SEAMS_HEADING = "### Seams between the rooms"


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def section_paths(text, heading):
    """The backticked first cells of the table rows in the section under `heading` (up to the
    next heading of the same or a higher level)."""
    level = heading.split(" ")[0]
    paths = []
    inside = False
    for line in text.splitlines():
        if line.startswith("#"):
            marks = line.split(" ")[0]
            if line.strip() == heading:
                inside = True
                continue
            if inside and len(marks) <= len(level):
                break
        if inside:
            found = ROW_PATH.match(line)
            if found:
                paths.append(found.group(1).rstrip("/"))
    return paths


def room_of(path, rooms):
    """The room a file path belongs to: the deepest listed room folder that holds it."""
    best = None
    for room in rooms:
        if path.startswith(room + "/") and (best is None or len(room) > len(best)):
            best = room
    return best


def violations(root):
    guide = read(os.path.join(root, "DEVELOPING.md"))
    rooms = section_paths(guide, ROOMS_HEADING)
    seams = set(section_paths(guide, SEAMS_HEADING))
    if not rooms:
        return [f"DEVELOPING.md has no table of rooms under \"{ROOMS_HEADING}\""]
    order = {room: index for index, room in enumerate(rooms)}
    library = rooms[0]
    found = [f"{seam}: listed as a seam but not a file" for seam in sorted(seams)
             if not os.path.isfile(os.path.join(root, seam))]
    for folder, dirs, files in os.walk(os.path.join(root, library)):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        relative = os.path.relpath(folder, root)
        if os.path.basename(relative) != "Private" and relative not in order:
            found.append(f"{relative}: a folder of {library} that DEVELOPING.md lists as no room")
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(relative, name)
            source_room = room_of(path, rooms)
            for included in INCLUDE.findall(read(os.path.join(root, path))):
                target = os.path.normpath(included)
                if not target.startswith(library + "/"):
                    continue
                target_room = room_of(target, rooms)
                if order[target_room] <= order[source_room] or target in seams:
                    continue
                found.append(f"{path}: includes {included} of the higher room {target_room}")
    return found


def self_test():
    guide = "\n".join([
        "# Guide", ROOMS_HEADING, "| room | holds |", "| --- | --- |", "| `L` | base |",
        "| `L/Low` | low |", "| `L/High` | high |", SEAMS_HEADING, "| seam | why |",
        "| `L/High/Seam.h` | called back |", "## Next", "| `L/Other` | not a room |", ""])
    files = {
        "DEVELOPING.md": guide,
        "L/Base.h": "#pragma once\n",
        "L/Base.cpp": '#include "L/Low/Thing.h"\n',
        "L/Low/Thing.h": '#include "L/Base.h"\n',
        "L/Low/Thing.cpp": '#include "L/High/Seam.h"\n#include "L/Low/Private/Impl.h"\n',
        "L/Low/Private/Impl.h": '#include "L/High/Private/Hidden.h"\n',
        "L/High/Seam.h": '#include "L/Low/Thing.h"\n',
        "L/High/Other.h": "#pragma once\n",
        "L/High/Private/Hidden.h": "#pragma once\n",
        "L/High/Use.cpp": '#include "L/High/Other.h"\n#include <vector>\n',
        "L/Extra/File.cpp": "\n",
    }
    expected = {"L/Base.cpp", "L/Low/Private/Impl.h", "L/Extra"}
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)) or root, exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        reported = {line.split(":")[0] for line in violations(root)}
    if reported != expected:
        print("The check reported", sorted(reported), "instead of", sorted(expected))
        return 1
    print("The check finds every include that goes up between rooms other than a seam.")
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
        print(f"{len(found)} include(s) against the direction between the rooms.")
        return 1
    print("Every include between the rooms follows their direction or a listed seam.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
