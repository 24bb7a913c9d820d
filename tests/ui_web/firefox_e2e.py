#!/usr/bin/python3
"""Runs the web edition in headless Firefox ESR, driven over Marionette
(marionette.py), through every command from the keyboard, with the same
people, steps and oracles as the Chromium run (web_e2e.py); then what
Firefox does with keys of its own: Alt alone opens its menu bar, Alt with a
letter its menus and address bar, and Tab past a page's last control goes on
into its toolbar, where Enter presses whatever button is there. Firefox's own
focus is read from its window (the chrome context) after each such key.

    /usr/bin/python3 firefox_e2e.py SITE_DIR OUTPUT_DIR

OUTPUT_DIR receives a screenshot of every step, the transcript firefox-e2e.log
and Firefox's own output, firefox.log.
"""

import sys
import time
import traceback
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.dont_write_bytecode = True

import marionette  # noqa: E402
import session as runs  # noqa: E402
import web_e2e as web  # noqa: E402
import vedanor_e2e as oracle  # noqa: E402
from vedanor_e2e import Failure, check  # noqa: E402

TOTAL_SECONDS = 150

# What Firefox's window has the focus on: "browser" is the page.
BROWSER_FOCUS = """
    var e = Services.focus.focusedElement;
    return e ? e.id || e.localName : null;
"""

# Each key release the page saw, read after it answered it.
WATCH_UPS = """
    if (!window.vedanorUps) window.addEventListener('keyup', function (e) { vedanorUps.push(e); });
    window.vedanorUps = [];
"""


def in_browser(person, script):
    """A script in Firefox's own window rather than the page."""
    session = person.session
    session.command("Marionette:SetContext", value="chrome")
    try:
        return session.script(script)
    finally:
        session.command("Marionette:SetContext", value="content")


def browser_focus(person):
    return in_browser(person, BROWSER_FOCUS)


def on_the_page(person, what):
    check(f"{what}: Firefox's focus on the page", (browser_focus(person), person.session.script(
        "return document.hasFocus()")), ("browser", True))


def alt_alone_kept(person, what):
    """Alt pressed and released alone: its release is the page's, or Firefox shows its menu bar."""
    person.session.script(WATCH_UPS)
    person.press("Alt")
    check(f"{what}: Alt alone kept by the page", person.session.script(
        "return vedanorUps.filter(function (e) { return e.key === 'Alt'; }).map(function (e) { return e.defaultPrevented; })"),
        [True])


def open_dreams(person):
    person.choose("Выбор", "в", oracle.CHOICE_MENU, "с", "ff-dreams-menu")
    return person.dialog("dream dialog", "ff-dreams", " Сонник", ["Что приснилось:"], ["Ok", "Отмена"],
                         ("listbox", "Что приснилось:"))


def open_numerology(person):
    person.choose("Выбор", "d", oracle.CHOICE_MENU, "r", "ff-numerology-menu")  # the Latin layout
    person.box("numerology hint", "ff-hint", " Подсказка", oracle.HINT, alert=True)
    person.press("Enter")
    return person.dialog("numerology dialog", "ff-numerology", " Кабалистика", ["Ф:", "И:", "Год:"],
                         ["Ok", "Отмена"], ("textbox", "Ф:"))


# Each dialog with its controls in tab order, the first where the focus starts and «Отмена» last.
DIALOGS = (("the dream dialog", "dreams", open_dreams,
            [("listbox", "Что приснилось:"), ("button", "Ok"), ("button", "Отмена")]),
           ("the numerology dialog", "numerology", open_numerology,
            [("textbox", "Ф:"), ("textbox", "И:"), ("textbox", "Год:"), ("button", "Ok"), ("button", "Отмена")]))

# Alt with the program's letters in both layouts, Firefox's own (F its File
# menu, D its address bar) and F10, its menu bar: all the page's over a dialog.
ALT_KEYS = ("Alt+в", "Alt+d", "Alt+п", "Alt+g", "Alt+f", "Alt+а", "F10")


def firefox_keys(person):
    """Over each dialog Firefox's keys stay with the page and the focus in the
    dialog; Tab goes round past «Отмена», and Enter on «Отмена» cancels."""
    on_the_page(person, "the main window")
    alt_alone_kept(person, "the main window")
    check("Alt alone in the main window: the focus on the menu bar", person.focus(), ("menuitem", "Выбор"))
    person.press("Escape")
    person.back_to_main("ff-alt-alone-done")
    for what, shot, opener, stops in DIALOGS:
        opener(person)
        check(f"{what}: {', '.join(ALT_KEYS)} kept by the page", person.keys_kept(*ALT_KEYS), [True] * len(ALT_KEYS))
        alt_alone_kept(person, what)
        check(f"{what} after Firefox's keys", (len(person.modals()), person.menu_items("Выбор"), person.focus()),
              (1, None, stops[0]))
        on_the_page(person, f"{what} after Firefox's keys")
        for to in stops[1:] + stops[:1]:
            check(f"{what}: Tab to {to} kept by the page", person.keys_kept("Tab"), [True])
            check(f"{what}: the focus after Tab", person.focus(), to)
            on_the_page(person, f"{what}: Tab to {to}")
        check(f"{what}: Shift+Tab back to «Отмена» kept by the page", person.keys_kept("Shift+Tab"), [True])
        check(f"{what}: the focus after Shift+Tab", person.focus(), stops[-1])
        person.shot(f"ff-{shot}-on-cancel")
        check(f"{what}: Enter on «Отмена» kept by the page", person.keys_kept("Enter"), [True])
        person.back_to_main(f"ff-{shot}-cancelled")  # a reading or a meaning would be open
        on_the_page(person, f"{what}: cancelled")


def tab_leaves_the_page(person):
    """With no box open Tab from the main window goes on into Firefox's
    toolbar, and Shift+Tab there comes back to the page's last control."""
    check("Alt+F (Firefox's File menu) and Tab with no box: the browser's", person.keys_kept("Alt+f", "Tab"),
          [False, False])
    check("Firefox's focus after Tab from the main window: off the page", browser_focus(person) != "browser", True)
    # A key in the toolbar goes to Firefox's window, not to the page: Shift+Tab there as it moves the focus.
    in_browser(person, "document.commandDispatcher.rewindFocus()")
    on_the_page(person, "Shift+Tab from Firefox's toolbar")
    check("the focus after Shift+Tab from Firefox's toolbar", person.focus(), ("image", "Веданор"))
    for key, to in (("Shift+Tab", ("menuitem", "Выбор")), ("Tab", ("image", "Веданор"))):
        check(f"{key} with no box: the browser's", person.keys_kept(key), [False])
        check(f"the focus after {key} with no box", person.focus(), to)
    check("F10 with no box kept by the page", person.keys_kept("F10"), [True])
    check("the focus after F10", person.focus(), ("menuitem", "Выбор"))
    person.press("F10")
    person.back_to_main("ff-tab-done")


def run(site, out_dir, log):
    deadline = web.Deadline(TOTAL_SECONDS)
    numbers, readings = oracle.hexagram_book()
    server = web.Server(site)
    session = None
    person = None
    try:
        started = time.monotonic()
        session = marionette.Session(1280, 800, log_path=out_dir / "firefox.log", on_load=web.WATCH)
        log(f"Firefox {session.capabilities.get('browserVersion')} started in {time.monotonic() - started:.1f} s")
        session.timeouts(script=20000)
        person = web.Person(session, out_dir, log, deadline)
        box = web.start_page(person, server.url, "Firefox, 1280 x 800")
        web.centred(person, box, 1280)
        check("the main window's size at 1280 x 800", (round(box["width"]), round(box["height"])), (450, 250))
        person.shot("started")
        web.casting(person, numbers, readings)
        web.numerology(person, "d", "r", refusals=True)  # the Latin layout: D is В, R is К
        web.dream_book(person)
        web.dream_book_cancelled_by_enter(person)
        web.about_and_help_by_keys(person)
        web.about_and_help_by_mouse(person)
        web.nothing_starts_over_a_box(person)
        web.trap_keys(person)
        tab_leaves_the_page(person)
        firefox_keys(person)
        web.window_frame(person)
        web.menu_keys(person)
        web.exit_twice(person)
        person.find("button", web.RESTART).element.click()
        person.wait_for("the main window after the restart", person.main_window, 15)
        person.shot("restarted")
        log("PASSED")
        return 0
    except Exception as error:
        log(f"FAILED: {error if isinstance(error, Failure) else traceback.format_exc()}")
        if person is not None:
            try:
                log(f"screenshot: {person.shot('failure').name}")
            except Exception:
                pass
        return 1
    finally:
        if session is not None:
            session.close()
        server.stop()


main = web.main_of(run, "firefox-e2e.log", __doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
