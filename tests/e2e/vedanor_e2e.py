#!/usr/bin/python3
"""Runs the real Веданор on a private X server and goes through every command
from the keyboard, as a person would, reading each box through AT-SPI.

    /usr/bin/python3 vedanor_e2e.py PROGRAM OUTPUT_DIR

Run it with Debian's python3: pyatspi comes from python3-pyatspi. It starts
Xvfb, then itself again inside a private D-Bus session (which brings up the
AT-SPI bus), where it starts openbox and the program. OUTPUT_DIR receives a
numbered screenshot of every step, the transcript e2e.log and the logs of
the program and of the helpers.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import traceback
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree

import overlap  # noqa: E402
import session  # noqa: E402
from screen import Failure, Screen, check, keysym, rows_shown  # noqa: E402

TOTAL_SECONDS = 240  # the whole run; CTest's limit is above it
INSIDE_SECONDS = 200  # the scenario, so that it still fails with a screenshot of its own

MAIN_CAPTION = " Веданор for Windows"
CHOICE_MENU = ["Гексаграммы", "Кабалистика", "Сонник", "", "Выход"]
HELP_MENU = ["Справка", "", "О программе"]
OK = ("OK",)

INTRODUCTION = (
    '  "Сеанс" начинается с того, что Вы мысленно формулируете\n'
    "вопрос, на который ждёте ответа. Компьютер 6 раз имити-\n"
    "рует подбрасывание монет. Вам нужно лишь нажать клавишу,\n"
    "чтобы остановить генерацию случайных результатов. По полу-\n"
    "ченным данным компьютер строит гексаграммы и определяет\n"
    "ответ. \n"
    ' В течении одного "сеанса" не задавайте один и тот же вопрос,\n'
    "даже если ответом Вы не удовлетворены или он кажется Вам\n"
    "слишком мрачным.")
PROMPT = 'Мысленно сформулируйте вопрос и нажмите "Ok".'
WARNING = (
    "  Если Вам выпала гексаграмма под номером 3, 29, 39\n"
    "или 47, ни в коем случае не расстраивайтесь, а примите\n"
    "во внимание содержащиеся в тексте рекомендации.")
UNLUCKY = (3, 29, 39, 47)
SOLID, BROKEN = "_____", "__  __"
ROW_LABELS = {1: "      Верхняя гексаграмма", 4: "      Нижняя гексаграмма"}  # by row, top row 0

HINT = "Введите фамилию, имя, год рождения."
MEANINGS = ("Похвала.", "Неверие, безбожие.", "Проступок, несчастье.")
FATEFUL_YEARS = '"Судьбоносные" годы:\n 1978,1985,1990,1991,1993,1997,2005,2012,2017,2018,2020,2024.'

ABOUT_LINES = ["Веданор for Windows.", "Версия 1.0, 2026 год", "Сделано командой «Веданор»"]
HELP_TEXT = (
    " Эта программа предлагает наиболее распространённые виды гаданий. Гадание на гексаграммах "
    'было распространено в Древнем Китае ("Книга Перемен"). Каждой комбинации гексаграмм '
    "соответствует своё толкование. Кабалистика - древний способ гаданий о судьбе человека, "
    "основанный на предположении, что все буквы имени человека сопо-      ставлены цифрам, а цифры - "
    "вечны и непреложны. Сонник поможет найти тайный смысл своих снов, сопоставить их с реальным "
    "миром. Удачи Вам!")


def spoken(text):
    """A box's text as a screen reader gets it: a word hyphenated at a line's end whole again."""
    return re.sub(r"(?<=\w)-\n(?=\w)", "", text)


def check_reading(number, reading, readings):
    """A reading read back whole, its lines joined by LF, against the book's figures for its hexagram."""
    lines, characters, first = readings[number]
    shown = reading.split("\n")
    what = f"casting reading (the picture shows hexagram {number})"
    check(f"{what}: first line", shown[0], first)
    check(f"{what}: number of lines", len(shown), lines)
    check(f"{what}: length, CR LF counted as two", len(reading) + len(shown) - 1, characters)


class Transcript:
    def __init__(self, path):
        self.file = open(path, "w", encoding="utf-8")

    def __call__(self, line):
        print(line, flush=True)
        self.file.write(line + "\n")
        self.file.flush()


class Person:
    """Goes through the menus and boxes from the keyboard, checking what each shows."""

    def __init__(self, screen, log):
        self.screen = screen
        self.log = log

    def press(self, key):
        self.screen.key(key)

    def choose(self, menu, menu_key, items, item_key, shot):
        self.press(f"alt+{menu_key}")
        check(f"the items of the menu {menu!r}", self.screen.menu_open(menu), items)
        self.screen.shot(shot)
        self.press(item_key)

    def window(self, what, shot, role, caption, focused=True):
        window = self.screen.new_window(what, focused)
        self.log(f"{what}: {window.describe()}")
        self.screen.shot(shot)
        check(f"{what}: role", window.role, role)
        check(f"{what}: caption", window.caption, caption)
        return window

    def box(self, what, shot, caption, text=None, buttons=OK, alert=False):
        """Waits for a message box and checks it; text None leaves the text to the caller.
        Errors and warnings are alerts, messages and questions dialogs."""
        box = self.window(what, shot, "alert" if alert else "dialog", caption)
        check(f"{what}: number of texts", len(box.labels), 1)
        if text is not None:
            check(f"{what}: text", box.labels[0], spoken(text))
            check(f"{what}: rows on the screen", rows_shown(box.label_objects[0]), text.count("\n") + 1)
        check(f"{what}: buttons", box.buttons, list(buttons))
        check(f"{what}: focus", box.focus, ("push button", 0, buttons[0]))
        return box

    def type_into(self, dialog, edit, text):
        """Types one character a call and waits for each to arrive."""
        check(f"{dialog.caption!r}: focus before typing {text!r}", dialog.focus, ("text", edit, ""))
        for n in range(1, len(text) + 1):
            def arrived(window, typed=text[:n]):
                if window.edits[edit] != typed:
                    check(f"edit {edit} while typing", window.edits[edit], typed[:-1])  # not there yet
                    return False
                return True

            self.press(keysym(text[n - 1]))
            self.screen.wait_for(dialog, f"edit {edit} to read {text[:n]!r}", arrived)

    def tab_to(self, window, focus):
        self.press("Tab")
        return self.screen.wait_for(window, f"the focus to move to {focus!r}", lambda w: w.focus == focus)

    def back_to_main(self, shot):
        main = self.screen.idle()
        check("main window caption", main.caption, MAIN_CAPTION)
        self.screen.shot(shot)


def hexagram_book():
    """The table of numbers and the figures of the 64 readings, from hexagram_book.json."""
    book = json.loads((HERE / "hexagram_book.json").read_text(encoding="utf-8"))
    readings = {number: (lines, characters, first) for number, lines, characters, first in book["readings"]}
    if sorted(readings) != list(range(1, 65)) or sorted(sum(book["table"], [])) != list(range(1, 65)):
        raise Failure("hexagram_book.json: expected 64 readings and a table of 1..64")
    return book["table"], readings


def drawn_hexagram(picture, numbers):
    """The hexagram the picture box draws, by the book's table of numbers."""
    rows = picture.split("\n")
    check("casting picture: number of rows", len(rows), 6)
    lines = {}  # line 1 is the bottom row, 1 solid and 2 broken
    for row_index, row in enumerate(rows):
        label = ROW_LABELS.get(row_index, "")
        line = row[:len(row) - len(label)]
        if not row.endswith(label) or line not in (SOLID, BROKEN):
            raise Failure(f"casting picture: row {row_index + 1} is {row!r}, "
                          f"expected {SOLID!r} or {BROKEN!r}" + (f" followed by {label!r}" if label else ""))
        lines[6 - row_index] = 1 if line == SOLID else 2

    def trigram(bottom, middle, top):  # 1..8, the bottom line weighing most
        return 1 + 4 * (lines[bottom] - 1) + 2 * (lines[middle] - 1) + (lines[top] - 1)

    return numbers[trigram(4, 5, 6) - 1][trigram(1, 2, 3) - 1]


def casting(person, readings, numbers):
    person.choose("Выбор", "Cyrillic_ve", CHOICE_MENU, "Cyrillic_ghe", "casting-menu")
    person.box("casting introduction", "casting-introduction", " Гексаграммы", INTRODUCTION)
    person.press("Return")
    person.box("casting prompt", "casting-prompt", " Внимание!", PROMPT, alert=True)
    person.press("Return")
    for throw in range(1, 7):
        dialog = person.window(f"casting dialog {throw}", f"casting-throw-{throw}", "dialog", " Гексаграммы")
        check("casting dialog: texts", dialog.labels, ["Нажмите клавишу Enter."])
        check("casting dialog: buttons", dialog.buttons, ["Enter"])
        check("casting dialog: focus", dialog.focus, ("push button", 0, "Enter"))
        person.press("Return")

    picture = person.box("casting picture", "casting-picture", " Гексаграммы")
    number = drawn_hexagram(picture.labels[0], numbers)
    # Beside the picture, the words for it: ян and инь from the top.
    words = ", ".join("ян" if row.startswith(SOLID) else "инь" for row in picture.labels[0].split("\n"))
    described = picture.label_objects[0].description
    check("casting picture: its description", described.startswith(f"Гексаграмма, черты сверху вниз: {words}. "), True)
    person.log(f"the picture shows hexagram {number}")
    person.press("Return")

    box = person.box("casting reading", "casting-reading", " Гексаграммы")
    reading = box.labels[0]
    lines, characters, first = readings[number]
    rows = rows_shown(box.label_objects[0])
    # AT-SPI hands CR LF on as LF; a word hyphenated at a line's end comes whole.
    joined = rows - 1 - reading.count("\n")
    what = f"casting reading (the picture shows hexagram {number})"
    check(f"{what}: begins with its first line", reading.startswith(re.sub(r"(?<=\w)-$", "", first)), True)
    check(f"{what}: number of lines on the screen", rows, lines)
    check(f"{what}: length, CR LF counted as two", len(reading) + 2 * joined + rows - 1, characters)
    person.press("Return")

    if number in UNLUCKY:
        person.box("casting warning", "casting-warning", " Внимание!", WARNING, alert=True)
        person.press("Return")
    person.back_to_main("casting-done")


def numerology(person):
    person.choose("Выбор", "Cyrillic_ve", CHOICE_MENU, "Cyrillic_ka", "numerology-menu")
    person.box("numerology hint", "numerology-hint", " Подсказка", HINT, alert=True)
    person.press("Return")
    dialog = person.window("numerology dialog", "numerology-dialog", "dialog", " Кабалистика")
    check("numerology dialog: texts", dialog.labels, ["Ф:", "И:", "Год:"])
    check("numerology dialog: buttons", dialog.buttons, ["Ok", "Отмена"])
    check("numerology dialog: edits", dialog.edits, ["", "", ""])
    check("numerology dialog: what a reader calls the edits", dialog.edit_names, ["Ф:", "И:", "Год:"])
    person.type_into(dialog, 0, "Иванов")
    dialog = person.tab_to(dialog, ("text", 1, ""))
    person.type_into(dialog, 1, "Иван")
    dialog = person.tab_to(dialog, ("text", 2, ""))
    person.type_into(dialog, 2, "1970")
    person.screen.shot("numerology-filled")
    person.press("Return")
    for n, meaning in enumerate(MEANINGS, 1):
        person.box(f"numerology meaning {n}", f"numerology-meaning-{n}", " Кабалистика", meaning)
        person.press("Return")
    person.box("numerology fateful years", "numerology-years", " Кабалистика", FATEFUL_YEARS)
    person.press("Return")
    person.back_to_main("numerology-done")


def dream_book(person):
    person.choose("Выбор", "Cyrillic_ve", CHOICE_MENU, "Cyrillic_es", "dreams-menu")
    dialog = person.window("dream dialog", "dreams-dialog", "dialog", " Сонник")
    check("dream dialog: texts", dialog.labels, ["Что приснилось:"])
    check("dream dialog: what a reader calls the list", dialog.list_names, ["Что приснилось:"])
    check("dream dialog: buttons", dialog.buttons, ["Ok", "Отмена"])
    check("dream dialog: the keyword selected at first", dialog.selected, ["Арбузы"])
    for row in (1, 2):
        person.press("Down")
        dialog = person.screen.wait_for(dialog, f"list row {row} to be selected",
                                        lambda w, row=row: w.selected == [w.items[row]])
    check("dream dialog: the keyword two rows down", dialog.selected, ["Болото"])
    person.screen.shot("dreams-selected")
    person.press("Return")
    person.box("dream reading", "dreams-reading", " Сонник", "Болото - плакать будешь.")
    person.press("Return")
    person.back_to_main("dreams-done")


def about_and_help(person):
    person.choose("Помощь", "Cyrillic_pe", HELP_MENU, "Cyrillic_o", "about-menu")
    about = person.window("About", "about", "dialog", "  О программе")
    check("About: texts", about.labels, ABOUT_LINES)
    check("About: buttons", about.buttons, ["Ok"])
    check("About: focus", about.focus, ("push button", 0, "Ok"))
    person.press("Return")
    person.back_to_main("about-done")

    person.choose("Помощь", "Cyrillic_pe", HELP_MENU, "Cyrillic_es", "help-menu")
    help_window = person.window("Help", "help", "dialog", " Справка", focused=False)  # nothing in it takes focus
    check("Help: texts", help_window.labels, [HELP_TEXT])
    check("Help: buttons", help_window.buttons, [])
    person.press("Escape")
    person.back_to_main("help-done")


def exit_twice(person, program, deadline):
    person.choose("Выбор", "Cyrillic_ve", CHOICE_MENU, "Cyrillic_ve", "exit-menu")
    question = person.box("exit question", "exit-question", " Выход", "Выйти из программы?", ("Да", "Нет"))
    person.tab_to(question, ("push button", 1, "Нет"))
    person.screen.shot("exit-no")
    person.press("Return")
    person.back_to_main("exit-declined")
    check("the program's exit code after No (None: still running)", program.poll(), None)

    person.choose("Выбор", "Cyrillic_ve", CHOICE_MENU, "Cyrillic_ve", "exit-menu-again")
    person.box("exit question again", "exit-question-again", " Выход", "Выйти из программы?", ("Да", "Нет"))
    person.press("Return")
    try:
        code = program.wait(deadline.left(15))
    except subprocess.TimeoutExpired:
        code = None
    check("the program's exit code after Yes (None: still running)", code, 0)
    person.screen.shot("exited")


def inside(program_path, out_dir, seconds):
    """The scenario, run inside the private D-Bus session."""
    os.dup2(1, 2)  # tracebacks to the test's output; D-Bus' chatter stays in its log
    deadline = session.Deadline(seconds)
    log = Transcript(out_dir / "e2e.log")
    numbers, readings = hexagram_book()
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    wm = program = screen = None
    with open(out_dir / "openbox.log", "wb") as wm_log, open(out_dir / "vedanor.log", "wb") as program_log:
        try:
            wm = session.start_openbox(deadline, os.environ["XDG_RUNTIME_DIR"], wm_log)
            program = subprocess.Popen([program_path], env=env, stdin=subprocess.DEVNULL,
                                       stdout=program_log, stderr=subprocess.STDOUT)
            screen = Screen(program, out_dir, deadline, log)
            person = Person(screen, log)
            person.back_to_main("started")
            casting(person, readings, numbers)
            numerology(person)
            dream_book(person)
            about_and_help(person)
            exit_twice(person, program, deadline)
            overlap.run_all(Person, program_path, env, out_dir, deadline, log)
            log("PASSED")
            return 0
        except Exception as error:  # a failed check, or anything else that stopped the run
            log(f"FAILED: {error if isinstance(error, Failure) else traceback.format_exc()}")
            if screen is not None and program.poll() is None:
                log(f"screenshot: {screen.shot('failure').name}")
            return 1
        finally:
            for process in (program, wm):
                session.stop(process)


def outside(program_path, out_dir):
    """Starts the X server and the D-Bus session, runs the scenario in it, and cleans up."""
    deadline = session.Deadline(TOTAL_SECONDS)
    out_dir.mkdir(parents=True, exist_ok=True)
    for old in list(out_dir.glob("*.png")) + list(out_dir.glob("*.log")):
        old.unlink()
    work = tempfile.mkdtemp(prefix="vedanor-e2e-")
    env = session.private_env(work)
    try:
        return session.run_in_session(deadline, out_dir, env, [sys.executable, str(Path(__file__).resolve()), "--inside",
                                                               program_path, str(out_dir), str(INSIDE_SECONDS)],
                                      announce=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(session.run_script(sys.argv, __doc__, inside, outside))
