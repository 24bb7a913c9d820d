#!/usr/bin/python3
"""Runs the real vedanor.exe under Wine on a private X server, in Wine's
virtual desktop, and goes through every command from a test program inside
the same Wine (driver.exe), which finds the program's windows, reads their
texts and drives them through the Windows interface: the keyboard, posted
menu commands, button clicks, list selections. Every text is checked against
the oracles of the Linux end-to-end run (tests/e2e/vedanor_e2e.py).

    win32_e2e.py PREFIX PROGRAM DRIVER OUTPUT_DIR

OUTPUT_DIR receives a numbered screenshot of every step and the transcript
e2e.log. A second and third run start the program at 150 % and 200 % on
smaller screens, cast a hexagram there and end the program through the end
of the Windows session, asked over a command's dialog.
"""

import json
import subprocess
import sys
import time
import traceback
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.dont_write_bytecode = True

import wine  # noqa: E402
import session  # noqa: E402
from vedanor_e2e import (ABOUT_LINES, FATEFUL_YEARS, HELP_TEXT, HINT, INTRODUCTION, MAIN_CAPTION,  # noqa: E402
                         MEANINGS, PROMPT, UNLUCKY, WARNING, Transcript, check, check_reading, drawn_hexagram,
                         hexagram_book)
from screen import Failure  # noqa: E402

TOTAL_SECONDS = 280
POLL = 0.05

WM_CLOSE, WM_COMMAND, WM_SYSCOMMAND = 0x0010, 0x0111, 0x0112
WM_QUERYENDSESSION, WM_ENDSESSION = 0x0011, 0x0016
LB_SETCURSEL = 0x0186
SC_CLOSE, SC_MINIMIZE, SC_RESTORE = 0xF060, 0xF020, 0xF120
WS_MAXIMIZEBOX, WS_MINIMIZEBOX, WS_THICKFRAME, WS_SYSMENU, WS_CAPTION = 0x10000, 0x20000, 0x40000, 0x80000, 0xC00000
CM_HEXAGRAMS, CM_KABBALAH, CM_DREAMBOOK, CM_HELP, CM_ABOUT, CM_EXIT = 101, 102, 103, 104, 999, 24340
ICON_STATIC = 0x0440  # the id of the icon in Windows' message boxes


class Window:
    """A top-level window of the program as the driver read it."""

    def __init__(self, data, focus):
        self.data = data
        self.hwnd = data["hwnd"]
        self.caption = data["caption"]
        self.controls = data["controls"]
        self.enabled = data["enabled"]
        shown = [c for c in self.controls if c["visible"]]
        # Texts as a reader gets them: CR LF as one line break.
        self.labels = [c["text"].replace("\r\n", "\n") for c in shown
                       if c["class"].lower() == "static" and c["text"] and c["id"] != ICON_STATIC]
        self.buttons = [c["text"].replace("&", "") for c in shown if c["class"].lower() == "button"]
        self.edits = [c["text"] for c in shown if c["class"].lower() == "edit"]
        self.edit_names = [c.get("reader") for c in shown if c["class"].lower() == "edit"]
        self.lists = [c for c in shown if c["class"].lower() == "listbox"]
        self.items = self.lists[0]["items"] if self.lists else []
        self.selected = [self.items[self.lists[0]["selected"]]] if self.lists and self.lists[0]["selected"] >= 0 else []
        self.focus = None
        kinds = {"button": "push button", "edit": "text", "listbox": "list"}
        for c in shown:
            kind = kinds.get(c["class"].lower())
            if c["focused"] and kind is not None:
                same = [d for d in shown if d["class"].lower() == c["class"].lower()]
                self.focus = (kind, same.index(c), c["text"].replace("&", ""))

    def control(self, cls, index=0):
        return [c for c in self.controls if c["class"].lower() == cls and c["visible"]][index]

    def describe(self):
        return f"{self.data['class']} {self.caption!r} at {self.data['rect']}, labels {self.labels!r:.120}, " \
               f"buttons {self.buttons}, focus {self.focus}"


class Desktop:
    """The program's windows through the driver, and screenshots."""

    def __init__(self, wine_run, driver, out_dir, deadline, log):
        self.wine, self.driver, self.out_dir, self.deadline, self.log = wine_run, driver, out_dir, deadline, log
        self.shots = 0
        self.seen = set()
        self.width, self.height = (int(n) for n in wine_run.size.split("x"))

    def ask(self, command):
        self.driver.stdin.write((command + "\n").encode("utf-8"))
        self.driver.stdin.flush()
        line = self.driver.stdout.readline()
        if not line:
            raise Failure(f"the driver ended at {command!r}")
        return json.loads(line)

    def end_session(self, name):
        """Wine's own end of the session: WM_QUERYENDSESSION to every window,
        then WM_ENDSESSION; wineboot's exit code is 0 when every program agreed.
        Its account goes to a log: its errors, and any program it had to end
        itself because that one was still running after WM_ENDSESSION."""
        path = self.out_dir / f"wineboot-{name}-{self.wine.dpi}.log"
        with open(path, "wb") as log:
            process = subprocess.Popen([wine.WINE, "wineboot", "--end-session"],
                                       env=dict(self.wine.env, WINEDEBUG="-all,err+all,+wineboot"),
                                       stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        process.log = path
        return process

    def windows(self):
        answer = self.ask("windows")
        return answer, [Window(w, answer["focus"]) for w in answer["windows"]]

    def shot(self, name):
        self.shots += 1
        path = self.out_dir / f"{self.shots:02d}-{name}.png"
        self.wine.shot(path)
        return path

    def wait(self, what, predicate, seconds=15):
        until = session.Deadline(self.deadline.left(seconds))
        last = None
        while True:
            answer, windows = self.windows()
            last = windows
            result = predicate(answer, windows)
            if result:
                return result
            if until.passed():
                raise Failure(f"waited in vain for {what}; windows: {[w.describe() for w in last]}")
            time.sleep(POLL)

    def top(self, what):
        """The new modal: the active window, not the main one, not seen before."""
        def found(answer, windows):
            for w in windows:
                if w.hwnd == answer["active"] and w.data["class"] == "#32770" and w.hwnd not in self.seen and w.enabled:
                    return w
            return None
        window = self.wait(what, found)
        self.seen.add(window.hwnd)
        # Let it finish showing before it is read and shot.
        time.sleep(0.15)
        _, windows = self.windows()
        return next(w for w in windows if w.hwnd == window.hwnd)

    def idle(self):
        """Only the main window is up, enabled and active."""
        def found(answer, windows):
            mains = [w for w in windows if w.data["class"] == "TWindow"]
            if len(windows) == 1 and mains and mains[0].enabled and answer["active"] == mains[0].hwnd:
                return mains[0]
            return None
        return self.wait("the main window alone and active", found)

    def current(self, window):
        _, windows = self.windows()
        for w in windows:
            if w.hwnd == window.hwnd:
                return w
        raise Failure(f"{window.caption!r} is gone")


class Person:
    def __init__(self, desktop, log):
        self.desktop, self.log = desktop, log

    def keys(self, *chords):
        self.desktop.ask("keys " + " ".join(chords))

    def type(self, text):
        self.desktop.ask("type " + text)

    def menu(self, popup_letter, item_letter, shot):
        """Alt, then the popup's and the item's underlined letters."""
        self.keys("Alt")
        time.sleep(0.2)
        self.type(popup_letter)
        time.sleep(0.3)
        self.desktop.shot(shot)
        self.type(item_letter)

    def post_command(self, main, command):
        self.desktop.ask(f"post {main.hwnd} {WM_COMMAND} {command} 0")

    def window(self, what, shot, caption):
        window = self.desktop.top(what)
        self.log(f"{what}: {window.describe()}")
        self.desktop.shot(shot)
        check(f"{what}: caption", window.caption, caption)
        left, top, right, bottom = window.data["rect"]
        check(f"{what}: inside the screen", (left >= 0, top >= 0, right <= self.desktop.width,
                                            bottom <= self.desktop.height), (True, True, True, True))
        return window

    def box(self, what, shot, caption, text=None, buttons=("OK",)):
        box = self.window(what, shot, caption)
        check(f"{what}: number of texts", len(box.labels), 1)
        if text is not None:
            check(f"{what}: text", box.labels[0], text)
        check(f"{what}: buttons", box.buttons, list(buttons))
        check(f"{what}: focus", box.focus, ("push button", 0, buttons[0]))
        check(f"{what}: a system icon", any(c["id"] == ICON_STATIC for c in box.controls), True)
        self.text_lines(what, box)
        return box

    def text_lines(self, what, box):
        """The text control holds the text's own lines and no more: as tall as
        their count times its font's line height, as wide as the widest, so
        that nothing is wrapped again or cut off at a line's end."""
        text = next(c for c in box.controls if c["visible"] and c["class"].lower() == "static" and c["text"]
                    and c["id"] != ICON_STATIC)
        lines = self.desktop.ask(f"lines {text['hwnd']}")
        count = text["text"].count("\n") + 1
        width, height = lines["client"]
        self.log(f"{what}: {count} lines of {lines['lineheight']} px in {lines['face']!r} (the control's own font: "
                 f"{lines['own']}), widest {max(lines['widths'])} px, client {width} x {height}")
        check(f"{what}: the text scrolls (it fits this screen)", lines["scrolls"], False)
        check(f"{what}: the text's height in lines of its font", height, count * lines["lineheight"])
        check(f"{what}: every line fits the text's width", [w for w in lines["widths"] if w > width], [])

    def type_into(self, dialog, edit, text):
        check(f"{dialog.caption!r}: focus before typing {text!r}", dialog.focus, ("text", edit, ""))
        for n in range(1, len(text) + 1):
            self.type(text[n - 1])
            self.desktop.wait(f"edit {edit} to read {text[:n]!r}",
                              lambda a, ws, typed=text[:n]: self.desktop.current(dialog).edits[edit] == typed)
        return self.desktop.current(dialog)

    def tab_to(self, window, focus):
        self.keys("Tab")
        return self.desktop.wait(f"the focus to move to {focus!r}",
                                 lambda a, ws: (w := self.desktop.current(window)).focus == focus and w)

    def back_to_main(self, shot):
        main = self.desktop.idle()
        check("main window caption", main.caption, MAIN_CAPTION)
        self.desktop.shot(shot)
        return main


def check_main(main, log, dpi):
    """The outer frame at its place and size, the frame's buttons, the class."""
    scale = dpi / 96
    left, top, right, bottom = main.data["rect"]
    log(f"main window at {main.data['rect']}, client {main.data['client']}, dpi {dpi}")
    check("main window caption", main.caption, MAIN_CAPTION)
    check("main window outer size", (right - left, bottom - top), (round(450 * scale), round(250 * scale)))
    style = main.data["style"] & 0xFFFFFFFF
    check("main window frame: caption, system menu, sizing border, minimize box",
          style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX), WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX)
    check("main window frame: no maximize box", style & WS_MAXIMIZEBOX, 0)
    check("main window class style", main.data["classstyle"], 0x000B)
    return left, top


def casting(person, main, numbers, readings):
    person.menu("в", "г", "casting-menu")
    person.box("casting introduction", "casting-introduction", " Гексаграммы", INTRODUCTION)
    person.keys("Return")
    person.box("casting prompt", "casting-prompt", " Внимание!", PROMPT)
    person.keys("Return")
    for throw in range(1, 7):
        dialog = person.window(f"casting dialog {throw}", f"casting-throw-{throw}", " Гексаграммы")
        check("casting dialog: texts", dialog.labels, ["Нажмите клавишу Enter."])
        check("casting dialog: buttons", dialog.buttons, ["Enter"])
        check("casting dialog: focus", dialog.focus, ("push button", 0, "Enter"))
        person.keys("Return")
    number = drawn_hexagram(person.box("casting picture", "casting-picture", " Гексаграммы").labels[0], numbers)
    person.log(f"the picture shows hexagram {number}")
    person.keys("Return")
    reading = person.box("casting reading", "casting-reading", " Гексаграммы").labels[0]
    check_reading(number, reading, readings)
    person.keys("Return")
    if number in UNLUCKY:
        person.box("casting warning", "casting-warning", " Внимание!", WARNING)
        person.keys("Return")
    person.back_to_main("casting-done")


def numerology(person, desktop, main):
    # Posted, as another program would send the menu's command.
    person.post_command(main, CM_KABBALAH)
    hint = person.box("numerology hint", "numerology-hint", " Подсказка", HINT)
    # While the box is up nothing else starts, whatever way it is asked for.
    for command in (CM_HEXAGRAMS, CM_DREAMBOOK, CM_ABOUT, CM_EXIT):
        person.post_command(main, command)
    desktop.ask(f"post {main.hwnd} {WM_CLOSE} 0 0")
    time.sleep(0.5)
    _, windows = desktop.windows()
    check("windows while the hint is up", sorted(w.caption for w in windows), sorted([" Подсказка", MAIN_CAPTION]))
    check("the main window while a box is up: enabled", desktop.current(main).enabled, False)
    # Ctrl+C copies the box as Windows' own boxes copy theirs.
    person.keys("Ctrl+C")
    dashes = "-" * 27 + "\r\n"
    desktop.wait("the box on the clipboard", lambda a, ws: desktop.ask("clip-get")["text"] ==
                 dashes + " Подсказка\r\n" + dashes + HINT + "\r\n" + dashes + "OK   \r\n" + dashes)
    check("after Ctrl+C the hint is still up", desktop.current(hint).caption, " Подсказка")
    person.keys("Return")
    dialog = person.window("numerology dialog", "numerology-dialog", " Кабалистика")
    check("numerology dialog: texts", dialog.labels, ["Ф:", "И:", "Год:"])
    check("numerology dialog: buttons", dialog.buttons, ["Ok", "Отмена"])
    check("numerology dialog: edits", dialog.edits, ["", "", ""])
    check("numerology dialog: what a reader calls the edits", dialog.edit_names, ["Ф:", "И:", "Год:"])
    dialog = person.type_into(dialog, 0, "Иванов")
    # Ok with the first name empty: the dialog comes back, in that field.
    person.keys("Return")
    dialog = person.window("numerology dialog again", "numerology-again", " Кабалистика")
    check("numerology dialog again: the surname kept", dialog.edits, ["Иванов", "", ""])
    dialog = person.desktop.wait("the focus in the field left empty",
                                 lambda a, ws: (w := person.desktop.current(dialog)).focus == ("text", 1, "") and w)
    dialog = person.type_into(dialog, 1, "Иван")
    dialog = person.tab_to(dialog, ("text", 2, ""))
    # An emoji and a letter Windows-1251 lacks never reach the field.
    person.type("😀")
    dialog = person.type_into(dialog, 2, "1970")
    desktop.shot("numerology-filled")
    person.keys("Return")
    for n, meaning in enumerate(MEANINGS, 1):
        person.box(f"numerology meaning {n}", f"numerology-meaning-{n}", " Кабалистика", meaning)
        person.keys("Return")
    person.box("numerology fateful years", "numerology-years", " Кабалистика", FATEFUL_YEARS)
    person.keys("Return")
    person.back_to_main("numerology-done")


def dream_book(person, desktop, main):
    person.menu("в", "с", "dreams-menu")
    dialog = person.window("dream dialog", "dreams-dialog", " Сонник")
    check("dream dialog: texts", dialog.labels, ["Что приснилось:"])
    check("dream dialog: buttons", dialog.buttons, ["Ok", "Отмена"])
    check("dream dialog: the keyword selected at first", dialog.selected, ["Арбузы"])
    check("dream dialog: number of keywords", len(dialog.items), 119)
    check("dream dialog: the focus is in the list", dialog.focus[0], "list")
    for row in (1, 2):
        person.keys("Down")
        dialog = desktop.wait(f"list row {row} to be selected",
                              lambda a, ws, row=row: (w := desktop.current(dialog)).selected == [w.items[row]] and w)
    check("dream dialog: the keyword two rows down", dialog.selected, ["Болото"])
    desktop.shot("dreams-selected")
    person.keys("Return")
    person.box("dream reading", "dreams-reading", " Сонник", "Болото - плакать будешь.")
    person.keys("Return")
    main = person.back_to_main("dreams-done")

    # Again from outside: the list keeps the last choice, a selection set by
    # another program and a click on Ok give the same reading.
    person.post_command(main, CM_DREAMBOOK)
    dialog = person.window("dream dialog again", "dreams-again", " Сонник")
    check("dream dialog again: the last choice kept", dialog.selected, ["Болото"])
    desktop.ask(f"send {dialog.lists[0]['hwnd']} {LB_SETCURSEL} 0 0")
    desktop.ask(f"send {dialog.lists[0]['hwnd']} {LB_SETCURSEL} 2 0")
    desktop.ask(f"click {dialog.control('button', 0)['hwnd']}")
    person.box("dream reading again", "dreams-reading-again", " Сонник", "Болото - плакать будешь.")
    _, windows = desktop.windows()
    desktop.ask(f"click {next(w for w in windows if w.caption == ' Сонник').control('button', 0)['hwnd']}")
    person.back_to_main("dreams-again-done")


def about_and_help(person, desktop, main):
    person.menu("п", "о", "about-menu")
    about = person.window("About", "about", "  О программе")
    check("About: texts", about.labels, ABOUT_LINES)
    check("About: buttons", about.buttons, ["Ok"])
    check("About: focus", about.focus, ("push button", 0, "Ok"))
    person.keys("Return")
    main = person.back_to_main("about-done")

    person.post_command(main, CM_HELP)
    help_window = person.window("Help", "help", " Справка")
    check("Help: texts", help_window.labels, [HELP_TEXT])
    check("Help: buttons", help_window.buttons, [])
    person.keys("Escape")
    person.back_to_main("help-done")


def minimise(person, desktop, main):
    """The minimize box works (the frame has one) and the window comes back as it was."""
    rect = main.data["rect"]
    desktop.ask(f"post {main.hwnd} {WM_SYSCOMMAND} {SC_MINIMIZE} 0")
    desktop.wait("the main window minimised", lambda a, ws: desktop.current(main).data["iconic"])
    desktop.shot("minimised")
    desktop.ask(f"post {main.hwnd} {WM_SYSCOMMAND} {SC_RESTORE} 0")
    desktop.wait("the main window restored", lambda a, ws: not desktop.current(main).data["iconic"])
    main = person.back_to_main("restored")
    check("the main window after minimising and restoring: its frame", main.data["rect"], rect)
    return main


def question(person, what, shot):
    return person.box(what, shot, " Выход", "Выйти из программы?", ("Да", "Нет"))


def exits(person, desktop, main, program, deadline):
    person.menu("в", "в", "exit-menu")
    box = question(person, "exit question", "exit-question")
    person.tab_to(box, ("push button", 1, "Нет"))
    desktop.shot("exit-no")
    person.keys("Return")
    main = person.back_to_main("exit-declined")
    check("exit code after No (None: still running)", program.poll(), None)

    # Alt+F4 asks the same; Esc answers No.
    person.keys("Alt+F4")
    question(person, "Alt+F4 question", "altf4-question")
    person.keys("Escape")
    main = person.back_to_main("altf4-declined")

    # The system menu's Close, and a click on Нет.
    desktop.ask(f"post {main.hwnd} {WM_SYSCOMMAND} {SC_CLOSE} 0")
    box = question(person, "Close question", "close-question")
    desktop.ask(f"click {box.control('button', 1)['hwnd']}")
    main = person.back_to_main("close-declined")

    # The session's end: No refuses it.
    ending = desktop.end_session("refused")
    box = question(person, "session end question", "session-question")
    desktop.ask(f"click {box.control('button', 1)['hwnd']}")
    check("the session's end after No (wineboot: 1 when refused)", ending.wait(deadline.left(30)), 1)
    main = person.back_to_main("session-declined")
    check("exit code after every No (None: still running)", program.poll(), None)

    person.menu("в", "в", "exit-menu-again")
    question(person, "exit question again", "exit-question-again")
    person.keys("Return")
    try:
        code = program.wait(deadline.left(20))
    except subprocess.TimeoutExpired:
        code = None
    check("the program's exit code after Yes (None: still running)", code, 0)
    desktop.shot("exited")


def session_end_over_dialog(person, desktop, main, program, deadline):
    """The end of the session asked while a command's dialog is up: the
    question goes over the dialog, Yes lets the session end the program."""
    person.post_command(main, CM_DREAMBOOK)
    dialog = person.window("dream dialog", "session-dialog", " Сонник")
    ending = desktop.end_session("agreed")
    box = question(person, "session end over the dialog", "session-over-dialog")
    check("the question's owner", box.data["owner"], dialog.hwnd)
    person.keys("Return")
    check("the session's end after Yes (wineboot: 0 when agreed)", ending.wait(deadline.left(30)), 0)
    # Right after the last WM_ENDSESSION wineboot ends what still runs, with
    # code 0: only a program gone by itself shows its own exit code below.
    check("the program gone by itself at the session's end (wineboot did not end it)",
          "terminating process" in ending.log.read_text(errors="replace"), False)
    try:
        code = program.wait(deadline.left(20))
    except subprocess.TimeoutExpired:
        code = None
    check("the program's exit code at the session's end (None: still running)", code, 0)


def run(prefix, program_path, driver_path, out_dir, deadline, log, size, dpi, scenario):
    log(f"--- {scenario.__name__} on a {size} screen at {dpi} dpi")
    with wine.Wine(prefix, out_dir, deadline, size=size, dpi=dpi) as desktop_run, \
            open(out_dir / f"vedanor-{dpi}.log", "wb") as program_log, \
            open(out_dir / f"driver-{dpi}.log", "wb") as driver_log:
        program = desktop_run.start([program_path], program_log)
        driver = session.start_group([wine.WINE, str(driver_path)], env=desktop_run.env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=driver_log)
        desktop = Desktop(desktop_run, driver, out_dir, deadline, log)
        desktop.shots = {96: 0, 144: 100, 192: 200}.get(dpi, 300)
        try:
            person = Person(desktop, log)
            main = desktop.wait("the main window", lambda a, ws: next((w for w in ws if w.data["class"] == "TWindow"
                                                                         and a["active"] == w.hwnd), None), 30)
            main = person.back_to_main("started")
            # A Western Windows: the program's Cyrillic must not come from the system's code page.
            check("the ANSI code page of this Wine (not 1251)", desktop.ask("acp")["acp"] != 1251, True)
            left, top = check_main(main, log, dpi)
            width, height = (int(n) for n in size.split("x"))
            right, bottom = main.data["rect"][2], main.data["rect"][3]
            check("main window inside the screen", (left >= 0, top >= 0, right <= width, bottom <= height),
                  (True, True, True, True))
            scenario(person, desktop, main, program, deadline, left, top)
        finally:
            try:
                desktop.ask("quit") if driver.poll() is None else None
            except (Failure, OSError):
                pass
            for process in (program, driver):
                if process.poll() is None:
                    session.end_group(process.pid, "a Wine process", log)


def full(person, desktop, main, program, deadline, left, top):
    check("main window place", (left, top), (175, 180))
    numbers, readings = hexagram_book()
    casting(person, main, numbers, readings)
    numerology(person, desktop, main)
    dream_book(person, desktop, main)
    about_and_help(person, desktop, main)
    main = minimise(person, desktop, main)
    exits(person, desktop, main, program, deadline)


def scaled(person, desktop, main, program, deadline, left, top):
    numbers, readings = hexagram_book()
    casting(person, main, numbers, readings)
    about_and_help(person, desktop, main)
    session_end_over_dialog(person, desktop, main, program, deadline)


def main(argv):
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    session.own_space()
    session.exit_on_sigterm()
    deadline = session.Deadline(TOTAL_SECONDS)
    prefix, program_path, driver_path, out_dir = Path(argv[1]), Path(argv[2]), Path(argv[3]), Path(argv[4])
    out_dir.mkdir(parents=True, exist_ok=True)
    for old in list(out_dir.glob("*.png")) + list(out_dir.glob("*.log")):
        old.unlink()
    log = Transcript(out_dir / "e2e.log")
    try:
        run(prefix, program_path, driver_path, out_dir, deadline, log, "1024x768", 96, full)
        # Smaller screens at 150 % and 200 %: the frame scales, and where it
        # would stand partly off the screen it moves inside.
        run(prefix, program_path, driver_path, out_dir, deadline, log, "800x600", 144, scaled)
        run(prefix, program_path, driver_path, out_dir, deadline, log, "1024x768", 192, scaled)
        log("PASSED")
        return 0
    except Exception as error:  # a failed check, or anything else that stopped the run
        log(f"FAILED: {error if isinstance(error, Failure) else traceback.format_exc()}")
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
