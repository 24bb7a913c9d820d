#!/usr/bin/env python3
"""Checks that every command of the main menu is in each table of commands
the tests keep by hand. The tables stay written out, as oracles, but a new
menu item that one of them lacks fails here at once, in one message that
names every table to extend.

  check_commands.py ROOT            # exit 1, naming the tables, if a command is missing
  check_commands.py --planted ROOT  # shows that a planted menu item is reported in every table
"""
import re
import shutil
import sys
import tempfile
from pathlib import Path

MENU = "resources/resources.cpp"
IDS = ("resources/ids.h", "ui/windows.h")


def between(text, start, end):
    """The text from the first start to the first end after it, or ''."""
    at = text.find(start)
    if at < 0:
        return ""
    stop = text.find(end, at + len(start))
    return text[at:stop if stop >= 0 else len(text)]


# Each table: where it is, what it is, and how it names a command: by its
# identifier (cm_Name), its caption, or its number.
TABLES = (
    ("tests/app/oracle_window_test.cpp", "the menu (MainMenu)", "number",
     lambda t: between(t, "const std::vector<std::string> expected = {", "};")),
    ("tests/app/oracle_window_test.cpp", "the command table (CommandTableTest)", "name",
     lambda t: between(t, "INSTANTIATE_TEST_SUITE_P(\n    MenuOneHundred", "[](const auto& info)")),
    ("tests/app/overlap_test.cpp", "the scenarios (Scenarios)", "name",
     lambda t: between(t, "const TScenario Scenarios[] = {", "\n};")),
    ("tests/app/overlap_test.cpp", "the commands sent while a modal is up (WhileModal)", "name",
     lambda t: between(t, "program.Screen.WhileModal = [&] {", "};")),
    ("tests/e2e/vedanor_e2e.py", "the menus' items (CHOICE_MENU, HELP_MENU)", "caption",
     lambda t: between(t, "CHOICE_MENU = ", "\n") + between(t, "HELP_MENU = ", "\n")),
    ("tests/e2e/overlap.py", "the menu items (MENU_ITEMS)", "caption",
     lambda t: between(t, "MENU_ITEMS = ", "\n")),
    ("tests/ui_win32/win32_e2e.py", "the command numbers (CM_...)", "number",
     lambda t: between(t, "CM_HEXAGRAMS,", "\n")),
)


def menu_commands(root):
    """(identifier, caption, number) of each item of the main menu."""
    numbers = {}
    for ids in IDS:
        for name, value in re.findall(r"constexpr int (cm_\w+) = (\d+);", (root / ids).read_text(encoding="utf-8")):
            numbers[name] = int(value)
    items = re.findall(r'\{"([^"]+)"_cp1251, (cm_\w+)\}', (root / MENU).read_text(encoding="utf-8"))
    return [(name, caption.replace("&", ""), numbers.get(name)) for caption, name in items]


def names(kind, command):
    name, caption, number = command
    if kind == "name":
        return re.compile(rf"\b{name}\b")
    if kind == "caption":
        return re.compile(rf"\"{re.escape(caption)}\"")
    return re.compile(rf"\b{number}\b")


def missing(root):
    """For each command some table lacks: the command and the tables."""
    commands = menu_commands(root)
    if not commands:
        return [("no menu items found in " + MENU, [])]
    gaps = []
    for command in commands:
        lacking = []
        for path, what, kind, part in TABLES:
            table = part((root / path).read_text(encoding="utf-8"))
            if not table:
                lacking.append(f"{path}: {what} (not found)")
            elif not names(kind, command).search(table):
                lacking.append(f"{path}: {what}")
        if lacking:
            gaps.append((f"the menu has «{command[1]}» ({command[0]} = {command[2]})", lacking))
    return gaps


def report(gaps):
    for command, lacking in gaps:
        print(f"{command}, which these tables lack; add it to each:")
        for place in lacking:
            print(f"  {place}")


def planted(root):
    """A copy of the tree with one more menu item: every table must be named."""
    with tempfile.TemporaryDirectory() as work:
        copy = Path(work)
        for path in {MENU, *IDS, *(t[0] for t in TABLES)}:
            (copy / path).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(root / path, copy / path)
        menu = copy / MENU
        text = menu.read_text(encoding="utf-8")
        item = '    {"&Сонник"_cp1251, cm_DreamBook},\n'
        if item not in text:
            print("the planted item has no place: the menu's Сонник line is gone")
            return 1
        menu.write_text(text.replace(item, item + '    {"&Гадание на картах"_cp1251, cm_Cards},\n'), encoding="utf-8")
        taken = {number for _, _, number in menu_commands(root)}
        number = next(n for n in range(4321, 10000) if n not in taken)
        ids = copy / IDS[0]
        ids.write_text(ids.read_text(encoding="utf-8") + f"constexpr int cm_Cards = {number};\n", encoding="utf-8")
        # Only the planted item is this check's business; the tree's own gaps are the other test's.
        gaps = [gap for gap in missing(copy) if "cm_Cards" in gap[0]]
        report(gaps)
        named = len(gaps) == 1 and len(gaps[0][1]) == len(TABLES)
        print("the planted menu item is reported in every table" if named else
              "FAILED: the planted menu item is not reported in every table, and only there")
        return 0 if named else 1


def main(argv):
    if len(argv) == 3 and argv[1] == "--planted":
        return planted(Path(argv[2]))
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    gaps = missing(Path(argv[1]))
    report(gaps)
    if not gaps:
        print(f"every command of the menu is in each of the {len(TABLES)} tables")
    return 1 if gaps else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
