#!/usr/bin/python3
"""Runs the real Веданор on screens of many sizes and scales, in the default
look and in GNOME's, through a casting, a numerology run and the dream book:
every box and dialog must lie wholly on the screen, every text of known
lines show exactly those lines, every button lie inside its window.

    /usr/bin/python3 screens.py PROGRAM OUTPUT_DIR [--every]

By default a matrix that holds every size, every scale and both looks at
least once; --every runs all of their combinations. Each case has its own
X server, D-Bus session and openbox; a screenshot is kept of a failure only
(of every step with VEDANOR_SCREENS_SHOTS=1). VEDANOR_SCREENS_ONLY=SIZE,SCALE,LOOK
runs that one case.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.dont_write_bytecode = True

import session  # noqa: E402
import vedanor_e2e as e2e  # noqa: E402
from screen import Failure, Screen, extents, keysym, rows_shown  # noqa: E402

SIZES = ("640x480", "800x600", "1024x768", "1920x1080", "3840x2160")
SCALES = ("1", "1.5", "2", "3")
LOOKS = ("openbox", "gnome")
# Each size, scale and look at least once, the three the users met, and the
# smallest screens at large scales, where a dialog is larger than the screen.
# (--every runs the 40 combinations in about two minutes.)
MATRIX = (
    ("640x480", "1", "openbox"), ("640x480", "2", "gnome"),
    ("800x600", "1", "openbox"), ("800x600", "1", "gnome"), ("800x600", "3", "gnome"),
    ("1024x768", "1.5", "openbox"), ("1024x768", "2", "openbox"), ("1024x768", "2", "gnome"),
    ("1024x768", "3", "openbox"),
    ("1920x1080", "1", "gnome"), ("1920x1080", "2", "openbox"),
    ("3840x2160", "1.5", "gnome"), ("3840x2160", "3", "openbox"),
)
# The keyboard layouts a Russian user has, with the group active, and the
# keys pressed for Alt+В and then С («Сонник»): by the letter where the
# Russian group is active, by the key that bears it where the Latin one is.
# Where a second group is kept active the keys go by their codes (Caps Lock
# 66 switches the group, Alt 64, the D key 40, the C key 54, Esc 9): xdotool
# locks the group it finds a symbol in, so it cannot type there.
LAYOUTS = (
    ("ru", None, "Cyrillic_ve", "Cyrillic_es"),
    ("us", None, "d", "c"),
    ("us,ru", None, "d", "c"),
    ("us,ru", "Russian", "64+40", "54"),
    ("ru,us", None, "Cyrillic_ve", "Cyrillic_es"),
    ("ru,us", "Latin", "64+40", "54"),
)
LAYOUT_CASE = ("1024x768", "1", "layouts")
CASE_SECONDS = 60


def x_frames(pid, env, deadline):
    """The outer frames (x, y, width, height) of the program's visible X windows."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env, text=True,
                           capture_output=True, timeout=deadline.left(10)).stdout.split()
    frames = []
    for window in found:
        info = subprocess.run(["xwininfo", "-id", window], env=env, text=True, capture_output=True,
                              timeout=deadline.left(10)).stdout
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        if values.get("Map State") != "IsViewable":
            continue
        x, y = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
        width, height = int(values["Width"]), int(values["Height"])
        if width <= 1 or height <= 1:
            continue
        extents_text = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], env=env, text=True,
                                      capture_output=True, timeout=deadline.left(10)).stdout
        left = right = top = bottom = 0
        if "=" in extents_text:
            left, right, top, bottom = (int(v) for v in extents_text.split("=", 1)[1].split(","))
        frames.append((x - left, y - top, width + left + right, height + top + bottom))
    return frames


class Checker(e2e.Person):
    """A person who also measures every window that comes up."""

    def __init__(self, screen, log, env, size, deadline):
        super().__init__(screen, log)
        self.env = env
        self.width, self.height = (int(v) for v in size.split("x"))
        self.deadline = deadline
        self.checked = 0

    def on_screen(self, what, window):
        for frame in x_frames(self.screen.program.pid, self.env, self.deadline):
            x, y, width, height = frame
            if x < 0 or y < 0 or x + width > self.width or y + height > self.height:
                raise Failure(f"{what}: a window at {frame} leaves the {self.width} x {self.height} screen")
        if window is not None:
            wx, wy, ww, wh = extents(window.acc)
            for name, button in window.button_objects:
                bx, by, bw, bh = extents(button)
                if bx < wx or by < wy or bx + bw > wx + ww or by + bh > wy + wh:
                    raise Failure(f"{what}: its button {name!r} at {(bx, by, bw, bh)} is outside it {(wx, wy, ww, wh)}")
        self.checked += 1

    def window(self, what, shot, role, caption, focused=True):
        window = super().window(what, shot, role, caption, focused)
        self.on_screen(what, window)
        return window

    def box(self, what, shot, caption, text=None, buttons=e2e.OK, alert=False):
        box = self.window(what, shot, "alert" if alert else "dialog", caption)
        if text is not None:
            e2e.check(f"{what}: text", box.labels[0], e2e.spoken(text))
            e2e.check(f"{what}: rows on the screen", rows_shown(box.label_objects[0]), text.count("\n") + 1)
        return box


def scenario(person, readings, numbers):
    person.back_to_main("started")
    person.screen.shot("started")
    person.on_screen("the main window", None)
    person.choose("Выбор", "Cyrillic_ve", e2e.CHOICE_MENU, "Cyrillic_ghe", "casting-menu")
    person.box("casting introduction", "", " Гексаграммы", e2e.INTRODUCTION)
    person.screen.shot("introduction")
    person.press("Return")
    person.box("casting prompt", "", " Внимание!", e2e.PROMPT, alert=True)
    person.press("Return")
    for throw in range(1, 7):
        person.window(f"casting dialog {throw}", "", "dialog", " Гексаграммы")
        person.press("Return")
    picture = person.box("casting picture", "", " Гексаграммы")
    number = e2e.drawn_hexagram(picture.labels[0], numbers)
    e2e.check("casting picture: rows on the screen", rows_shown(picture.label_objects[0]), 6)
    person.press("Return")
    reading = person.box("casting reading", "", " Гексаграммы")
    person.screen.shot("reading")
    e2e.check(f"reading {number}: rows on the screen", rows_shown(reading.label_objects[0]), readings[number][0])
    person.press("Return")
    if number in e2e.UNLUCKY:
        person.box("casting warning", "", " Внимание!", e2e.WARNING, alert=True)
        person.press("Return")
    person.back_to_main("casting-done")

    person.choose("Выбор", "Cyrillic_ve", e2e.CHOICE_MENU, "Cyrillic_ka", "numerology-menu")
    person.box("numerology hint", "", " Подсказка", e2e.HINT, alert=True)
    person.press("Return")
    dialog = person.window("numerology dialog", "", "dialog", " Кабалистика")
    person.screen.shot("numerology")
    person.type_into(dialog, 0, "Иванов")
    dialog = person.tab_to(dialog, ("text", 1, ""))
    person.type_into(dialog, 1, "Иван")
    dialog = person.tab_to(dialog, ("text", 2, ""))
    person.type_into(dialog, 2, "1970")
    person.press("Return")
    for n, meaning in enumerate(e2e.MEANINGS, 1):
        person.box(f"numerology meaning {n}", "", " Кабалистика", meaning)
        person.press("Return")
    person.box("numerology fateful years", "", " Кабалистика", e2e.FATEFUL_YEARS)
    person.press("Return")
    person.back_to_main("numerology-done")

    person.choose("Выбор", "Cyrillic_ve", e2e.CHOICE_MENU, "Cyrillic_es", "dreams-menu")
    person.window("dream dialog", "", "dialog", " Сонник")
    person.screen.shot("dreams")
    person.press("Return")
    person.box("dream reading", "", " Сонник", "Арбузы - к болезни, тоске. Если арбузы гнилые - будешь долго болеть.")
    person.press("Return")
    person.back_to_main("dreams-done")


def layouts(person, env, deadline):
    """Alt+В opens «Выбор» and С picks «Сонник» in every layout."""
    press_keys = os.environ.get("VEDANOR_PRESS_KEYS")
    if not press_keys:
        raise Failure("VEDANOR_PRESS_KEYS names no program to press keys by their codes")

    def by_code(*chords):
        subprocess.run([press_keys, *chords], env=env, check=True, timeout=deadline.left(10))

    person.back_to_main("started")
    for layout, group, alt_key, item_key in LAYOUTS:
        what = f"layout {layout}" + (f" with the {group} group active" if group else "")
        subprocess.run(["setxkbmap", "-option"], env=env, check=True, timeout=deadline.left(10))
        command = ["setxkbmap", "-layout", layout] + (["-option", "grp:caps_toggle"] if group else [])
        subprocess.run(command, env=env, check=True, timeout=deadline.left(10))
        time.sleep(0.2)  # the program reads the new keyboard map
        if group:
            by_code("66")  # to the second group
            by_code(alt_key)
        else:
            person.press(f"alt+{alt_key}")
        e2e.check(f"{what}: Alt+В opens", person.screen.menu_open("Выбор"), e2e.CHOICE_MENU)
        if group:
            by_code(item_key)
        else:
            person.press(item_key)
        dialog = person.window(f"{what}: the dream dialog", "", "dialog", " Сонник")
        person.log(f"{what}: Alt+{alt_key}, then {item_key}: {dialog.caption!r}")
        if not group:
            person.press("Escape")
            person.back_to_main("back")
            continue
        by_code("9")  # Esc
        person.back_to_main("back")
        # The group is the one meant: the D key types its letter in a field
        # (Alt+В, К on the R key, Enter on the hint, then D in the surname).
        by_code("64+40", "27")
        person.window(f"{what}: the hint", "", "alert", " Подсказка")
        by_code("36")
        numerology = person.window(f"{what}: the numerology dialog", "", "dialog", " Кабалистика")
        by_code("40")
        letter = "в" if group == "Russian" else "d"
        person.screen.wait_for(numerology, f"{what}: the D key to type {letter!r}", lambda w: w.edits[0] == letter)
        by_code("9", "66")  # Esc, and back to the first group
        person.back_to_main("back")


def inside(program_path, out_dir, size, scale, look, seconds):
    os.dup2(1, 2)
    deadline = session.Deadline(seconds)
    name = f"{size}-scale{scale}-{look}"
    log = e2e.Transcript(out_dir / f"{name}.log")
    numbers, readings = e2e.hexagram_book()
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=scale)
    if look == "layouts":
        env["QT_SCALE_FACTOR"] = "1"
    if look == "gnome":
        # What a GNOME session gives a Qt program: the GTK 3 theme, its fonts.
        env.update(XDG_CURRENT_DESKTOP="GNOME", QT_QPA_PLATFORMTHEME="gtk3")
    wm = program = screen = None
    with open(out_dir / f"{name}-openbox.log", "wb") as wm_log, \
            open(out_dir / f"{name}-vedanor.log", "wb") as program_log:
        try:
            wm = session.start_openbox(deadline, os.environ["XDG_RUNTIME_DIR"], wm_log)
            program = subprocess.Popen([program_path], env=env, stdin=subprocess.DEVNULL,
                                       stdout=program_log, stderr=subprocess.STDOUT)
            screen = Screen(program, out_dir, deadline, log)
            if not os.environ.get("VEDANOR_SCREENS_SHOTS"):
                screen.shot = lambda name: None  # only a failure is photographed
            person = Checker(screen, log, env, size, deadline)
            if look == "layouts":
                layouts(person, env, deadline)
            else:
                scenario(person, readings, numbers)
            log(f"PASSED {name}: {person.checked} windows on the screen")
            return 0
        except Exception as error:
            log(f"FAILED {name}: {error if isinstance(error, Failure) else traceback.format_exc()}")
            if screen is not None and program.poll() is None:
                Screen.shot(screen, f"failure-{name}")
            return 1
        finally:
            for process in (program, wm):
                session.stop(process)


def run_case(program_path, out_dir, size, scale, look):
    deadline = session.Deadline(CASE_SECONDS)
    work = tempfile.mkdtemp(prefix="vedanor-screens-")
    env = session.private_env(work, drop=("QT_SCALE_FACTOR", "XDG_CURRENT_DESKTOP", "QT_QPA_PLATFORMTHEME"))
    try:
        return session.run_in_session(deadline, out_dir, env,
                                      [sys.executable, str(Path(__file__).resolve()), "--inside", program_path,
                                       str(out_dir), size, scale, look, str(CASE_SECONDS - 10)],
                                      size, name=f"{size} scale {scale} {look}", append_logs=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    session.own_space()
    session.exit_on_sigterm()
    if len(argv) == 8 and argv[1] == "--inside":
        return inside(argv[2], Path(argv[3]), argv[4], argv[5], argv[6], float(argv[7]))
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != "--every"):
        print(__doc__, file=sys.stderr)
        return 2
    out_dir = Path(argv[2]).resolve()
    shutil.rmtree(out_dir, ignore_errors=True)
    out_dir.mkdir(parents=True)
    cases = [(s, k, l) for s in SIZES for k in SCALES for l in LOOKS] if len(argv) == 4 else MATRIX
    cases = list(cases) + [LAYOUT_CASE]
    if os.environ.get("VEDANOR_SCREENS_ONLY"):  # one case, "SIZE,SCALE,LOOK"
        cases = [tuple(os.environ["VEDANOR_SCREENS_ONLY"].split(","))]
    failed = []
    started = time.monotonic()
    for size, scale, look in cases:
        began = time.monotonic()
        code = run_case(argv[1], out_dir, size, scale, look)
        print(f"{'ok  ' if code == 0 else 'FAIL'} {size} scale {scale} {look}: {time.monotonic() - began:.1f} s",
              flush=True)
        if code != 0:
            failed.append(f"{size} scale {scale} {look}")
    print(f"{len(cases) - len(failed)} of {len(cases)} screens passed in {time.monotonic() - started:.0f} s", flush=True)
    for case in failed:
        print(f"FAILED: {case}; see {out_dir}", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
