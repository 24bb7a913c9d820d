"""What a person sees and does: the program's windows as AT-SPI reports them,
keys pressed through xdotool, and a screenshot of every step."""

import subprocess
import time
from dataclasses import dataclass, field
from pathlib import Path

import pyatspi

POLL = 0.03
TOP_LEVEL_ROLES = ("frame", "dialog", "alert")

# X keysym names of the letters the test types; capitals with Shift.
CYRILLIC = dict(zip("абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
                    "a be ve ghe de ie io zhe ze i shorti ka el em en o pe er es te u ef ha tse che sha shcha"
                    " hardsign yeru softsign e yu ya".split()))


def keysym(char):
    if char.isdigit():
        return char
    lower = char.lower()
    if lower not in CYRILLIC:
        raise ValueError(f"no key for {char!r}")
    return ("shift+" if char != lower else "") + "Cyrillic_" + CYRILLIC[lower]


class Failure(Exception):
    pass


def check(what, actual, expected):
    """Fails the run unless actual is expected; for texts, says where they part."""
    if actual == expected:
        return
    message = f"{what}:\n  expected {expected!r}\n  actual   {actual!r}"
    if isinstance(actual, str) and isinstance(expected, str):
        at = next((i for i, (a, e) in enumerate(zip(actual, expected)) if a != e), min(len(actual), len(expected)))
        message += f"\n  first difference at character {at}"
    raise Failure(message)


@dataclass
class Window:
    """One top-level window and what it holds, in the order AT-SPI lists it."""
    path: str
    role: str
    caption: str
    active: bool
    labels: list = field(default_factory=list)
    label_objects: list = field(default_factory=list, repr=False)
    button_objects: list = field(default_factory=list, repr=False)  # (name, object)
    acc: object = field(default=None, repr=False)
    buttons: list = field(default_factory=list)
    edits: list = field(default_factory=list)
    edit_names: list = field(default_factory=list)  # what a reader calls each edit
    list_names: list = field(default_factory=list)
    items: list = field(default_factory=list)
    selected: list = field(default_factory=list)
    focus: tuple = None  # (role, index among the window's controls of that role, name)

    def describe(self):
        parts = [f"{self.role} {self.caption!r}" + (" (active)" if self.active else "")]
        parts += [f"label {t!r}" for t in self.labels]
        parts += [f"edit {t!r}" for t in self.edits]
        parts += [f"button {t!r}" for t in self.buttons]
        if self.items:
            parts.append(f"{len(self.items)} list items, selected {self.selected!r}")
        parts.append(f"focus {self.focus!r}")
        return "; ".join(parts)


def _read(acc):
    states = acc.getState()
    window = Window(path=acc.path, role=acc.getRoleName(), caption=acc.name,
                    active=states.contains(pyatspi.STATE_ACTIVE), acc=acc)
    counts = {}

    def walk(node):
        for child in node:
            if child is None:
                continue
            role = child.getRoleName()
            index = counts.get(role, 0)
            counts[role] = index + 1
            name = child.name
            if role == "label":
                window.labels.append(name)
                window.label_objects.append(child)
            elif role == "push button":
                window.buttons.append(name)
                window.button_objects.append((name, child))
            elif role == "text":
                window.edit_names.append(name)
                name = child.queryText().getText(0, -1)
                window.edits.append(name)
            elif role == "list":
                window.list_names.append(name)
            elif role == "list item":
                window.items.append(name)
            child_states = child.getState()
            if role == "list item" and child_states.contains(pyatspi.STATE_SELECTED):
                window.selected.append(name)
            # The deepest focused object wins: a box's button row is focused along with its button.
            if child_states.contains(pyatspi.STATE_FOCUSED):
                window.focus = (role, index, name)
            walk(child)

    walk(acc)
    return window


def rows_shown(label):
    """How many rows a label's text takes on the screen, by where its characters stand."""
    text = label.queryText()
    rows = set()
    for offset in range(text.characterCount):
        x, y, width, height = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
        if width > 0 or height > 0:
            rows.add(y)
    return len(rows)


def extents(acc):
    """(x, y, width, height) of an object on the screen."""
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


class Screen:
    def __init__(self, program, out_dir, deadline, log):
        self.program = program  # the Popen of the program
        self.out_dir = Path(out_dir)
        self.deadline = deadline
        self.log = log
        self.app = None
        self.seen = set()
        self.shots = 0

    # Reading

    def _application(self):
        if self.app is None:
            # Under GNOME's look the GTK theme brings GTK's own bridge, which
            # registers the same process a second time, with nothing in it.
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == self.program.pid and app.toolkitName == "Qt":
                    self.app = app
        return self.app

    def windows(self):
        """The program's top-level windows that are on the screen."""
        app = self._application()
        if app is None:
            return []
        app.clear_cache()
        found = []
        for acc in app:
            if acc is not None and acc.getRoleName() in TOP_LEVEL_ROLES and \
                    acc.getState().contains(pyatspi.STATE_SHOWING):
                found.append(_read(acc))
        return found

    def describe(self):
        try:
            shown = self.windows()
        except Exception as error:  # the screen may be changing as we look
            return f"(could not read the windows: {error})"
        return " | ".join(w.describe() for w in shown) or "(no window of the program)"

    def wait(self, what, check, seconds=15):
        """Polls check() until it returns something true; fails after the deadline."""
        until = time.monotonic() + self.deadline.left(seconds)
        last_error = None
        while True:
            if self.program.poll() is not None:
                raise Failure(f"the program ended (code {self.program.returncode}) while waiting for {what}")
            try:
                result = check()
                if result:
                    return result
            except Failure:
                raise
            except Exception as error:  # objects vanish while a box closes; look again
                last_error = error
            if time.monotonic() >= until:
                extra = f"; last error: {last_error}" if last_error else ""
                raise Failure(f"timed out waiting for {what}; on screen: {self.describe()}{extra}")
            time.sleep(POLL)

    def main_window(self, shown):
        frames = [w for w in shown if w.role == "frame"]
        return frames[0] if len(frames) == 1 else None

    def new_window(self, what, focused=True):
        """Waits for a window not seen before to be active and, unless it has
        nothing to focus, to hold the focus."""
        def ready():
            for w in self.windows():
                if w.role != "frame" and w.path not in self.seen and w.active and (w.focus or not focused):
                    return w
            return None

        window = self.wait(what, ready)
        self.seen.add(window.path)
        return window

    def read(self, window):
        """The window again, as it is now."""
        for w in self.windows():
            if w.path == window.path:
                return w
        raise Failure(f"{window.role} {window.caption!r} is gone; on screen: {self.describe()}")

    def wait_for(self, window, what, check):
        """Waits until the window, read again, passes check."""
        return self.wait(what, lambda: (lambda w: w if check(w) else None)(self.read(window)))

    def idle(self, what="the main window to be active again, alone"):
        def alone():
            shown = self.windows()
            main = self.main_window(shown)
            return main if main is not None and len(shown) == 1 and main.active else None

        return self.wait(what, alone)

    def menu_titles(self):
        """The main window's menu bar titles ("Выбор", "Помощь"), read afresh through AT-SPI."""
        app = self._application()
        app.clear_cache()
        for frame in app:
            if frame is None or frame.getRoleName() != "frame":
                continue
            for bar in frame:
                if bar is None or bar.getRoleName() != "menu bar":
                    continue
                yield from (item for item in bar if item is not None)

    def menu_open(self, title):
        """Waits until the menu bar's popup `title` is shown with an item highlighted."""
        def shown():
            for item in self.menu_titles():
                if item.name != title:
                    continue
                for popup in item:
                    if popup is not None and popup.getState().contains(pyatspi.STATE_SHOWING) and any(
                            c is not None and c.getState().contains(pyatspi.STATE_FOCUSED) for c in popup):
                        return [c.name for c in popup if c is not None]
            return None

        return self.wait(f"the menu {title!r} to open", shown)

    # Acting

    def key(self, name):
        """One key (with its modifiers) to whatever has the keyboard focus."""
        self.xdotool("key", name)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], check=True, timeout=self.deadline.left(10), stdout=subprocess.DEVNULL)

    def shot(self, name):
        """A screenshot of the whole screen, numbered in the order of the steps."""
        self.shots += 1
        path = self.out_dir / f"{self.shots:02d}-{name}.png"
        result = subprocess.run(["import", "-window", "root", str(path)], timeout=self.deadline.left(30),
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if result.returncode != 0:
            self.log(f"warning: no screenshot {path.name}: {result.stderr.decode(errors='replace').strip()}")
        return path
