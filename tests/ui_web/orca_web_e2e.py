#!/usr/bin/python3
"""Runs the web edition in a real Chromium window (its accessibility on,
--force-renderer-accessibility) with the Orca screen reader listening, and
checks what Orca speaks against the desktop run's spoken table
(tests/e2e/spoken.py): About, Help, numerology (the hint, each field by its
name, the meanings), the dream book (its list by its prompt, a typed letter
and an arrow moving it, the reading), a casting (the coin dialog at every
throw, the picture told in words) and the exit question. Each box's text is
read once as it opens, and nothing is said to be clickable.

    /usr/bin/python3 orca_web_e2e.py SITE_DIR OUTPUT_DIR

Xvfb, the D-Bus session with its accessibility bus, Orca, Chromium and its
profile are the run's own, in a process space of its own (Orca's --replace
ends every Orca it can see); skipped (77) where no such space can be made or
Orca or Chromium is not installed. OUTPUT_DIR receives orca-speech.log and
the transcript orca-web.log (VEDANOR_ORCA_DEBUG=1: Orca's debug log too).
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
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.dont_write_bytecode = True

import session  # noqa: E402
import vedanor_e2e as oracle  # noqa: E402
import webdriver  # noqa: E402
from screen import Failure, keysym  # noqa: E402
from spoken import LAG, PACE, start_orca, wait_for_orca  # noqa: E402
from web_e2e import Server  # noqa: E402

TOTAL_SECONDS = 220
INSIDE_SECONDS = 190
POLL = 0.05

# The top box or dialog as a reader is given it, and what has the focus in
# it: its caption's id (a new one for every box), caption, the text it holds
# for a reader (neither hidden from one nor a control), the focused control's
# name, and whether the focus is where the box wants it yet.
TOP = """
    var open = document.querySelectorAll('dialog[open]'), d = open[open.length - 1], a = document.activeElement;
    if (!d) return a && a.tagName === 'CANVAS' ? {main: true} : null;
    function text(ids) {
      return (ids || '').split(' ').map(function (id) { var e = document.getElementById(id); return e ? e.textContent : ''; })
        .join(' ');
    }
    function heard(e) {
      if (e.nodeType === Node.TEXT_NODE) return e.data;
      if (e.nodeType !== Node.ELEMENT_NODE || e.getAttribute('aria-hidden') === 'true' ||
          e.matches('button, input, [role=listbox]')) return '';
      return Array.prototype.map.call(e.childNodes, heard).join(' ');
    }
    var wanted = d.querySelector('.body button, .body input, .body [tabindex="0"]');
    var name = a.getAttribute('aria-labelledby') ? text(a.getAttribute('aria-labelledby')) : a.textContent;
    var option = a.getAttribute('aria-activedescendant');
    return {id: d.getAttribute('aria-labelledby'), caption: text(d.getAttribute('aria-labelledby')),
            text: heard(d.querySelector('.body')), focus: name, settled: a !== d || !wanted,
            selected: option ? document.getElementById(option).textContent : null};
"""


class Person:
    """Presses keys on the display as a person does, at a person's pace, and
    waits for the page to show what each led to."""

    def __init__(self, browser, speech, log, deadline):
        self.browser = browser
        self.speech = speech
        self.log = log
        self.deadline = deadline
        self.last = None

    def key(self, *keys):
        for key in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True, timeout=10)
            time.sleep(PACE)

    def type(self, text):
        self.key(*(keysym(c) for c in text))

    def wait(self, what, probe, seconds=10):
        until = time.monotonic() + min(seconds, self.deadline.left())
        while True:
            top = self.browser.script(TOP)
            if top is not None and probe(top):
                return top
            if time.monotonic() > until:
                raise Failure(f"waited {seconds} s for {what}; the page shows {top!r}")
            time.sleep(POLL)

    def top(self, what, caption, text=None, focus=None):
        """A new box or dialog with its caption, its focus settled."""
        top = self.wait(what, lambda t: not t.get("main") and t["id"] != self.last and t["caption"] == caption
                        and t["settled"] and (text is None or text in t["text"])
                        and (focus is None or t["focus"] == focus))
        self.last = top["id"]
        self.log(f"{what}: {caption.strip()!r}, the focus on {top['focus'][:40]!r}")
        return top

    def main(self, what):
        self.wait(what, lambda t: t.get("main"))
        self.last = None

    def choose(self, menu_key, item_key):
        self.key(f"alt+{menu_key}", item_key)


def about_and_help(person, speech):
    speech.mark("About")
    person.choose("Cyrillic_pe", "Cyrillic_o")
    person.top("About", "  О программе", focus="Ok")
    speech.expect("About", once=True)
    time.sleep(LAG)
    person.key("Return")
    person.main("About closed")
    speech.mark("Help")
    person.choose("Cyrillic_pe", "Cyrillic_es")
    person.top("Help", " Справка")
    speech.expect("Help", once=True)
    time.sleep(LAG)
    person.key("Escape")
    person.main("Help closed")


def numerology(person, speech):
    speech.mark("numerology")
    person.choose("Cyrillic_ve", "Cyrillic_ka")
    person.top("numerology hint", " Подсказка", oracle.HINT)
    speech.expect("the hint", once=True)
    time.sleep(0.5)
    speech.mark("the numerology dialog")
    person.key("Return")
    person.top("numerology dialog", " Кабалистика", focus="Ф:")
    speech.expect("the surname field by its name")
    time.sleep(0.5)
    person.type("Иванов")
    speech.mark("the dialog back for the empty first name")
    person.key("Return")
    person.top("numerology dialog again", " Кабалистика", focus="И:")
    speech.expect("the empty first name field by its name")
    time.sleep(0.5)
    person.type("Иван")
    speech.mark("the year field")
    person.key("Tab")
    person.wait("the year field", lambda t: t.get("focus") == "Год:")
    speech.expect("the year field by its name")
    time.sleep(0.5)
    person.type("1970")
    speech.mark("the first meaning")
    person.key("Return")
    person.top("numerology meaning 1", " Кабалистика", oracle.MEANINGS[0])
    speech.expect("the first meaning", once=True)
    time.sleep(0.5)
    person.key("Return")
    for n, meaning in enumerate(oracle.MEANINGS[1:], 2):
        person.top(f"numerology meaning {n}", " Кабалистика", meaning)
        if n == len(oracle.MEANINGS):
            speech.mark("the fateful years")
        person.key("Return")
    person.top("numerology fateful years", " Кабалистика", oracle.FATEFUL_YEARS.split("\n")[0])
    speech.expect("the fateful years", once=True)
    time.sleep(0.5)
    person.key("Return")
    person.main("numerology done")


def dream_book(person, speech):
    speech.mark("the dream book")
    person.choose("Cyrillic_ve", "Cyrillic_es")
    # Known by its caption alone: what names its list is for Orca to say.
    person.top("dream dialog", " Сонник")
    speech.expect("the list by its prompt")
    speech.expect("the selected keyword")
    time.sleep(2 * LAG)
    speech.mark("a typed letter")
    person.key("Cyrillic_be")
    person.wait("the list at the letter", lambda t: t.get("selected") == "Блины")
    speech.expect("the keyword a letter moves to")
    time.sleep(0.5)
    speech.mark("a row down")
    person.key("Down")
    person.wait("the list a row down", lambda t: t.get("selected") == "Болото")
    speech.expect("the keyword moved to")
    time.sleep(0.5)
    speech.mark("the dream reading")
    person.key("Return")
    person.top("dream reading", " Сонник", "Болото")
    speech.expect("the dream reading", once=True)
    time.sleep(0.5)
    person.key("Return")
    person.main("dream book done")


def casting(person, speech):
    speech.mark("the casting introduction")
    person.choose("Cyrillic_ve", "Cyrillic_ghe")
    person.top("casting introduction", " Гексаграммы", focus="OK")
    speech.expect("the casting introduction", once=True)
    time.sleep(0.5)
    speech.mark("the casting prompt")
    person.key("Return")
    person.top("casting prompt", " Внимание!", oracle.PROMPT)
    speech.expect("the casting prompt", once=True)
    time.sleep(0.5)
    for throw in range(1, 7):
        speech.mark(f"the coin dialog, throw {throw}")
        person.key("Return")
        person.top(f"casting dialog {throw}", " Гексаграммы", focus="Enter")
        speech.expect("the coin dialog", once=True)
        time.sleep(0.5)
    speech.mark("the picture")
    person.key("Return")
    person.top("casting picture", " Гексаграммы")
    speech.expect("the picture in words", once=True)
    time.sleep(0.5)
    person.key("Return")
    person.top("casting reading", " Гексаграммы")
    person.key("Return")
    # The warning of an unlucky hexagram follows the reading.
    top = person.wait("the main window or the warning", lambda t: t.get("main") or t["id"] != person.last)
    if not top.get("main"):
        person.key("Return")
    person.main("casting done")


def exit_question(person, speech):
    speech.mark("the exit question")
    person.choose("Cyrillic_ve", "Cyrillic_ve")
    person.top("exit question", " Выход", "Выйти из программы?")
    speech.expect("the exit question", once=True)
    time.sleep(0.5)
    person.key("Escape")
    person.main("exit question answered Нет")


def inside(site, out_dir, seconds):
    os.dup2(1, 2)
    deadline = session.Deadline(seconds)
    log = oracle.Transcript(out_dir / "orca-web.log")
    env = dict(os.environ)
    orca = wm = browser = server = None
    with open(out_dir / "openbox.log", "wb") as wm_log, open(out_dir / "orca.log", "wb") as orca_out:
        try:
            wm = session.start_openbox(deadline, env["XDG_RUNTIME_DIR"], wm_log)
            orca, speech = start_orca(out_dir, env, orca_out)
            # Nothing is "clickable" for a mouse listener over it, and a box's
            # close box is heard only when a person goes to it, never as it opens.
            speech.never("that something is clickable", r"\bclickable\b|нажимаем")
            speech.never("a close box as its box opened", r"^Закрыть push button")
            speech.never("a field's value run into the next text", r"Иванов[^\s.,]")
            wait_for_orca(deadline)
            server = Server(site)
            browser = webdriver.Session(1024, 740, log_path=out_dir / "chromium.log", headless=False,
                                        arguments=["--force-renderer-accessibility"])
            speech.mark("start")
            browser.get(server.url)
            person = Person(browser, speech, log, deadline)
            person.main("the main window")
            # A new window may keep the keyboard in its address bar (so it did for an
            # ordinary user's first run): a click on the banner gives it to the page.
            if not browser.script("return document.hasFocus()"):
                browser.find_all(".client canvas")[0].click()
                until = time.monotonic() + 5
                while not browser.script("return document.hasFocus()") and time.monotonic() < until:
                    time.sleep(0.1)
            speech.expect("the main window")
            time.sleep(2 * LAG)  # the page's load said before the first key
            about_and_help(person, speech)
            numerology(person, speech)
            dream_book(person, speech)
            casting(person, speech)
            exit_question(person, speech)
            speech.mark("end")
            time.sleep(LAG)
            session.stop(orca)  # its speech log is written line by line: nothing is lost if it must be killed
            speech.check(log)
            log("PASSED")
            return 0
        except Exception as error:
            log(f"FAILED: {error if isinstance(error, Failure) else traceback.format_exc()}")
            if browser is not None:
                try:
                    browser.screenshot(out_dir / "failure.png")
                except Exception:  # the browser may be gone
                    pass
            return 1
        finally:
            if browser is not None:
                browser.close()
            if server is not None:
                server.stop()
            for process in (orca, wm):
                session.stop(process)


def outside(site, out_dir):
    for tool in ("orca", "chromium", "chromedriver"):
        if shutil.which(tool) is None:
            print(f"{tool} is not installed: skipped")
            return session.SKIPPED
    started = time.monotonic()
    shutil.rmtree(out_dir, ignore_errors=True)
    out_dir.mkdir(parents=True)
    work = tempfile.mkdtemp(prefix="vedanor-orca-web-")
    try:
        code = session.run_in_session(session.Deadline(TOTAL_SECONDS), out_dir, session.private_env(work),
                                      [sys.executable, str(Path(__file__).resolve()), "--inside", str(site),
                                       str(out_dir), str(INSIDE_SECONDS)])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{time.monotonic() - started:.1f} s", flush=True)
    return code


if __name__ == "__main__":
    # Alone in its space: Orca's --replace ends every Orca it can see, the user's own too.
    sys.exit(session.run_script(sys.argv, __doc__, inside, outside, alone=True))
