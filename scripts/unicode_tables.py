"""Reading of the Unicode character data and writing of table rows, shared by the
generate-*.py table generators."""
import os

AGE_LIMIT = (7, 0)
DEFAULT_DATA_FOLDER = "/usr/share/unicode"


def data_lines(path):
    """Yields the fields of each data line of a character data file, comments dropped."""
    with open(path, encoding="utf-8") as data:
        for line in data:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def code_points_assigned_by_limit(folder):
    """The code points that DerivedAge.txt assigns by AGE_LIMIT."""
    assigned = set()
    for code_range, age in data_lines(os.path.join(folder, "DerivedAge.txt")):
        if tuple(int(part) for part in age.split(".")) > AGE_LIMIT:
            continue
        first, _, last = code_range.partition("..")
        assigned.update(range(int(first, 16), int(last or first, 16) + 1))
    return assigned


def write_rows(out, items, per_row, item_format):
    """Writes items as indented rows of per_row, each item formatted by item_format."""
    for i in range(0, len(items), per_row):
        out.write("    " + " ".join(item_format % item for item in items[i:i + per_row]) + "\n")
