"""Commands that arrive while another runs, and ends that come from outside,
each in a run of the program of its own:

- every menu item triggered through AT-SPI while a box or dialog of another
  command is up does nothing, and the open command runs on to its end;
- a menu item or a button pressed through AT-SPI answers the call before the
  box or dialog it leads to opens, and that then opens as from the keyboard;
- logging out during a casting asks the close question over it: No lets the
  casting go on, Yes ends the program with 0 within a second;
- the main window destroyed by another X client ends the program with 0,
  idle or in the middle of a casting.

After each run the program's log must hold no sanitizer report.
"""

import os
import queue
import shutil
import subprocess
import threading
import time

import pyatspi

from screen import Failure, Screen, check

CHOICE_MENU = ["Гексаграммы", "Кабалистика", "Сонник", "", "Выход"]
MENU_ITEMS = ("Гексаграммы", "Кабалистика", "Сонник", "Выход", "Справка", "О программе")
QUESTION = ("Выйти из программы?", ("Да", "Нет"))
SANITIZER_REPORTS = ("runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer")
QUIET = 0.6  # how long an ignored command is given to show something
ANSWER = 5  # how long a press may still owe its answer once what it opened is up


class Run:
    """One start of the program, its screen, and its end."""

    def __init__(self, name, person_class, program_path, env, out_dir, deadline, log):
        self.name = name
        self.deadline = deadline
        self.log = log
        shots = out_dir / f"overlap-{name}"
        shutil.rmtree(shots, ignore_errors=True)
        shots.mkdir(parents=True)
        self.log_path = out_dir / f"vedanor-{name}.log"
        with open(self.log_path, "wb") as program_log:
            self.program = subprocess.Popen([program_path], env=env, stdin=subprocess.DEVNULL,
                                            stdout=program_log, stderr=subprocess.STDOUT)
        self.screen = Screen(self.program, shots, deadline, log)
        self.person = person_class(self.screen, log)
        log(f"-- {name}: pid {self.program.pid}")

    def stop(self):
        if self.program.poll() is None:
            self.program.terminate()
            try:
                self.program.wait(5)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.program.wait(5)

    def ended(self, what, seconds):
        """Waits for the program to end; its exit code and how long it took."""
        start = time.monotonic()
        try:
            code = self.program.wait(self.deadline.left(seconds))
        except subprocess.TimeoutExpired:
            raise Failure(f"{what}: the program still runs {seconds} s later; on screen: {self.screen.describe()}")
        return code, time.monotonic() - start

    def silent(self):
        text = self.log_path.read_text(errors="replace")
        for report in SANITIZER_REPORTS:
            if report in text:
                at = text.index(report)
                raise Failure(f"{self.name}: the program's log holds a sanitizer report:\n{text[max(0, at - 200):at + 800]}")


def menu_items(screen):
    """The main window's menu items by name, as AT-SPI lists them."""
    items = {}
    for title in screen.menu_titles():  # "Выбор", then its popup, then the popup's items
        for popup in title:
            for item in popup or []:
                if item is not None and item.name:
                    items[item.name] = item
    return items


def trigger(item):
    """Action.doAction, from a thread of its own: an action that opened a box
    would answer only once the box closed."""
    def act():
        try:
            action = item.queryAction()
            for i in range(action.nActions):
                action.doAction(i)
        except Exception:  # an item that offers no action is as inert as one that ignores it
            pass

    threading.Thread(target=act, daemon=True).start()


def intrude(run, modal, what):
    """Every menu item while `modal` is up: none may start anything."""
    items = menu_items(run.screen)
    check(f"{what}: menu items found through AT-SPI", sorted(n for n in MENU_ITEMS if n in items), sorted(MENU_ITEMS))
    enabled = [n for n in MENU_ITEMS if items[n].getState().contains(pyatspi.STATE_ENABLED)]
    check(f"{what}: menu items shown available while it is up", enabled, [])
    for name in MENU_ITEMS:
        trigger(items[name])
    time.sleep(QUIET)
    shown = [w for w in run.screen.windows() if w.role != "frame"]
    check(f"{what}: windows after every menu item was triggered",
          [(w.path, w.caption) for w in shown], [(modal.path, modal.caption)])
    run.log(f"{what}: every menu item triggered through AT-SPI, nothing started")


def press(run, acc, what, opens):
    """Action.doAction on acc from a thread, then opens() waits for what it
    leads to; by then the call must have been answered, or the box runs inside
    it and the caller waits until its own timeout."""
    answer = {}

    def act():
        start = time.monotonic()
        try:
            answer["value"] = acc.queryAction().doAction(0)
        except Exception as error:  # a timeout comes back as an exception
            answer["error"] = error
        answer["seconds"] = time.monotonic() - start

    thread = threading.Thread(target=act, daemon=True)
    thread.start()
    opened = opens()
    thread.join(run.deadline.left(ANSWER))
    if thread.is_alive():
        raise Failure(f"{what}: doAction not answered while what it opened is up; on screen: {run.screen.describe()}")
    if "error" in answer:
        raise Failure(f"{what}: doAction failed: {answer['error']}")
    check(f"{what}: doAction's answer", answer["value"], True)
    run.log(f"{what}: doAction answered in {answer['seconds'] * 1000:.1f} ms")
    return opened


def button(window, name):
    found = [acc for label, acc in window.button_objects if label == name]
    check(f"{window.caption!r}: buttons named {name!r}", len(found), 1)
    return found[0]


def pressed_not_typed(run):
    """Every step pressed through AT-SPI, nothing from the keyboard."""
    person = run.person
    person.back_to_main("started")
    hint = press(run, menu_items(run.screen)["Кабалистика"], "Кабалистика",
                 lambda: person.box("numerology hint", "pressed-hint", " Подсказка", alert=True))
    dialog = press(run, button(hint, "OK"), "the hint's OK",
                   lambda: person.window("numerology dialog", "pressed-numerology", "dialog", " Кабалистика"))
    press(run, button(dialog, "Отмена"), "the numerology dialog's Отмена",
          lambda: person.back_to_main("pressed-numerology-done"))
    about = press(run, menu_items(run.screen)["О программе"], "О программе",
                  lambda: person.window("About", "pressed-about", "dialog", "  О программе"))
    press(run, button(about, "Ok"), "About's Ok", lambda: person.back_to_main("pressed-about-done"))
    question = press(run, menu_items(run.screen)["Выход"], "Выход",
                     lambda: person.box("exit question", "pressed-exit", " Выход", *QUESTION))
    press(run, button(question, "Да"), "the exit question's Да", lambda: run.ended("Выход, Да pressed", 15))
    check("exit code after Выход, Да pressed", run.program.returncode, 0)


def casting_with_intruders(run):
    """A casting that every menu item tries to interrupt, at every kind of step."""
    person, screen = run.person, run.screen
    person.back_to_main("started")
    person.choose("Выбор", "Cyrillic_ve", CHOICE_MENU, "Cyrillic_ghe", "casting-menu")
    intrude(run, person.box("casting introduction", "introduction", " Гексаграммы"), "casting introduction")
    person.press("Return")
    intrude(run, person.box("casting prompt", "prompt", " Внимание!", alert=True), "casting prompt")
    person.press("Return")
    for throw in range(1, 7):
        dialog = person.window(f"casting dialog {throw}", f"throw-{throw}", "dialog", " Гексаграммы")
        if throw in (2, 6):  # after a line is in, and at the last one
            intrude(run, dialog, f"casting dialog {throw}")
        person.press("Return")
    picture = person.box("casting picture", "picture", " Гексаграммы")
    check("casting picture: rows", len(picture.labels[0].split("\n")), 6)
    intrude(run, picture, "casting picture")
    person.press("Return")
    person.box("casting reading", "reading", " Гексаграммы")
    person.press("Return")
    # The four unlucky hexagrams end with a warning.
    def warning_or_main():
        shown = screen.windows()
        if any(w.role != "frame" and w.path not in screen.seen and w.active for w in shown):
            return "warning"
        main = screen.main_window(shown)
        return "main" if main is not None and len(shown) == 1 and main.active else None

    if screen.wait("the warning or the main window", warning_or_main) == "warning":
        person.box("casting warning", "warning", " Внимание!", alert=True)
        person.press("Return")
    main = screen.idle("the main window alone after the casting")
    items = menu_items(screen)
    check("menu items available again after the casting",
          [n for n in MENU_ITEMS if items[n].getState().contains(pyatspi.STATE_ENABLED)], list(MENU_ITEMS))
    return main


def other_commands_with_intruders(run):
    person = run.person
    person.choose("Выбор", "Cyrillic_ve", CHOICE_MENU, "Cyrillic_ka", "numerology-menu")
    intrude(run, person.box("numerology hint", "hint", " Подсказка", alert=True), "numerology hint")
    person.press("Return")
    intrude(run, person.window("numerology dialog", "numerology", "dialog", " Кабалистика"), "numerology dialog")
    person.press("Escape")
    person.back_to_main("numerology-done")

    person.choose("Выбор", "Cyrillic_ve", CHOICE_MENU, "Cyrillic_es", "dreams-menu")
    intrude(run, person.window("dream dialog", "dreams", "dialog", " Сонник"), "dream dialog")
    person.press("Escape")
    person.back_to_main("dreams-done")

    person.choose("Выбор", "Cyrillic_ve", CHOICE_MENU, "Cyrillic_ve", "exit-menu")
    question = person.box("exit question", "exit-question", " Выход", *QUESTION)
    intrude(run, question, "exit question")
    person.tab_to(question, ("push button", 1, "Нет"))
    person.press("Return")
    person.back_to_main("exit-declined")


def exit_with_yes(run):
    run.person.choose("Выбор", "Cyrillic_ve", CHOICE_MENU, "Cyrillic_ve", "exit-menu-last")
    run.person.box("exit question", "exit-question-last", " Выход", *QUESTION)
    run.person.press("Return")
    code, _ = run.ended("Выход, Да", 15)
    check("exit code after Выход, Да", code, 0)


def into_a_casting(run, throws):
    """Starts a casting and confirms `throws` lines; returns the next casting dialog."""
    person = run.person
    person.back_to_main("started")
    person.choose("Выбор", "Cyrillic_ve", CHOICE_MENU, "Cyrillic_ghe", "casting-menu")
    person.box("casting introduction", "introduction", " Гексаграммы")
    person.press("Return")
    person.box("casting prompt", "prompt", " Внимание!", alert=True)
    person.press("Return")
    for throw in range(1, throws + 1):
        person.window(f"casting dialog {throw}", f"throw-{throw}", "dialog", " Гексаграммы")
        person.press("Return")
    return person.window(f"casting dialog {throws + 1}", f"throw-{throws + 1}", "dialog", " Гексаграммы")


class SessionManager:
    """The test's own session manager (session_manager.cpp), line by line."""

    def __init__(self, path, deadline, log):
        self.deadline = deadline
        self.log = log
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        first = self.expect("address")
        self.address = first.split(" ", 1)[1]

    def _read(self):
        for line in self.process.stdout:
            self.lines.put((time.monotonic(), line.strip()))

    def expect(self, word, seconds=15):
        until = time.monotonic() + self.deadline.left(seconds)
        while True:
            try:
                at, line = self.lines.get(timeout=max(0.0, until - time.monotonic()))
            except queue.Empty:
                raise Failure(f"the session manager did not say {word!r}")
            self.log(f"session manager: {line}")
            self.last_at = at
            if line.split(" ")[0] == word:
                return line

    def logout(self):
        self.process.stdin.write("logout\n")
        self.process.stdin.flush()

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)


def logout_during_a_casting(run, manager):
    person = run.person
    manager.expect("registered")
    dialog = into_a_casting(run, 2)

    manager.logout()
    manager.expect("interact")
    question = person.box("close question over the casting", "logout-question", " Выход", *QUESTION)
    person.tab_to(question, ("push button", 1, "Нет"))
    person.press("Return")
    check("the logout answered No", manager.expect("interact-done"), "interact-done 1")
    manager.expect("cancelled")
    dialog = run.screen.wait_for(dialog, "the casting dialog to be active again", lambda w: w.active)
    person.screen.shot("logout-declined")
    person.press("Return")  # the third line: the casting goes on
    person.window("casting dialog 4", "throw-4", "dialog", " Гексаграммы")

    manager.logout()
    manager.expect("interact")
    person.box("close question over the casting again", "logout-question-again", " Выход", *QUESTION)
    person.press("Return")
    check("the logout answered Yes", manager.expect("interact-done"), "interact-done 0")
    manager.expect("die")
    died = manager.last_at
    code, _ = run.ended("the session's end answered Да", 5)
    took = time.monotonic() - died
    check("exit code after the session's end answered Да", code, 0)
    run.log(f"ended {took:.2f} s after the session manager's Die")
    if took > 1.0:
        raise Failure(f"the program took {took:.2f} s to end after Die; at most 1 s")


def main_window_id(run):
    """The main window's own X window (not its frame), by its exact title."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(run.program.pid), "--name", "Веданор"],
                           capture_output=True, text=True, timeout=run.deadline.left(10))
    ids = [i for i in found.stdout.split()
           if subprocess.run(["xdotool", "getwindowname", i], capture_output=True, text=True,
                             timeout=run.deadline.left(10)).stdout.rstrip("\n") == " Веданор for Windows"]
    check("X windows titled ' Веданор for Windows'", len(ids), 1)
    return ids[0]


def window_destroyed(run, during_casting):
    if during_casting:
        into_a_casting(run, 1)
    else:
        run.person.back_to_main("started")
    window = main_window_id(run)
    subprocess.run(["xdotool", "windowclose", window], check=True, timeout=run.deadline.left(10))
    code, took = run.ended("the main window destroyed by xdotool windowclose", 5)
    check("exit code after the main window was destroyed", code, 0)
    run.log(f"ended {took:.2f} s after its main window was destroyed")


def run_all(person_class, program_path, env, out_dir, deadline, log):
    """Every scenario, each in a start of the program of its own."""
    def start(name, extra=None):
        return Run(name, person_class, program_path, dict(env, **(extra or {})), out_dir, deadline, log)

    run = start("intruders")
    try:
        casting_with_intruders(run)
        other_commands_with_intruders(run)
        exit_with_yes(run)
        run.silent()
    finally:
        run.stop()

    run = start("pressed")
    try:
        pressed_not_typed(run)
        run.silent()
    finally:
        run.stop()

    manager_path = os.environ.get("VEDANOR_SESSION_MANAGER")
    if not manager_path:
        raise Failure("VEDANOR_SESSION_MANAGER names no session manager to log out with")
    manager = SessionManager(manager_path, deadline, log)
    try:
        run = start("logout", {"SESSION_MANAGER": manager.address})
        try:
            logout_during_a_casting(run, manager)
            run.silent()
        finally:
            run.stop()
    finally:
        manager.stop()

    for name, during_casting in (("windowclose-idle", False), ("windowclose-casting", True)):
        run = start(name)
        try:
            window_destroyed(run, during_casting)
            run.silent()
        finally:
            run.stop()
