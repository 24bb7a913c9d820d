#!/usr/bin/env python3
"""Checks that the includes of the tree point the way the layers do:
app -> hexagram, numerology, dreambook -> resources -> ui -> ui/qt -> Qt.

- a subsystem includes only itself, resources/ and ui/: never another
  subsystem or app/;
- resources/ and ui/ include no subsystem and not app/;
- ui/ outside ui/qt/ does not include ui/qt/, and of app/ only main.cpp,
  which starts the backend, does;
- only ui/qt/ includes the toolkit (Qt, xcb); the tools, the benchmarks, the
  fuzzers, the packaging helpers and the tests are free to.

  check_arrows.py ROOT            # the tree: one line a wrong include, exit 1 if any
  check_arrows.py --planted ROOT  # shows that planted wrong includes are refused
"""
import re
import sys
from pathlib import Path

SUBSYSTEMS = ("hexagram", "numerology", "dreambook")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
PROJECT = SUBSYSTEMS + ("app", "resources", "ui", "bench", "tests", "fuzz", "tools", "packaging")
TOOLKIT = re.compile(r"^(Q[A-Za-z]*|Qt[A-Za-z]*/.*|xcb/.*)$")


def layer(path):
    """The layer of a file by its place in the tree; None where the rules do not reach."""
    parts = Path(path).parts
    if not parts:
        return None
    if parts[0] == "ui":
        return "ui/qt" if len(parts) > 2 and parts[1] == "qt" else "ui"
    if parts[0] in SUBSYSTEMS or parts[0] in ("app", "resources"):
        return parts[0]
    return None


def allowed(source, target):
    """Whether a file of the layer `source` may include the project header `target`."""
    top = target.split("/", 1)[0]
    into = "ui/qt" if target.startswith("ui/qt/") else top
    if source in SUBSYSTEMS:
        return into in (source, "resources", "ui")
    if source == "resources":
        return into in ("resources", "ui")
    if source == "ui":
        return into == "ui"
    if source == "ui/qt":
        return into in ("ui", "ui/qt")
    if source == "app":
        return into != "ui/qt"
    return True


def wrong_includes(path, text):
    source = layer(path)
    if source is None:
        return []
    found = []
    for bracket, target in INCLUDE.findall(text):
        if bracket == "<" and target.split("/", 1)[0] not in PROJECT:
            if TOOLKIT.match(target) and source != "ui/qt":
                found.append(f"{path}: includes the toolkit <{target}>; only ui/qt/ may")
            continue
        if source == "app" and target.startswith("ui/qt/") and Path(path).name == "main.cpp":
            continue
        if not allowed(source, target):
            found.append(f'{path}: includes "{target}"; {source}/ may not')
    return found


def sources(root):
    for path in sorted(root.rglob("*")):
        rel = path.relative_to(root)
        if rel.parts and (rel.parts[0].startswith("build") or rel.parts[0].startswith(".")):
            continue
        if path.suffix in (".h", ".cpp") and path.is_file():
            yield rel.as_posix(), path.read_text(encoding="utf-8")


def check(root):
    return [line for rel, text in sources(root) for line in wrong_includes(rel, text)]


def planted(root):
    """Each planted include must be refused, and the tree around it not."""
    files = dict(sources(root))
    plants = [
        ("dreambook/dream_dialog.cpp", '#include "numerology/letters.h"', True),
        ("hexagram/casting.cpp", "#include <QString>", True),
        ("dreambook/dreams.cpp", "#include <numerology/letters.h>", True),
        ("numerology/kabbalah.cpp", '#include "app/oracle_window.h"', True),
        ("resources/resources.cpp", '#include "dreambook/keywords.h"', True),
        ("ui/objects.cpp", '#include "ui/qt/qt_text.h"', True),
        ("ui/gdi.cpp", "#include <QtGui/QColor>", True),
        ("app/oracle_window.cpp", '#include "ui/qt/qt_screen.h"', True),
        ("ui/qt/qt_screen.cpp", '#include "hexagram/casting.h"', True),
        # What the arrows allow stays allowed.
        ("hexagram/casting.cpp", '#include "resources/ids.h"', False),
        ("ui/qt/qt_screen.cpp", "#include <QWidget>", False),
    ]
    failed = 0
    for path, line, refused in plants:
        before = len(wrong_includes(path, files[path]))
        after = len(wrong_includes(path, line + "\n" + files[path]))
        ok = (after > before) == refused
        print(f"{'ok  ' if ok else 'FAIL'} {path} + {line}: {'refused' if after > before else 'allowed'}")
        failed += not ok
    return failed


def main(argv):
    if len(argv) == 3 and argv[1] == "--planted":
        return 1 if planted(Path(argv[2])) else 0
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    wrong = check(Path(argv[1]))
    for line in wrong:
        print(line)
    if not wrong:
        print("every include points the way the layers do")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
