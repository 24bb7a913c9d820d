#!/usr/bin/env python3
"""Checks that the includes of the tree point the way the layers do:
app -> hexagram, numerology, dreambook -> resources -> ui <- ui/<backend>.

- every top-level folder is named in FOLDERS below, or the check fails: a
  folder it does not know is refused, not passed;
- a subsystem includes only itself, resources/ and ui/: never another
  subsystem or app/; resources/ and ui/ include no subsystem and not app/;
- every folder ui/<name>/ is a backend: it includes ui/ and itself, never
  another backend, and the core (ui/ outside the backends, resources/, the
  subsystems, app/) includes no backend; of app/ only the entry does, its
  own edition's: app/main.cpp the Qt backend, app/main_<name>.cpp ui/<name>/;
- only a backend includes a toolkit's headers, and only its own: Qt, xcb,
  fontconfig and X11 for ui/qt/, <windows.h> and the other Win32 headers for
  ui/win32/, emscripten's for ui/web/;
- the tests, benchmarks, fuzzers, packaging helpers, tools and build files
  are free to include what they test or measure.

  check_arrows.py ROOT            # the tree: one line a wrong include, exit 1 if any
  check_arrows.py --planted ROOT  # shows that planted wrong includes are refused
"""
import re
import sys
from pathlib import Path

# Every top-level folder and what it is.
FOLDERS = {
    "app": "program",
    "hexagram": "subsystem",
    "numerology": "subsystem",
    "dreambook": "subsystem",
    "resources": "resources",
    "ui": "layer",
    "tests": "free",
    "bench": "free",
    "fuzz": "free",
    "packaging": "free",
    "tools": "free",
    "cmake": "free",
}
SUBSYSTEMS = tuple(name for name, kind in FOLDERS.items() if kind == "subsystem")

# Each backend's toolkit, by its headers (matched without regard to case:
# Windows' own headers are spelt both ways).
TOOLKITS = {
    "qt": re.compile(r"^(Q[A-Za-z0-9_]*|Qt[A-Za-z]*/.*|xcb/.*|fontconfig/.*|X11/.*)$"),
    "win32": re.compile(r"^(windows|windowsx|winuser|wingdi|winbase|winnls|winerror|commctrl|commdlg|shellapi|"
                        r"shlobj|shlwapi|shellscalingapi|uxtheme|dwmapi|objbase|ole2|richedit|mmsystem|"
                        r"winver|imm)\.h$", re.I),
    "web": re.compile(r"^emscripten(\.h|/.*)$"),
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SOURCE_SUFFIXES = (".h", ".cpp", ".hpp", ".cc", ".inc")


def ignored(top):
    """The build trees and the hidden folders (.git, .ci) are not the program's."""
    return top.startswith("build") or top.startswith(".")


def layer(path):
    """The layer of a file by its place: a folder kind, ui/<backend> or the entry of one."""
    parts = Path(path).parts
    if len(parts) < 2:
        return "top"
    top = parts[0]
    kind = FOLDERS.get(top)
    if kind is None:
        return "unknown"
    if top == "ui" and len(parts) > 2:
        return "ui/" + parts[1]
    if top == "app":
        name = Path(path).name
        if name == "main.cpp":
            return "entry:qt"
        match = re.fullmatch(r"main_([a-z0-9_]+)\.cpp", name)
        if match:
            return "entry:" + match.group(1)
    if kind == "free":
        return "free"
    return top


def target_layer(target):
    """Where a project header lives: its top folder, or ui/<backend>."""
    parts = target.split("/")
    if parts[0] == "ui" and len(parts) > 2:
        return "ui/" + parts[1]
    return parts[0]


def allowed(source, into):
    """Whether a file of the layer `source` may include a project header of the layer `into`."""
    if into.startswith("ui/"):
        backend = into[3:]
        return source == into or source == "entry:" + backend or source == "free"
    if source in SUBSYSTEMS:
        return into in (source, "resources", "ui")
    if source == "resources":
        return into in ("resources", "ui")
    if source == "ui" or source.startswith("ui/"):
        return into == "ui"
    if source == "app" or source.startswith("entry:"):
        return into in SUBSYSTEMS or into in ("app", "resources", "ui")
    return True


def toolkit_of(target):
    for backend, pattern in TOOLKITS.items():
        if pattern.match(target):
            return backend
    return None


def wrong_includes(path, text):
    source = layer(path)
    if source in ("free", "top"):
        return []
    if source == "unknown":
        top = Path(path).parts[0]
        return [f"{path}: in {top}/, a folder tools/check_arrows.py does not know; name it in FOLDERS"]
    found = []
    for bracket, target in INCLUDE.findall(text):
        top = target.split("/", 1)[0]
        if top in FOLDERS and "/" in target:
            into = target_layer(target)
            if not allowed(source, into):
                found.append(f'{path}: includes "{target}"; {source} may not include {into}/')
            continue
        toolkit = toolkit_of(target)
        if toolkit is not None and source != "ui/" + toolkit:
            found.append(f"{path}: includes the toolkit header {bracket}{target}; only ui/{toolkit}/ may")
    return found


def folder_problems(folders):
    return [f"{top}/: a top-level folder tools/check_arrows.py does not know; name it in FOLDERS"
            for top in sorted(folders) if top not in FOLDERS and not ignored(top)]


def tree(root):
    """The top-level folders and the source files of the tree."""
    folders = {path.name for path in root.iterdir() if path.is_dir()}
    files = {}
    for path in sorted(root.rglob("*")):
        rel = path.relative_to(root)
        if not rel.parts or ignored(rel.parts[0]) or len(rel.parts) < 2:
            continue
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            files[rel.as_posix()] = path.read_text(encoding="utf-8")
    return folders, files


def check(folders, files):
    wrong = folder_problems(folders)
    # A file of an unknown folder is told once, by its folder.
    for rel, text in files.items():
        if layer(rel) != "unknown":
            wrong += wrong_includes(rel, text)
    return wrong


def planted(root):
    """Each planted include or folder must be refused, and the tree around it not."""
    folders, files = tree(root)
    before = len(check(folders, files))
    new_backend_file = "// a planted file\n"
    plants = [
        # A new top-level folder, with a wrong include or with none.
        ("tarot/cards.cpp", '#include "app/oracle_window.h"', True),
        ("tarot/cards.cpp", "#include <QString>", True),
        ("tarot/cards.cpp", '#include "ui/objects.h"', True),
        ("notes/todo.txt", "", True),
        # Between the subsystems and the program.
        ("dreambook/dream_dialog.cpp", '#include "numerology/letters.h"', True),
        ("hexagram/casting.cpp", "#include <QString>", True),
        ("dreambook/keywords.cpp", "#include <numerology/letters.h>", True),
        ("numerology/kabbalah.cpp", '#include "app/oracle_window.h"', True),
        ("resources/resources.cpp", '#include "dreambook/keywords.h"', True),
        ("resources/resources.cpp", "#include <windows.h>", True),
        # The core of ui/ includes no backend and no toolkit.
        ("ui/objects.cpp", '#include "ui/qt/qt_text.h"', True),
        ("ui/objects.cpp", '#include "ui/win32/win32_screen.h"', True),
        ("ui/gdi.cpp", "#include <QtGui/QColor>", True),
        ("ui/gdi.cpp", "#include <windows.h>", True),
        ("ui/gdi.cpp", "#include <Windows.h>", True),
        ("ui/strings.cpp", "#include <emscripten.h>", True),
        ("ui/strings.cpp", "#include <emscripten/html5.h>", True),
        ("ui/session.cpp", '#include "app/oracle_app.h"', True),
        # A backend includes the core and itself, never another backend or its toolkit.
        ("ui/qt/qt_screen.cpp", '#include "hexagram/casting.h"', True),
        ("ui/qt/qt_screen.cpp", '#include "ui/win32/win32_screen.h"', True),
        ("ui/qt/qt_screen.cpp", "#include <emscripten.h>", True),
        ("ui/win32/planted.cpp", '#include "ui/qt/qt_text.h"', True),
        ("ui/win32/planted.cpp", "#include <QWidget>", True),
        ("ui/web/planted.cpp", "#include <windows.h>", True),
        ("ui/web/planted.cpp", '#include "ui/win32/win32_screen.h"', True),
        ("ui/gtk/planted.cpp", '#include "ui/qt/qt_text.h"', True),
        ("ui/gtk/planted.cpp", "#include <QWidget>", True),
        # Of app/, only the entry includes a backend, and only its own edition's.
        ("app/oracle_window.cpp", '#include "ui/qt/qt_screen.h"', True),
        ("app/main.cpp", '#include "ui/win32/win32_screen.h"', True),
        ("app/main.cpp", "#include <QApplication>", True),
        ("app/main_win32.cpp", '#include "ui/qt/qt_platform.h"', True),
        ("app/main_win32.cpp", "#include <windows.h>", True),
        # What the arrows allow stays allowed.
        ("hexagram/casting.cpp", '#include "resources/ids.h"', False),
        ("ui/qt/qt_screen.cpp", "#include <QWidget>", False),
        ("ui/qt/qt_screen.cpp", '#include "ui/box_layout.h"', False),
        ("ui/win32/planted.cpp", "#include <windows.h>", False),
        ("ui/win32/planted.cpp", '#include "ui/win32/win32_screen.h"', False),
        ("ui/win32/planted.cpp", '#include "ui/dialog_manager.h"', False),
        ("ui/web/planted.cpp", "#include <emscripten/emscripten.h>", False),
        ("app/main.cpp", '#include "ui/qt/qt_platform.h"', False),
        ("app/main_win32.cpp", '#include "ui/win32/win32_platform.h"', False),
        ("app/main_web.cpp", '#include "app/oracle_app.h"', False),
        ("tests/ui_qt/qt_backend_test.cpp", "#include <QWidget>", False),
        ("tests/ui_win32/planted_test.cpp", '#include "ui/win32/win32_screen.h"', False),
        ("cmake/planted.cpp", "#include <windows.h>", False),
    ]
    failed = 0
    for path, line, refused in plants:
        planted_folders = folders | {Path(path).parts[0]}
        planted_files = dict(files)
        if path.endswith(SOURCE_SUFFIXES):
            planted_files[path] = line + "\n" + files.get(path, new_backend_file)
        after = len(check(planted_folders, planted_files))
        ok = (after > before) == refused
        print(f"{'ok  ' if ok else 'FAIL'} {path} + {line or '(a folder)'}: {'refused' if after > before else 'allowed'}")
        failed += not ok
    return failed


def main(argv):
    if len(argv) == 3 and argv[1] == "--planted":
        return 1 if planted(Path(argv[2])) else 0
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    wrong = check(*tree(Path(argv[1])))
    for line in wrong:
        print(line)
    if not wrong:
        print("every include points the way the layers do")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
