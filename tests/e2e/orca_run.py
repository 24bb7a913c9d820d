#!/usr/bin/python3
"""Runs the real Веданор with the Orca screen reader listening, and reads
what Orca speaks from the log it keeps of its speech:

- twenty keyboard menu choices, each reaching its command;
- a numerology run: the hint, the fields by their names («Ф:», «И:»,
  «Год:»), Ctrl+Left and Ctrl+Right at the end of a filled field (which
  froze the program), the dialog back in the field left empty, the
  meanings, one of them read a second time;
- the dream book: the list by its prompt and its selected keyword;
- a casting: the picture told in words.

    /usr/bin/python3 orca_run.py PROGRAM OUTPUT_DIR

Skipped (77) where Orca is not installed.
"""

import os
import re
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

import screen as screen_module  # noqa: E402
import session  # noqa: E402
import vedanor_e2e as e2e  # noqa: E402
from screen import Failure, Screen  # noqa: E402

TOTAL_SECONDS = 200
INSIDE_SECONDS = 170
CHOICES = 20
PACE = 0.3  # seconds between a person's keys
LAG = 1.5  # seconds Orca may take to say what a step showed


class Speech:
    """What Orca says, read from its speech log once it has ended: each
    expectation is looked for among the utterances between the step it was
    made at and the next step."""

    def __init__(self, path):
        self.path = path
        self.steps = []  # (time of day in seconds, what)
        self.expected = []  # (step index, what, pattern)

    @staticmethod
    def now():
        t = time.time()
        local = time.localtime(t)
        return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + (t % 1)

    def mark(self, what):
        self.steps.append((self.now(), what))

    def expect(self, what, pattern):
        self.expected.append((len(self.steps) - 1, what, pattern))

    def utterances(self):
        text = self.path.read_text(encoding="utf-8", errors="replace")
        said = []
        for hours, minutes, seconds, utterance in re.findall(
                r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)'\s*\[?(?:\{[^{}]*\})?\]?$", text, re.M):
            said.append((int(hours) * 3600 + int(minutes) * 60 + float(seconds), utterance))
        return said

    def check(self, log):
        said = self.utterances()
        log(f"Orca said {len(said)} things")
        failures = []
        for step, what, pattern in self.expected:
            start = self.steps[step][0]
            # A reader may lag behind: what it says just after the next step still counts.
            end = self.steps[step + 1][0] + LAG if step + 1 < len(self.steps) else float("inf")
            heard = [u for t, u in said if start <= t < end]
            if any(re.search(pattern, u) for u in heard):
                log(f"Orca said {what}")
            else:
                failures.append(f"Orca did not say {what} ({pattern!r}) at {self.steps[step][1]}; it said {heard!r}")
        if failures:
            raise Failure("\n".join(failures))


def wait_for_orca(deadline):
    """Until Orca is on the accessibility bus."""
    import pyatspi
    until = time.monotonic() + deadline.left(30)
    while time.monotonic() < until:
        if any(app is not None and app.name == "orca" for app in pyatspi.Registry.getDesktop(0)):
            return
        time.sleep(0.1)
    raise Failure("Orca did not come up on the accessibility bus")


def choices(person, speech, log):  # noqa: ARG001
    """Twenty menu choices from the keyboard, each to its own window and back."""
    kinds = (("Выбор", "Cyrillic_ve", e2e.CHOICE_MENU, "Cyrillic_es", "dialog", " Сонник", "Escape"),
             ("Помощь", "Cyrillic_pe", e2e.HELP_MENU, "Cyrillic_o", "dialog", "  О программе", "Return"),
             ("Помощь", "Cyrillic_pe", e2e.HELP_MENU, "Cyrillic_es", "dialog", " Справка", "Escape"))
    reached = 0
    for n in range(CHOICES):
        menu, menu_key, items, item_key, role, caption, close = kinds[n % len(kinds)]
        # At a person's pace, so that Orca speaks each step before the next.
        person.press(f"alt+{menu_key}")
        person.screen.menu_open(menu)
        time.sleep(PACE)
        person.press(item_key)
        person.window(f"menu choice {n + 1}: {caption.strip()}", "", role, caption, focused=caption != " Справка")
        reached += 1
        time.sleep(PACE)
        person.press(close)
        person.back_to_main("back")
        time.sleep(PACE)
    log(f"{reached} of {CHOICES} keyboard menu choices reached their command")
    return reached


def held(person, modifier, key):
    """A key pressed with a modifier held as a person holds it, a moment before
    and after: a reader slow to take the modifier in would otherwise hear the
    key alone."""
    person.screen.xdotool("keydown", modifier)
    try:
        time.sleep(PACE)
        person.screen.key(key)
        time.sleep(PACE)
    finally:
        person.screen.xdotool("keyup", modifier)


def numerology(person, speech):
    speech.mark("numerology")
    person.choose("Выбор", "Cyrillic_ve", e2e.CHOICE_MENU, "Cyrillic_ka", "")
    person.box("numerology hint", "", " Подсказка", e2e.HINT, alert=True)
    speech.expect("the hint", re.escape(e2e.HINT))
    time.sleep(0.5)
    speech.mark("the numerology dialog")
    person.press("Return")
    dialog = person.window("numerology dialog", "", "dialog", " Кабалистика")
    speech.expect("the surname field by its name", r"^Ф: ")
    time.sleep(0.5)
    person.type_into(dialog, 0, "Иванов")
    # Word by word to the start and back to the end of the filled field: the freeze.
    time.sleep(0.5)
    speech.mark("Ctrl+Left and Ctrl+Right")
    held(person, "ctrl", "Left")
    time.sleep(0.4)
    held(person, "ctrl", "Right")
    time.sleep(0.4)
    speech.expect("a word of the field", "Иванов")
    dialog = person.screen.read(dialog)  # still answering
    # OK with the first name empty: the dialog comes back, in that field, and says so.
    speech.mark("the dialog back for the empty first name")
    person.press("Return")
    dialog = person.window("numerology dialog again", "", "dialog", " Кабалистика")
    e2e.check("the dialog back: focus", dialog.focus, ("text", 1, ""))
    speech.expect("the empty first name field by its name", r"^И: ")
    time.sleep(0.5)
    person.type_into(dialog, 1, "Иван")
    time.sleep(0.5)
    speech.mark("the year field")
    dialog = person.tab_to(dialog, ("text", 2, ""))
    speech.expect("the year field by its name", r"^Год: ")
    time.sleep(0.5)
    person.type_into(dialog, 2, "1970")
    time.sleep(0.5)
    speech.mark("the first meaning")
    person.press("Return")
    person.box("numerology meaning 1", "", " Кабалистика", e2e.MEANINGS[0])
    speech.expect("the first meaning", re.escape(e2e.MEANINGS[0]))
    time.sleep(1)
    # The box read again: Orca's flat review, the button's line, then the line above it.
    speech.mark("the first meaning read again")
    person.press("KP_Up")
    time.sleep(0.7)
    person.press("KP_Home")
    time.sleep(1)
    speech.expect("the meaning a second time", re.escape(e2e.MEANINGS[0]))
    speech.mark("the other meanings")
    person.press("Return")
    for n, meaning in enumerate(e2e.MEANINGS[1:], 2):
        person.box(f"numerology meaning {n}", "", " Кабалистика", meaning)
        person.press("Return")
    person.box("numerology fateful years", "", " Кабалистика", e2e.FATEFUL_YEARS)
    person.press("Return")
    person.back_to_main("numerology-done")


def dream_book(person, speech):
    speech.mark("the dream book")
    person.choose("Выбор", "Cyrillic_ve", e2e.CHOICE_MENU, "Cyrillic_es", "")
    person.window("dream dialog", "", "dialog", " Сонник")
    speech.expect("the list by its prompt", r"^Что приснилось:")
    speech.expect("the selected keyword", r"^Арбузы")
    time.sleep(2 * LAG)  # said before the selection moves on, even by a slow (sanitized) build
    speech.mark("two rows down")
    person.press("Down")
    person.press("Down")
    time.sleep(0.5)
    speech.expect("the keyword moved to", r"^Болото")
    speech.mark("the dream reading")
    person.press("Return")
    person.box("dream reading", "", " Сонник", "Болото - плакать будешь.")
    person.press("Return")
    person.back_to_main("dreams-done")


def casting(person, speech):
    person.choose("Выбор", "Cyrillic_ve", e2e.CHOICE_MENU, "Cyrillic_ghe", "")
    person.box("casting introduction", "", " Гексаграммы")
    time.sleep(PACE)
    person.press("Return")
    person.box("casting prompt", "", " Внимание!", alert=True)
    time.sleep(PACE)
    person.press("Return")
    for throw in range(1, 7):
        person.window(f"casting dialog {throw}", "", "dialog", " Гексаграммы")
        time.sleep(PACE)
        if throw == 6:
            speech.mark("the picture")
        person.press("Return")
    person.box("casting picture", "", " Гексаграммы")
    speech.expect("the picture in words", r"Гексаграмма, черты сверху вниз: ")
    time.sleep(1)
    speech.mark("the reading")
    person.press("Return")
    person.box("casting reading", "", " Гексаграммы")
    person.press("Return")
    # The warning of an unlucky hexagram follows the reading; a slow machine shows it a moment later.
    until = time.monotonic() + LAG
    while not (shown := [w.caption for w in person.screen.windows() if w.role != "frame"]) and time.monotonic() < until:
        time.sleep(0.1)
    if shown:
        person.press("Return")
    person.back_to_main("casting-done")


def log_speech(orca_data, path):
    """Has Orca write what it speaks, and only that, to path: its own debug log
    holds every event too, and writing that slows Orca down so much on a busy
    machine that it answers the toolkit's key events too late, and the keys
    then reach it out of order. VEDANOR_ORCA_DEBUG=1 keeps the debug log as
    well (orca-debug.out)."""
    orca_data.mkdir(parents=True, exist_ok=True)
    (orca_data / "orca-customizations.py").write_text(f"""import logging
_to_file = logging.FileHandler({str(path)!r}, encoding="utf-8")
_to_file.setFormatter(logging.Formatter("%(asctime)s.%(msecs)03d - %(message)s", "%H:%M:%S"))
logging.getLogger("speech").addHandler(_to_file)
""", encoding="utf-8")


def inside(program_path, out_dir, seconds):
    os.dup2(1, 2)
    deadline = session.Deadline(seconds)
    log = e2e.Transcript(out_dir / "orca-run.log")
    speech_log = out_dir / "orca-speech.log"
    log_speech(Path(os.environ["XDG_DATA_HOME"]) / "orca", speech_log)
    orca_command = ["orca", "--replace"]
    if os.environ.get("VEDANOR_ORCA_DEBUG"):
        orca_command.append(f"--debug-file={out_dir / 'orca-debug.out'}")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    wm = orca = program = screen = None
    with open(out_dir / "openbox.log", "wb") as wm_log, open(out_dir / "orca.log", "wb") as orca_out, \
            open(out_dir / "vedanor.log", "wb") as program_log:
        try:
            wm = session.start_openbox(deadline, os.environ["XDG_RUNTIME_DIR"], wm_log)
            orca = subprocess.Popen(orca_command, env=env, stdin=subprocess.DEVNULL, stdout=orca_out,
                                    stderr=subprocess.STDOUT)
            speech = Speech(speech_log)
            wait_for_orca(deadline)
            speech.mark("start")
            program = subprocess.Popen([program_path], env=env, stdin=subprocess.DEVNULL,
                                       stdout=program_log, stderr=subprocess.STDOUT)
            screen_module.POLL = 0.1  # the reader shares the bus; it is not to be flooded
            screen = Screen(program, out_dir, deadline, log)
            screen.shot = lambda name: None
            person = e2e.Person(screen, log)
            person.back_to_main("started")
            speech.expect("the main window", r"Веданор for Windows")
            time.sleep(0.5)
            speech.mark("menu choices")
            reached = choices(person, speech, log)
            numerology(person, speech)
            dream_book(person, speech)
            casting(person, speech)
            e2e.check("keyboard menu choices reached", reached, CHOICES)
            e2e.check("the program still answers", program.poll(), None)
            time.sleep(LAG)
            session.stop(orca)  # its speech log is written line by line: nothing is lost if it must be killed
            speech.check(log)
            log("PASSED")
            return 0
        except Exception as error:
            log(f"FAILED: {error if isinstance(error, Failure) else traceback.format_exc()}")
            if screen is not None and program.poll() is None:
                Screen.shot(screen, "failure")
            return 1
        finally:
            for process in (program, orca, wm):
                session.stop(process)


def outside(program_path, out_dir):
    if shutil.which("orca") is None:
        print("orca is not installed: skipped")
        return 77
    # Orca may still answer the toolkit's key events too late
    # on a busy machine ("keyEventError ... NoReply" in the program's log), and
    # the keys then reach it out of order; a run that fails so is run again in a
    # fresh session, up to three times, and every failure is told.
    attempts = 3
    for attempt in range(1, attempts + 1):
        deadline = session.Deadline(TOTAL_SECONDS)
        shutil.rmtree(out_dir, ignore_errors=True)
        out_dir.mkdir(parents=True)
        work = tempfile.mkdtemp(prefix="vedanor-orca-")
        env = session.private_env(work, drop=("QT_SCALE_FACTOR",))
        try:
            code = session.run_in_session(deadline, out_dir, env, [sys.executable, str(Path(__file__).resolve()),
                                                                   "--inside", program_path, str(out_dir),
                                                                   str(INSIDE_SECONDS)])
        finally:
            shutil.rmtree(work, ignore_errors=True)
        if code != 1 or attempt == attempts:
            return code
        log = out_dir / "vedanor.log"
        late = log.read_text(errors="replace").count("keyEventError") if log.exists() else 0
        print(f"attempt {attempt} failed ({late} key events Orca answered too late): again in a fresh session",
              flush=True)
    return code


if __name__ == "__main__":
    # Alone in its space: Orca's --replace ends every Orca it can see, the user's own too.
    sys.exit(session.run_script(sys.argv, __doc__, inside, outside, alone=True))
