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

Each box's and dialog's text is read once as it opens, an alert's too.

    /usr/bin/python3 orca_run.py PROGRAM OUTPUT_DIR

Skipped (77) where Orca is not installed.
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

import screen as screen_module  # noqa: E402
import session  # noqa: E402
from spoken import LAG, PACE, SAID, start_orca, wait_for_orca  # noqa: E402
import vedanor_e2e as e2e  # noqa: E402
from screen import Failure, Screen  # noqa: E402

TOTAL_SECONDS = 200
INSIDE_SECONDS = 170
CHOICES = 20


def choices(person, speech, log):
    """Twenty menu choices from the keyboard, each to its own window and back;
    About and Help each said with its text the first time."""
    kinds = (("Выбор", "Cyrillic_ve", e2e.CHOICE_MENU, "Cyrillic_es", "dialog", " Сонник", "Escape", None),
             ("Помощь", "Cyrillic_pe", e2e.HELP_MENU, "Cyrillic_o", "dialog", "  О программе", "Return", "About"),
             ("Помощь", "Cyrillic_pe", e2e.HELP_MENU, "Cyrillic_es", "dialog", " Справка", "Escape", "Help"))
    reached = 0
    for n in range(CHOICES):
        menu, menu_key, items, item_key, role, caption, close, said = kinds[n % len(kinds)]
        if said and n < len(kinds):
            speech.mark(f"menu choice {n + 1}")
            speech.expect(said, once=True)
        # At a person's pace, so that Orca speaks each step before the next.
        person.press(f"alt+{menu_key}")
        person.screen.menu_open(menu)
        time.sleep(PACE)
        person.press(item_key)
        person.window(f"menu choice {n + 1}: {caption.strip()}", "", role, caption, focused=caption != " Справка")
        reached += 1
        time.sleep(PACE)
        if said and n < len(kinds):
            time.sleep(LAG)
        person.press(close)
        person.back_to_main("back")
        time.sleep(PACE)
        if said and n < len(kinds):
            speech.mark("menu choices")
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
    speech.expect("the hint", once=True)
    time.sleep(0.5)
    speech.mark("the numerology dialog")
    person.press("Return")
    dialog = person.window("numerology dialog", "", "dialog", " Кабалистика")
    speech.expect("the surname field by its name")
    time.sleep(0.5)
    person.type_into(dialog, 0, "Иванов")
    # Word by word to the start and back to the end of the filled field: the freeze.
    time.sleep(0.5)
    speech.mark("Ctrl+Left and Ctrl+Right")
    held(person, "ctrl", "Left")
    time.sleep(0.4)
    held(person, "ctrl", "Right")
    time.sleep(0.4)
    speech.expect("a word of the field")
    dialog = person.screen.read(dialog)  # still answering
    # OK with the first name empty: the dialog comes back, in that field, and says so.
    speech.mark("the dialog back for the empty first name")
    person.press("Return")
    dialog = person.window("numerology dialog again", "", "dialog", " Кабалистика")
    e2e.check("the dialog back: focus", dialog.focus, ("text", 1, ""))
    speech.expect("the empty first name field by its name")
    time.sleep(0.5)
    person.type_into(dialog, 1, "Иван")
    time.sleep(0.5)
    speech.mark("the year field")
    dialog = person.tab_to(dialog, ("text", 2, ""))
    speech.expect("the year field by its name")
    time.sleep(0.5)
    person.type_into(dialog, 2, "1970")
    time.sleep(0.5)
    speech.mark("the first meaning")
    person.press("Return")
    person.box("numerology meaning 1", "", " Кабалистика", e2e.MEANINGS[0])
    speech.expect("the first meaning", once=True)
    time.sleep(1)
    # The box read again: Orca's flat review, the button's line, then the line above it.
    speech.mark("the first meaning read again")
    person.press("KP_Up")
    time.sleep(0.7)
    person.press("KP_Home")
    time.sleep(1)
    speech.expect("the meaning a second time", SAID["the first meaning"])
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
    speech.expect("the list by its prompt")
    speech.expect("the selected keyword")
    time.sleep(2 * LAG)  # said before the selection moves on, even by a slow (sanitized) build
    speech.mark("two rows down")
    person.press("Down")
    person.press("Down")
    time.sleep(0.5)
    speech.expect("the keyword moved to")
    speech.mark("the dream reading")
    person.press("Return")
    person.box("dream reading", "", " Сонник", "Болото - плакать будешь.")
    person.press("Return")
    person.back_to_main("dreams-done")


def casting(person, speech):
    speech.mark("the casting introduction")
    person.choose("Выбор", "Cyrillic_ve", e2e.CHOICE_MENU, "Cyrillic_ghe", "")
    person.box("casting introduction", "", " Гексаграммы")
    speech.expect("the casting introduction", once=True)
    time.sleep(PACE)
    speech.mark("the casting prompt")
    person.press("Return")
    person.box("casting prompt", "", " Внимание!", alert=True)
    speech.expect("the casting prompt", once=True)
    time.sleep(PACE)
    for throw in range(1, 7):
        speech.mark(f"the coin dialog, throw {throw}")
        person.press("Return")
        person.window(f"casting dialog {throw}", "", "dialog", " Гексаграммы")
        speech.expect("the coin dialog", once=True)
        time.sleep(PACE)
    speech.mark("the picture")
    person.press("Return")
    person.box("casting picture", "", " Гексаграммы")
    speech.expect("the picture in words", once=True)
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


def inside(program_path, out_dir, seconds):
    os.dup2(1, 2)
    deadline = session.Deadline(seconds)
    log = e2e.Transcript(out_dir / "orca-run.log")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    wm = orca = program = screen = None
    with open(out_dir / "openbox.log", "wb") as wm_log, open(out_dir / "orca.log", "wb") as orca_out, \
            open(out_dir / "vedanor.log", "wb") as program_log:
        try:
            wm = session.start_openbox(deadline, os.environ["XDG_RUNTIME_DIR"], wm_log)
            orca, speech = start_orca(out_dir, env, orca_out)
            wait_for_orca(deadline)
            speech.mark("start")
            program = subprocess.Popen([program_path], env=env, stdin=subprocess.DEVNULL,
                                       stdout=program_log, stderr=subprocess.STDOUT)
            screen_module.POLL = 0.1  # the reader shares the bus; it is not to be flooded
            screen = Screen(program, out_dir, deadline, log)
            screen.shot = lambda name: None
            person = e2e.Person(screen, log)
            person.back_to_main("started")
            speech.expect("the main window")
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
