#!/usr/bin/python3
"""Runs the web edition in headless Chromium and goes through every command
as a person or an assistive tool would, finding each thing by its ARIA role
and name, and checks what the boxes and dialogs say against the oracles of
the desktop run (tests/e2e/vedanor_e2e.py).

    /usr/bin/python3 web_e2e.py SITE_DIR OUTPUT_DIR

The first visit runs at 1280 x 800 from the keyboard (the Russian letters and,
for some commands, the same keys in the Latin layout), with the mouse for
About and Help; the program is ended with «Да» and started again from the
page. Then the server is stopped and the second visit, from the service
worker's cache alone, runs the commands again at 360 x 640 by touch and keys,
and at 320 x 568. In every state axe-core must find nothing, and on the phone
every box's and dialog's text must be 16 px as rendered, every target 24 x 24,
and nothing but the picture scroll sideways.
OUTPUT_DIR receives a screenshot of every step and the transcript web-e2e.log.
"""

import functools
import http.server
import re
import shutil
import sys
import tempfile
import threading
import time
import traceback
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.dont_write_bytecode = True

import session as runs  # noqa: E402  (the tests' process spaces)
import webdriver  # noqa: E402
import vedanor_e2e as oracle  # noqa: E402
from vedanor_e2e import Failure, check, check_reading  # noqa: E402

TOTAL_SECONDS = 220
# axe-core as tools/deps.sh puts it in the tree, at the version tools/node/ pins.
AXE = HERE.parent.parent / "build-node" / "node_modules" / "axe-core" / "axe.min.js"
CLOSE_BOX = "Закрыть"
ENDED = "Веданор завершил работу."
RESTART = "Запустить снова"
POLL = 0.02


class Server:
    """The site over HTTP on a free port, until stop(): then nothing answers."""

    def __init__(self, site, port=0):
        handler = functools.partial(Quiet, directory=str(site))
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.requests = 0

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join(5)


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def end_headers(self):
        # As a static host would; the service worker decides what is kept.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


class Deadline:
    def __init__(self, seconds):
        self.end = time.monotonic() + seconds

    def left(self):
        return self.end - time.monotonic()


# What the run watches on every page it loads: each element the focus goes
# to, and each key press, read after the page has answered it.
WATCH = """
    window.vedanorFocused = [];
    window.vedanorKeys = [];
    document.addEventListener('focusin', function (e) { vedanorFocused.push(e.target); }, true);
    window.addEventListener('keydown', function (e) { vedanorKeys.push(e); });
"""

# The focused element's ring as rendered: its outline's width through every
# zoom, and the contrast of its colour with what lies behind it.
RING_PROBE = """
    var e = arguments[0], s = getComputedStyle(e);
    function rgb(c) { var m = c.match(/[\\d.]+/g).map(Number); return m.length > 3 && m[3] === 0 ? null : m; }
    function light(c) {
      var v = c.slice(0, 3).map(function (x) { x /= 255; return x <= 0.03928 ? x / 12.92 : Math.pow((x + 0.055) / 1.055, 2.4); });
      return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2];
    }
    var behind = null;
    for (var a = s.outlineOffset.charAt(0) === '-' ? e : e.parentElement; a && !behind; a = a.parentElement)
      behind = rgb(getComputedStyle(a).backgroundColor);
    if (e.tagName === 'CANVAS' && !behind) behind = [255, 255, 255];
    var ring = rgb(s.outlineColor) || [0, 0, 0], l1 = light(ring), l2 = light(behind || [255, 255, 255]);
    return {width: s.outlineStyle === 'none' ? 0 : parseFloat(s.outlineWidth) * (e.currentCSSZoom || 1),
            contrast: (Math.max(l1, l2) + 0.05) / (Math.min(l1, l2) + 0.05), tag: e.tagName};
"""


# What axe-core finds against WCAG 2.2 A and AA and its best practices, in the page as it is now.
AXE_RUN = """
    var done = arguments[arguments.length - 1];
    axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa',
                                                        'best-practice']}, resultTypes: ['violations']})
      .then(function (r) {
        done(r.violations.map(function (v) {
          return {id: v.id, impact: v.impact, help: v.help,
                  nodes: v.nodes.map(function (n) { return n.target.join(' ') + ': ' + n.failureSummary; })};
        }));
      }, function (e) { done([{id: 'axe failed', impact: 'error', help: String(e), nodes: []}]); });
"""

# A phone's bar, in the top box or dialog (or the main window with its open
# menu when none is up), as rendered: every text at least 16 CSS px (the
# computed size times the zoom it is under), every target 24 x 24, nothing
# scrolling or cut off sideways but the picture, which keeps its rows; each
# piece of flowing prose whole on one line; a dialog laid out in one column
# with each text above the control it names and the buttons below all else.
PHONE_PROBE = """
    var READABLE = 16, TARGET = 24, faults = [], texts = [], targets = [], view = innerWidth;
    var open = document.querySelectorAll('dialog[open]'), top = open[open.length - 1] || null;
    var scope = top || document.querySelector('.stage');
    function shown(e) { return e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden'; }
    function what(e) {
      var t = (e.getAttribute('aria-label') || e.textContent || '').trim().replace(/\\s+/g, ' ').slice(0, 24);
      return e.tagName.toLowerCase() + (e.className ? '.' + String(e.className).trim().split(/\\s+/).join('.') : '') +
             (t ? ' ' + JSON.stringify(t) : '');
    }
    function across(e, r) {
      if (!e.closest('.picture') && (r.left < -0.5 || r.right > view + 0.5))
        faults.push('out of the screen across (' + r.left.toFixed(1) + ' to ' + r.right.toFixed(1) + '): ' + what(e));
    }
    function lines(node) {
      var range = document.createRange(), tops = [];
      range.selectNodeContents(node);
      Array.prototype.forEach.call(range.getClientRects(), function (r) {
        if (r.width >= 1 && tops.every(function (t) { return Math.abs(t - r.top) > 2; })) tops.push(r.top);
      });
      return tops.length;
    }
    if (top) {
      var walk = document.createTreeWalker(top, NodeFilter.SHOW_TEXT);
      for (var t = walk.nextNode(); t; t = walk.nextNode()) {
        var p = t.parentElement;
        if (!t.data.trim() || p.closest('.unseen') || !shown(p)) continue;
        var px = parseFloat(getComputedStyle(p).fontSize) * (p.currentCSSZoom || 1);
        texts.push(px);
        if (px < READABLE - 0.01) faults.push('text of ' + px.toFixed(2) + ' px: ' + what(p));
        across(p, p.getBoundingClientRect());
        if (p.closest('.flowing') && lines(t) > 1) faults.push('a piece of prose broken across lines: ' + JSON.stringify(t.data));
      }
    }
    scope.querySelectorAll('button, input, [role=menuitem], [role=option], [role=listbox]').forEach(function (e) {
      if (!shown(e)) return;
      var r = e.getBoundingClientRect();
      across(e, r);
      if (e.getAttribute('role') === 'listbox') return;
      targets.push([r.width, r.height]);
      if (r.width < TARGET - 0.01 || r.height < TARGET - 0.01)
        faults.push('a target of ' + r.width.toFixed(1) + ' x ' + r.height.toFixed(1) + ': ' + what(e));
    });
    var page = document.scrollingElement;
    if (page.scrollWidth > page.clientWidth + 1) faults.push('the page scrolls sideways: ' + page.scrollWidth + ' > ' + page.clientWidth);
    var pictures = [];
    scope.querySelectorAll('*').forEach(function (e) {
      if (!shown(e) || e.closest('.unseen')) return;
      var s = getComputedStyle(e), wide = e.scrollWidth > e.clientWidth + 1, tall = e.scrollHeight > e.clientHeight + 1;
      if (e.classList.contains('picture')) {
        var rows = e.textContent.split('\\n').length;
        pictures.push({rows: lines(e.firstChild), of: rows, scrolls: wide});
        if (lines(e.firstChild) !== rows) faults.push('a picture of ' + rows + ' rows shown in ' + lines(e.firstChild));
        if (wide && tall && s.overflowY !== 'visible') faults.push('the picture scrolls both ways');
        return;
      }
      if (wide && s.overflowX !== 'visible') faults.push('scrolls or cuts sideways (' + e.scrollWidth + ' > ' + e.clientWidth + '): ' + what(e));
    });
    var column = top ? top.querySelector('.area.column') : null;
    if (column) {
      top.querySelectorAll('[aria-labelledby]').forEach(function (e) {
        var label = document.getElementById(e.getAttribute('aria-labelledby'));
        if (e === top || !label || !shown(e)) return;
        if (label.getBoundingClientRect().bottom > e.getBoundingClientRect().top + 0.5)
          faults.push('in one column, the name not above its control: ' + what(label) + ' over ' + what(e));
      });
      var buttons = column.querySelectorAll('.push'), last = 0;
      Array.prototype.forEach.call(column.children, function (e) {
        if (shown(e) && !e.querySelector('.push') && !e.classList.contains('push')) last = Math.max(last, e.getBoundingClientRect().bottom);
      });
      buttons.forEach(function (b) {
        if (b.getBoundingClientRect().top < last - 0.5) faults.push('in one column, a button above the rest: ' + what(b));
      });
    }
    return {faults: faults, texts: texts, targets: targets, pictures: pictures, column: !!column,
            flowing: top ? top.querySelectorAll('.flowing').length : 0, view: view,
            scale: devicePixelRatio};
"""

# The texts a reader is given in a box or dialog as its own, beside its
# caption: each element's that holds text, hidden neither from a reader nor
# within a control, which is heard by its name.
HEARD = """
    var found = [];
    (function walk(e) {
      if (e.getAttribute('aria-hidden') === 'true' || e.matches('button, input, [role=listbox]')) return;
      if (Array.prototype.some.call(e.childNodes, function (n) { return n.nodeType === Node.TEXT_NODE && n.data.trim(); }))
        found.push(e.textContent);
      Array.prototype.forEach.call(e.children, walk);
    })(arguments[0].querySelector('.body'));
    return found;
"""

# Where a box or dialog stands, as rendered (its zoom included), in the viewport.
PLACE_PROBE = """
    var r = arguments[0].querySelector('.frame').getBoundingClientRect();
    return [[r.left, r.width, innerWidth], [r.top, r.height, innerHeight]];
"""
MARGIN = 4  # free round a box or dialog


def place_faults(axes, centred):
    """A modal wholly inside the viewport with MARGIN px free each side, or
    from MARGIN where it is larger; with no place of its own, in the middle.
    A pixel of rounding either way."""
    faults = []
    for name, (start, length, view) in zip(("across", "down"), axes):
        if length > view - 2 * MARGIN + 1:
            if abs(start - MARGIN) > 1:
                faults.append(f"{name}: {length:.1f} px in {view} starts at {start:.1f}, not {MARGIN}")
            continue
        if start < MARGIN - 1 or start + length > view - MARGIN + 1:
            faults.append(f"{name}: {start:.1f} to {start + length:.1f} leaves the {view} px less {MARGIN} each side")
        if centred and abs(start + length / 2 - view / 2) > 1:
            faults.append(f"{name}: its middle at {start + length / 2:.1f}, not {view / 2:.1f}")
    return faults


# The dialogs whose places do not fit across a phone, at 16 px.
ONE_COLUMN = {" Справка", " Сонник", " Кабалистика"}


def squeezed(text):
    """Words as they follow each other, however the lines fall."""
    return " ".join(text.split())


class Thing:
    """An element as an assistive tool sees it."""

    def __init__(self, element):
        self.element = element
        self.role = element.role
        self.name = element.name

    def __repr__(self):
        return f"{self.role} {self.name!r}"


class Person:
    def __init__(self, session, out_dir, log, deadline):
        self.session = session
        self.out_dir = out_dir
        self.log = log
        self.deadline = deadline
        self.shots = 0
        self.phone = False      # a narrow viewport: the phone's bar is checked in every state
        self.flowed = False     # the last box's prose flowing
        self.axe_states = 0
        self.smallest = []

    # What is there ------------------------------------------------------

    def things(self, within=None, selector="[role], button, input, dialog, section, canvas"):
        return [Thing(e) for e in self.session.find_all(selector, within)]

    def find(self, role, name, within=None):
        for thing in self.things(within):
            if thing.role == role and thing.name == name:
                return thing
        return None

    def modals(self):
        return self.session.find_all("dialog[open]")

    def wait_for(self, what, probe, seconds=5):
        """probe() until it gives something other than None or False."""
        end = time.monotonic() + seconds
        while True:
            value = probe()
            if value not in (None, False):
                return value
            if time.monotonic() > end or self.deadline.left() < 0:
                raise Failure(f"waited {seconds} s for {what}")
            time.sleep(POLL)

    def shot(self, name):
        self.shots += 1
        path = self.out_dir / f"{self.shots:02d}-{name}.png"
        self.session.screenshot(path)
        self.judge(name)
        return path

    def judge(self, state):
        """Each state the run shows: no violation axe-core finds, and on a phone our bar of 16 px and 24 px."""
        if not self.session.script("return typeof axe === 'object'"):
            self.session.script(AXE.read_text(encoding="utf-8"))
        found = self.session.async_script(AXE_RUN)
        if found:
            raise Failure(f"{state}: axe-core finds " + "; ".join(
                f"{v['id']} ({v['impact']}: {v['help']}) at {v['nodes'][:3]}" for v in found))
        self.axe_states += 1
        if not self.phone:
            return
        got = self.session.script(PHONE_PROBE)
        if got["faults"]:
            raise Failure(f"{state} at {got['view']} CSS px: " + "; ".join(got["faults"][:8]))
        caption = self.session.script("var d = document.querySelectorAll('dialog[open]'); d = d[d.length - 1];"
                                      "return d && d.querySelector('.area') ? d.querySelector('.title').textContent : null")
        if caption in ONE_COLUMN and got["view"] <= 360:
            check(f"{state} at {got['view']} CSS px: the dialog in one column", got["column"], True)
        if got["texts"]:
            self.smallest.append(min(got["texts"]))
        self.log(f"{state} at {got['view']} CSS px x {got['scale']}: text {min(got['texts'], default=0):.2f} px and up, "
                 f"targets from {min((w for w, _ in got['targets']), default=0):.1f} x "
                 f"{min((h for _, h in got['targets']), default=0):.1f}"
                 + (f", flowing {got['flowing']}" if got["flowing"] else "") + (", one column" if got["column"] else "")
                 + "".join(f", picture {p['rows']} rows" + (" scrolled" if p["scrolls"] else "") for p in got["pictures"]))

    def press(self, *keys):
        self.session.keys(*keys)

    def focus(self):
        """What has the focus, by role and name; it shows a ring of 2 px that stands out from what is behind it."""
        active = self.session.active()
        where = (active.role, active.name)
        ring = self.session.script(RING_PROBE, active)
        if ring["width"] < 1.95 or ring["contrast"] < 3:
            raise Failure(f"the focus on {where} shows {ring}: not a ring of 2 px with a contrast of 3 to 1")
        return where

    def keys_kept(self, *keys):
        """Presses the keys; for each (a modifier's own press left out), whether the page kept it from the browser."""
        self.session.script("vedanorKeys.length = 0")
        self.press(*keys)
        return self.session.script("return vedanorKeys.filter(function (e) { return !/^(Alt|Shift|Control)$/.test(e.key); })"
                                   ".map(function (e) { return e.defaultPrevented; })")

    # The main window --------------------------------------------------------

    def main_window(self):
        return self.find("region", oracle.MAIN_CAPTION)

    def back_to_main(self, shot, focus=("image", "Веданор")):
        self.wait_for("the last box to close", lambda: not self.modals())
        main = self.wait_for("the main window", self.main_window)
        check("main window's banner", self.find("image", "Веданор", main.element) is not None, True)
        # Focus went into each box and comes back to where the command was chosen from.
        check("focus back in the main window", self.focus(), focus)
        self.shot(shot)

    def menu_items(self, menu):
        """The items of the open menu named menu; "" for a separator."""
        popup = self.find("menu", menu)
        if popup is None:
            return None
        return ["" if t.role == "separator" else t.name
                for t in self.things(popup.element) if t.role in ("menuitem", "separator")]

    def choose(self, menu, menu_key, items, item_key, shot):
        """Opens a menu by its key, checks it, and presses an item's letter."""
        self.press(f"Alt+{menu_key}")
        shown = self.wait_for(f"the menu {menu!r} to open", lambda: self.menu_items(menu))
        check(f"the items of the menu {menu!r}", shown, items)
        check(f"focus in the menu {menu!r}", self.focus(), ("menuitem", items[0]))
        self.shot(shot)
        self.press(item_key)

    # Boxes and dialogs ------------------------------------------------------

    def top(self, what, role, caption, count=1, opened=False, centred=False):
        """The top box or dialog; opened: it has just opened, and the focus went into it once;
        centred: it has no place of its own."""
        def probe():
            open_now = self.modals()
            return open_now if len(open_now) == count else None
        dialog = self.wait_for(f"{what} to open", probe)[-1]
        thing = Thing(dialog)
        check(f"{what}: role", thing.role, role)
        # The name as a screen reader gets it, runs of spaces as one; the
        # caption itself as the page shows it.
        check(f"{what}: name", thing.name, re.sub(" +", " ", caption))
        shown = self.session.find_all(f"#{dialog.attribute('aria-labelledby')}", dialog)
        check(f"{what}: caption", [e.text for e in shown], [caption])
        # The close box: a button named so, out of the tab order and last in
        # reading order, after the text and the buttons.
        close = self.session.script("var all = arguments[0].querySelectorAll('*'), last = all[all.length - 1];"
                                    "return [last.tagName, last.getAttribute('aria-label'), last.tabIndex];", dialog)
        check(f"{what}: the close box, last", close, ["BUTTON", CLOSE_BOX, -1])
        check(f"{what}: its place in the viewport", place_faults(self.session.script(PLACE_PROBE, dialog), centred), [])
        # The box takes the focus itself as it opens, and gives it on a moment later.
        self.wait_for(f"{what}: the focus where the box wants it", lambda: self.session.script(
            "var d = arguments[0]; return document.activeElement !== d ||"
            " !d.querySelector('.body button, .body input, .body [tabindex=\"0\"]');", dialog))
        if opened:
            # Each focus a reader announces: the box itself, which a reader
            # reads whatever had the focus before, then where the box wants it.
            landed = self.session.script(
                "var d = arguments[0], got = vedanorFocused.filter(function (e) { return d.contains(e); });"
                "vedanorFocused.length = 0;"
                "return got.map(function (e) { return [e.tagName, e.className, e === document.activeElement]; });", dialog)
            active = self.session.script("var e = document.activeElement; return [e.tagName, e.className, true];")
            itself = [dialog.property("tagName"), dialog.attribute("class"), active[0] == "DIALOG"]
            check(f"{what}: the focus went to the box, then to where it is", landed,
                  [itself] if active[0] == "DIALOG" else [itself, active])
        return dialog

    def buttons(self, dialog):
        return [t.name for t in self.things(dialog, "button") if t.name != CLOSE_BOX]

    def box(self, what, shot, caption, text=None, buttons=oracle.OK, count=1, heard=None, alert=False,
            opened=True):
        """A screen reader is told the text with its broken words whole, or, with heard, what
        starts as heard(text) says. Errors and warnings are alerts, messages and questions
        dialogs, as on the desktop."""
        dialog = self.top(what, "alertdialog" if alert else "dialog", caption, count, opened, centred=True)
        shown = self.session.find_all(".boxtext", dialog)
        check(f"{what}: one text", len(shown), 1)
        said = shown[0].text
        # On a phone too narrow for its lines, its prose flowing: the same words, broken words whole.
        self.flowed = "flowing" in shown[0].attribute("class").split()
        if text is not None:
            check(f"{what}: text" + (", flowing" if self.flowed else ""), squeezed(said) if self.flowed else said,
                  squeezed(oracle.spoken(text)) if self.flowed else text)
        # Its text is heard as what it holds, once: the text drawn hidden from
        # a reader, and no description, which Orca would read a second time.
        check(f"{what}: no description", dialog.attribute("aria-describedby"), None)
        heard_texts = self.session.script(HEARD, dialog)
        check(f"{what}: one text heard", len(heard_texts), 1)
        told = heard_texts[0]
        if heard is None and self.flowed:
            check(f"{what}: told a reader what flows", squeezed(told), squeezed(said))
        elif heard is None:
            check(f"{what}: told a reader", told, re.sub(r"(?<=[^\W\d_])-\n(?=[^\W\d_])", "", said))
        else:
            check(f"{what}: told a reader {heard(said)!r}...", told.startswith(heard(said)), True)
        check(f"{what}: buttons", self.buttons(dialog), list(buttons))
        check(f"{what}: focus", self.focus(), ("button", buttons[0]))
        self.shot(shot)
        return said

    def dialog(self, what, shot, caption, texts, buttons, focus, told=()):
        """told: the texts a reader hears as the dialog's own, those that name no field (each
        heard as its field's name); no description, which Orca would read a second time."""
        dialog = self.top(what, "dialog", caption, opened=True)
        leaves = [e.text for e in self.session.find_all(".area div:not(:has(*))", dialog)
                  if e.attribute("role") is None]
        check(f"{what}: texts", [t for t in leaves if t], texts)
        check(f"{what}: no description", dialog.attribute("aria-describedby"), None)
        check(f"{what}: texts heard", self.session.script(HEARD, dialog), list(told))
        check(f"{what}: buttons", self.buttons(dialog), buttons)
        if focus is not None:
            check(f"{what}: focus", self.focus(), focus)
        self.shot(shot)
        return dialog

    def type_into(self, what, label, text):
        check(f"{what}: focus before typing {text!r}", self.focus(), ("textbox", label))
        self.session.keys(*text)
        active = self.session.active()
        self.wait_for(f"the edit {label!r} to read {text!r}", lambda: active.property("value") == text)


# The commands, as the desktop run goes through them ----------------------------


def casting(person, numbers, readings, menu_key="в", item_key="г"):
    person.choose("Выбор", menu_key, oracle.CHOICE_MENU, item_key, "casting-menu")
    person.box("casting introduction", "casting-introduction", " Гексаграммы", oracle.INTRODUCTION)
    person.press("Enter")
    person.box("casting prompt", "casting-prompt", " Внимание!", oracle.PROMPT, alert=True)
    person.press("Enter")
    for throw in range(1, 7):
        person.dialog(f"casting dialog {throw}", f"casting-throw-{throw}", " Гексаграммы",
                      ["Нажмите клавишу Enter."], ["Enter"], ("button", "Enter"), told=["Нажмите клавишу Enter."])
        person.press("Enter")
    def in_words(picture):  # ян and инь from the top, as the desktop tells it
        words = ", ".join("ян" if row.startswith(oracle.SOLID) else "инь" for row in picture.split("\n"))
        return f"Гексаграмма, черты сверху вниз: {words}. "

    number = oracle.drawn_hexagram(person.box("casting picture", "casting-picture", " Гексаграммы", heard=in_words),
                                   numbers)
    person.log(f"the picture shows hexagram {number}")
    person.press("Enter")
    reading = person.box("casting reading", "casting-reading", " Гексаграммы")
    if person.flowed:
        first = readings[number][2]
        check(f"casting reading, flowing: it starts as hexagram {number}'s",
              squeezed(reading).startswith(squeezed(first.removesuffix("-"))), True)
    else:
        check_reading(number, reading, readings)
    person.press("Enter")
    if number in oracle.UNLUCKY:
        person.box("casting warning", "casting-warning", " Внимание!", oracle.WARNING, alert=True)
        person.press("Enter")
    person.back_to_main("casting-done")


def refused(person, label, keys, kept):
    """Keys an edit must not take: what it holds stays as it was."""
    active = person.session.active()
    person.session.keys(*keys)
    time.sleep(0.2)  # the program answers each change at once; give it a moment to be wrong
    check(f"the edit {label!r} after {keys!r}", active.property("value"), kept)


def pasted(person, label, text, kept):
    """A paste over the whole field, as the clipboard's text arrives."""
    active = person.session.active()
    person.session.script("arguments[0].select(); document.execCommand('insertText', false, arguments[1])", active, text)
    person.wait_for(f"the edit {label!r} to keep {kept!r} of a paste of {text!r}",
                    lambda: active.property("value") == kept)


def copied(person):
    """What the page puts on the clipboard at Ctrl+C: the copy event's data, read after the page's own handler."""
    person.session.script("window.vedanorCopied = null; window.addEventListener('copy', function (e) {"
                          " window.vedanorCopied = e.clipboardData.getData('text/plain'); }, { once: true });")
    person.press("Control+c")
    return person.wait_for("the copy event", lambda: person.session.script("return window.vedanorCopied;"))


def numerology(person, menu_key="в", item_key="к", refusals=False):
    person.choose("Выбор", menu_key, oracle.CHOICE_MENU, item_key, "numerology-menu")
    person.box("numerology hint", "numerology-hint", " Подсказка", oracle.HINT, alert=True)
    if refusals:
        # Ctrl+C copies the box as the desktop's boxes copy theirs, with this platform's line ends.
        dashes = "-" * 27 + "\n"
        check("numerology hint: Ctrl+C copies", copied(person),
              dashes + " Подсказка\n" + dashes + oracle.HINT + "\n" + dashes + "OK   \n" + dashes)
    person.press("Enter")
    dialog = person.dialog("numerology dialog", "numerology-dialog", " Кабалистика", ["Ф:", "И:", "Год:"],
                           ["Ok", "Отмена"], ("textbox", "Ф:"))
    edits = [(t.name, t.element.property("value")) for t in person.things(dialog, "input")]
    check("numerology dialog: the edits, named by their texts", edits, [("Ф:", ""), ("И:", ""), ("Год:", "")])
    person.type_into("numerology dialog", "Ф:", "Иванов")
    if refusals:  # Greek and CJK letters Windows-1251 lacks
        refused(person, "Ф:", ["Ω", "中"], "Иванов")
        pasted(person, "Ф:", "Сидоров-Петров😀Ωабвгдеёжз", "Сидоров-Петровабвгде")
        pasted(person, "Ф:", "Andr\u00e9 Ива\u0301нов", "Andre Иванов")  # é keeps its e, а́ its а
        pasted(person, "Ф:", "😀" * 300 + "Иванов", "Иванов")  # what the field cannot hold goes, not the rest
        pasted(person, "Ф:", "Иванов", "Иванов")
    # Ok with the first name empty: the dialog comes back, in that field.
    person.press("Enter")
    # (The box itself holds the focus a moment first, which shows no ring of its own.)
    person.wait_for("the numerology dialog back in the field left empty",
                    lambda: person.session.active().property("tagName") != "DIALOG" and
                    person.focus() == ("textbox", "И:"))
    dialog = person.top("numerology dialog again", "dialog", " Кабалистика")
    edits = [(t.name, t.element.property("value")) for t in person.things(dialog, "input")]
    check("numerology dialog again: the surname kept", edits, [("Ф:", "Иванов"), ("И:", ""), ("Год:", "")])
    person.type_into("numerology dialog", "И:", "Иван")
    person.press("Tab")
    person.type_into("numerology dialog", "Год:", "1970")
    if refusals:  # the field holds four characters
        refused(person, "Год:", ["5"], "1970")
    person.shot("numerology-filled")
    person.press("Enter")
    for n, meaning in enumerate(oracle.MEANINGS, 1):
        person.box(f"numerology meaning {n}", f"numerology-meaning-{n}", " Кабалистика", meaning)
        person.press("Enter")
    person.box("numerology fateful years", "numerology-years", " Кабалистика", oracle.FATEFUL_YEARS)
    person.press("Enter")
    person.back_to_main("numerology-done")


def selected_options(person, dialog):
    listbox = [t for t in person.things(dialog, "[role=listbox]")]
    check("dream dialog: one list box", [t.role for t in listbox], ["listbox"])
    options = person.session.find_all("[aria-selected=true]", listbox[0].element)
    return [Thing(o) for o in options]


def typed_to(person, dialog, letter, row):
    """The row a typed letter selected: the only one selected, shown, and the one a reader is told of."""
    person.wait_for(f"«{row}» selected by {letter!r}",
                    lambda: [t.name for t in selected_options(person, dialog)] == [row])
    listbox = person.session.find_all("[role=listbox]", dialog)[0]
    option = person.find("option", row, dialog).element
    check(f"after {letter!r}: the reader's row", listbox.attribute("aria-activedescendant"), option.attribute("id"))
    check(f"after {letter!r}: «{row}» in view", person.session.script(
        "var l = arguments[0].getBoundingClientRect(), o = arguments[1].getBoundingClientRect();"
        "return o.top >= l.top && o.bottom <= l.bottom;", listbox, option), True)
    check(f"after {letter!r}: the focus", person.focus(), ("listbox", "Что приснилось:"))


def dream_book(person, menu_key="в", item_key="с"):
    person.choose("Выбор", menu_key, oracle.CHOICE_MENU, item_key, "dreams-menu")
    dialog = person.dialog("dream dialog", "dreams-dialog", " Сонник", ["Что приснилось:"], ["Ok", "Отмена"], None)
    check("dream dialog: focus, on the list named by its prompt", person.focus(), ("listbox", "Что приснилось:"))
    check("dream dialog: the keyword selected at first", [repr(t) for t in selected_options(person, dialog)],
          ["option 'Арбузы'"])
    person.press("Down", "Down")
    person.wait_for("the list's row 2 to be selected",
                    lambda: [t.name for t in selected_options(person, dialog)] == ["Болото"])
    person.shot("dreams-selected")
    # A typed letter goes to the next row it starts, round from the end to the top.
    for letter, row in (("я", "Ягоды, горох, бобы, орехи"), ("Я", "Яйца"), ("я", "Ягоды, горох, бобы, орехи"),
                        ("б", "Блины"), ("б", "Болото")):
        person.press(letter)
        typed_to(person, dialog, letter, row)
        if row == "Яйца":
            person.shot("dreams-typed")
    person.press("Enter")
    person.box("dream reading", "dreams-reading", " Сонник", "Болото - плакать будешь.")
    person.press("Enter")
    person.back_to_main("dreams-done")


def dream_book_cancelled_by_enter(person):
    """Enter presses the button the focus is on, here «Отмена»: no reading follows."""
    person.choose("Выбор", "в", oracle.CHOICE_MENU, "с", "dreams-menu-again")
    person.dialog("dream dialog again", "dreams-again", " Сонник", ["Что приснилось:"], ["Ok", "Отмена"],
                  ("listbox", "Что приснилось:"))
    person.press("Tab", "Tab")
    person.wait_for("the focus on «Отмена»", lambda: person.focus() == ("button", "Отмена"))
    person.shot("dreams-on-cancel")
    person.press("Enter")
    person.back_to_main("dreams-cancelled")  # a reading would still be open


def about_and_help_by_mouse(person):
    person.find("menuitem", "Помощь").element.click()
    check("the items of the menu 'Помощь'", person.wait_for("the menu", lambda: person.menu_items("Помощь")),
          oracle.HELP_MENU)
    person.shot("about-menu")
    person.find("menuitem", "О программе").element.click()
    about = person.dialog("About", "about", "  О программе", oracle.ABOUT_LINES, ["Ok"], ("button", "Ok"),
                          told=oracle.ABOUT_LINES)
    person.find("button", "Ok", about).element.click()
    person.back_to_main("about-done")

    person.find("menuitem", "Помощь").element.click()
    person.wait_for("the menu", lambda: person.menu_items("Помощь"))
    person.find("menuitem", "Справка").element.click()
    help_window = person.dialog("Help", "help", " Справка", [oracle.HELP_TEXT], [], None, told=[oracle.HELP_TEXT])
    person.find("button", CLOSE_BOX, help_window).element.click()
    person.back_to_main("help-done")


def about_and_help_by_keys(person):
    person.choose("Помощь", "g", oracle.HELP_MENU, "j", "about-menu")  # the Latin layout: G is П, J is О
    person.dialog("About", "about", "  О программе", oracle.ABOUT_LINES, ["Ok"], ("button", "Ok"),
                          told=oracle.ABOUT_LINES)
    person.press("Escape")
    person.back_to_main("about-done")
    person.choose("Помощь", "п", oracle.HELP_MENU, "с", "help-menu")
    person.dialog("Help", "help", " Справка", [oracle.HELP_TEXT], [], None, told=[oracle.HELP_TEXT])
    person.press("Escape")
    person.back_to_main("help-done")


def nothing_starts_over_a_box(person):
    """While a box is up, a menu item's action from a script (as an assistive
    tool invokes it), the menu's keys and a click on the frame start nothing."""
    person.choose("Выбор", "в", oracle.CHOICE_MENU, "к", "overlap-menu")
    person.box("numerology hint", "overlap-hint", " Подсказка", oracle.HINT, alert=True)
    # Under a modal the main window is inert: an assistive tool lists none of its items.
    check("menu items an assistive tool sees while a box is up",
          [t.name for t in person.things() if t.role == "menuitem"], [])
    for item in person.session.find_all("[role=menuitem]"):
        person.session.script("arguments[0].click()", item)
    person.press("Alt+в")
    person.press("г")
    close = person.session.find_all("section [aria-label='Закрыть']")
    for button in close:
        person.session.script("arguments[0].click()", button)
    time.sleep(0.5)
    check("boxes up after every other way in", len(person.modals()), 1)
    person.box("numerology hint, still the only box", "overlap-still", " Подсказка", oracle.HINT, alert=True,
               opened=False)
    person.press("Enter")
    person.dialog("numerology dialog", "overlap-dialog", " Кабалистика", ["Ф:", "И:", "Год:"], ["Ok", "Отмена"],
                  ("textbox", "Ф:"))
    person.press("Escape")
    person.back_to_main("overlap-done")


def menu_opens_after(person, what):
    """The page still in its own state: no box, the menu bar enabled, Alt+В opening its menu."""
    person.wait_for(f"{what}: every box closed", lambda: not person.modals())
    person.wait_for(f"{what}: the menu bar enabled", lambda: [e.attribute("aria-disabled") for e in
                    person.session.find_all("[aria-haspopup]")] == [None, None])
    check(f"{what}: Alt+В kept by the page", person.keys_kept("Alt+в"), [True])
    check(f"{what}: the menu after Alt+В", person.wait_for("the menu", lambda: person.menu_items("Выбор")),
          oracle.CHOICE_MENU)
    check(f"{what}: focus in the menu", person.focus(), ("menuitem", oracle.CHOICE_MENU[0]))
    person.press("Escape", "Escape")
    person.back_to_main(re.sub(r"\W+", "-", what).strip("-").lower())


def open_help(person):
    person.choose("Помощь", "п", oracle.HELP_MENU, "с", "trap-help-menu")
    return person.dialog("Help", "trap-help", " Справка", [oracle.HELP_TEXT], [], None, told=[oracle.HELP_TEXT])


def open_about(person):
    person.choose("Помощь", "п", oracle.HELP_MENU, "о", "trap-about-menu")
    return person.dialog("About", "trap-about", "  О программе", oracle.ABOUT_LINES, ["Ok"], ("button", "Ok"),
                         told=oracle.ABOUT_LINES)


def open_exit_question(person):
    person.choose("Выбор", "в", oracle.CHOICE_MENU, "в", "trap-exit-menu")
    person.box("exit question", "trap-exit", " Выход", "Выйти из программы?", ("Да", "Нет"))
    return person.modals()[-1]


TRAPS = (("Help", open_help, None), ("About", open_about, ("button", "Ok")),
         ("the exit question", open_exit_question, ("button", "Да")))


def trap_keys(person):
    """A box or dialog ends only by its own rules: Orca's browse mode taking
    the focus off it, the browser closing the <dialog> by itself, Alt with a
    menu's letter and Tab past its last button leave the page as it was."""
    for what, opener, focus in TRAPS:
        # Alt+П, С, Down, Down, Escape, Escape, Alt+В, with the focus taken
        # off the box between as a screen reader's browse mode takes it.
        dialog = opener(person)
        person.session.script("document.activeElement.blur()")
        person.wait_for(f"{what}: the focus back in it", lambda: person.session.script(
            "return arguments[0].contains(document.activeElement)", dialog))
        if focus is not None:
            check(f"{what}: the focus back where it was", person.focus(), focus)
        # The first Escape is the box's; the second, in the main window, the browser's.
        check(f"{what}: Down, Down, Escape, Escape kept", person.keys_kept("Down", "Down", "Escape", "Escape"),
              [False, False, True, False])
        menu_opens_after(person, f"{what} after browse mode")
        # The browser's own close, by itself or as a close request, is the box's Escape.
        for close in ("close", "requestClose"):
            opener(person)
            person.session.script(f"document.querySelector('dialog[open]').{close}()")
            menu_opens_after(person, f"{what} after the browser's {close}()")

    # Alt+В, Alt+П in both layouts and F10 over a box: the box keeps its focus.
    open_exit_question(person)
    check("Alt+В, Alt+D, Alt+П, Alt+G, F10 over a box kept by the page",
          person.keys_kept("Alt+в", "Alt+d", "Alt+п", "Alt+g", "F10"), [True] * 5)
    check("the box after the menus' keys", (len(person.modals()), person.menu_items("Выбор"), person.focus()),
          (1, None, ("button", "Да")))
    # Tab and Shift+Tab go round its buttons, and never to the browser.
    for keys, to in ((["Tab"], "Нет"), (["Tab"], "Да"), (["Shift+Tab"], "Нет"), (["Shift+Tab"], "Да")):
        check(f"{keys} in the box kept by the page", person.keys_kept(*keys), [True])
        check(f"the box's focus after {keys}", person.focus(), ("button", to))
    person.press("Escape")
    person.back_to_main("trap-box-done")

    # A dialog's fields and buttons, round from «Отмена» to «Ф:» and back.
    person.choose("Выбор", "в", oracle.CHOICE_MENU, "к", "trap-numerology-menu")
    person.box("numerology hint", "trap-hint", " Подсказка", oracle.HINT, alert=True)
    person.press("Enter")
    person.dialog("numerology dialog", "trap-numerology", " Кабалистика", ["Ф:", "И:", "Год:"], ["Ok", "Отмена"],
                  ("textbox", "Ф:"))
    for key, to in (("Tab", ("textbox", "И:")), ("Tab", ("textbox", "Год:")), ("Tab", ("button", "Ok")),
                    ("Tab", ("button", "Отмена")), ("Tab", ("textbox", "Ф:")), ("Shift+Tab", ("button", "Отмена")),
                    ("Shift+Tab", ("button", "Ok"))):
        check(f"{key} in the dialog kept by the page", person.keys_kept(key), [True])
        check(f"the dialog's focus after {key}", person.focus(), to)
    person.shot("trap-numerology-wrapped")
    person.press("Escape")
    person.back_to_main("trap-numerology-done")


def tab_leaves_the_page(person):
    """With no box open the page keeps only its own keys: Tab leaves it from
    the main window, Shift+Tab comes back, and the menu bar lets Tab by."""
    check("Alt+F (not a menu's) and Tab with no box: the browser's", person.keys_kept("Alt+f", "Tab"), [False, False])
    check("the focus after Tab from the main window, out of the page", person.session.script(
        "var e = document.activeElement; return e === document.body || !document.hasFocus() || e.outerHTML.slice(0, 80)"),
          True)
    for key, to in (("Shift+Tab", ("image", "Веданор")), ("Shift+Tab", ("menuitem", "Выбор")),
                    ("Tab", ("image", "Веданор"))):
        check(f"{key} with no box: the browser's", person.keys_kept(key), [False])
        check(f"the focus after {key} with no box", person.focus(), to)
    check("F10 with no box kept by the page", person.keys_kept("F10"), [True])
    check("the focus after F10", person.focus(), ("menuitem", "Выбор"))
    person.press("F10")
    person.back_to_main("trap-done")


def window_frame(person):
    """The frame's boxes: minimise to an icon and back; the close box asks the close question."""
    main = person.main_window()
    person.find("button", "Свернуть", main.element).element.click()
    tile = person.wait_for("the minimised window's icon", lambda: person.find("button", oracle.MAIN_CAPTION.strip()))
    check("the main window while minimised", person.main_window(), None)
    person.shot("minimised")
    tile.element.click()
    main = person.wait_for("the main window restored", person.main_window)
    person.find("button", "Закрыть", main.element).element.click()
    person.box("close box question", "close-box-question", " Выход", "Выйти из программы?", ("Да", "Нет"))
    person.find("button", "Нет").element.click()
    person.back_to_main("close-box-declined", ("button", "Закрыть"))


def menu_keys(person):
    """F10 and the arrows, as a menu bar takes them."""
    person.press("F10")
    person.wait_for("focus on the menu bar", lambda: person.focus() == ("menuitem", "Выбор"))
    person.press("Right")
    person.wait_for("focus on «Помощь»", lambda: person.focus() == ("menuitem", "Помощь"))
    person.press("Down")
    check("the items of the menu 'Помощь'", person.wait_for("the menu", lambda: person.menu_items("Помощь")),
          oracle.HELP_MENU)
    check("focus in the open menu", person.focus(), ("menuitem", "Справка"))
    person.press("Down")
    check("focus past the separator", person.focus(), ("menuitem", "О программе"))
    person.press("Left")
    check("the menu on the left opened instead", person.wait_for("the menu", lambda: person.menu_items("Выбор")),
          oracle.CHOICE_MENU)
    person.shot("menu-keys")
    person.press("Escape")
    person.wait_for("the menu to close", lambda: person.menu_items("Выбор") is None)
    check("focus after Escape", person.focus(), ("menuitem", "Выбор"))
    person.press("Escape")
    person.back_to_main("menu-keys-done")


def exit_twice(person):
    person.choose("Выбор", "в", oracle.CHOICE_MENU, "в", "exit-menu")
    person.box("exit question", "exit-question", " Выход", "Выйти из программы?", ("Да", "Нет"))
    person.press("Tab")
    person.wait_for("the focus on «Нет»", lambda: person.focus() == ("button", "Нет"))
    person.shot("exit-no")
    person.press("Enter")
    person.back_to_main("exit-declined")
    person.choose("Выбор", "d", oracle.CHOICE_MENU, "d", "exit-menu-again")  # the Latin layout: D is В
    person.box("exit question again", "exit-question-again", " Выход", "Выйти из программы?", ("Да", "Нет"))
    person.press("Enter")
    status = person.wait_for("the page to say the program ended", lambda: person.find("status", ""))
    check("the page after «Да»", status.element.text.split("\n")[0], ENDED)
    check("the program's exit code after «Да»", status.element.attribute("data-exit-code"), "0")
    check("the main window after «Да»", person.main_window(), None)
    check("focus after «Да»", person.focus(), ("button", RESTART))
    person.shot("exited")


def touch_dream_book(person):
    person.session.tap(person.find("menuitem", "Выбор").element)
    check("the items of the menu 'Выбор'", person.wait_for("the menu", lambda: person.menu_items("Выбор")),
          oracle.CHOICE_MENU)
    person.shot("touch-menu")
    person.session.tap(person.find("menuitem", "Сонник").element)
    dialog = person.dialog("dream dialog", "touch-dreams", " Сонник", ["Что приснилось:"], ["Ok", "Отмена"], None)
    check("dream dialog: the keyword selected at first", [t.name for t in selected_options(person, dialog)],
          ["Арбузы"])
    person.session.tap(person.find("option", "Болото", dialog).element)
    person.wait_for("«Болото» to be selected",
                    lambda: [t.name for t in selected_options(person, dialog)] == ["Болото"])
    person.session.tap(person.find("button", "Ok", dialog).element)
    person.box("dream reading", "touch-reading", " Сонник", "Болото - плакать будешь.")
    person.session.tap(person.find("button", "OK").element)
    person.back_to_main("touch-done")


def updated_site(site, folder):
    """The site as a new build with a changed stylesheet makes it."""
    sys.path.insert(0, str(HERE.parent.parent / "packaging" / "web"))
    import make_site
    program, page = folder / "program", folder / "page"
    program.mkdir()
    page.mkdir()
    shutil.copy(next(site.glob("vedanor.*.wasm")), program / "vedanor.wasm")
    parts = make_site.parts_of(next(site.glob("vedanor.*.js")).read_text(encoding="utf-8"))
    for name, into in (("vedanor.js", program), ("page_rules.js", page), ("page.js", page)):
        (into / name).write_text(parts[name], encoding="utf-8")
    (page / "page.css").write_bytes(next(site.glob("page.*.css")).read_bytes() + b"\n/* the next release */\n")
    root = HERE.parent.parent
    make_site.main(["--version", "update", "--program", str(program), "--page", str(page),
                    "--icon", str(root / "resources" / "icon100.xpm"),
                    "--svg", str(root / "packaging" / "icons" / "ru.vedanor.Vedanor.svg"), "--out", str(folder / "site")])
    return folder / "site"


def update_picked_up(person, site, port, work):
    """A new build on the same address: the page shows it and the worker
    keeps its files instead of the old ones."""
    new_site = updated_site(site, work)
    new_css = next(new_site.glob("page.*.css")).name
    server = Server(new_site, port)
    try:
        start_page(person, server.url, "a new build served")
        check("the stylesheet the page uses", person.session.script(
            "return new URL(document.querySelector('link[rel=stylesheet]').href).pathname"), "/" + new_css)
        kept = person.wait_for("the new worker to keep the new build and drop the old", lambda: (lambda r: r if (
            len(r["caches"]) == 1 and r["caches"][0].startswith("vedanor-update-") and "/" + new_css in r["kept"])
            else None)(person.session.async_script("""
                var done = arguments[arguments.length - 1];
                caches.keys().then(function (names) {
                  return Promise.all(names.map(function (n) { return caches.open(n).then(function (c) { return c.keys(); }); }))
                    .then(function (lists) {
                      done({caches: names, kept: [].concat.apply([], lists).map(function (r) { return new URL(r.url).pathname; })});
                    });
                });
            """)), 15)
        person.log(f"after the update the worker keeps {kept['caches']}")
    finally:
        server.stop()


# The runs ---------------------------------------------------------------------


def viewport(session, width, height, mobile, device_scale=None):
    session.call("POST", "/goog/cdp/execute", {"cmd": "Emulation.setDeviceMetricsOverride", "params": {
        "width": width, "height": height, "deviceScaleFactor": device_scale or (2 if mobile else 1), "mobile": mobile}})
    session.call("POST", "/goog/cdp/execute", {"cmd": "Emulation.setTouchEmulationEnabled", "params": {
        "enabled": mobile, "maxTouchPoints": 5 if mobile else 1}})


def start_page(person, url, what):
    person.session.get(url)
    main = person.wait_for(f"the main window ({what})", person.main_window, 15)
    check("the page's language", person.session.script("return document.documentElement.lang"), "ru")
    menubar = person.find("menubar", "Меню")
    check("the menu bar", [t.name for t in person.things(menubar.element) if t.role == "menuitem" and t.name],
          ["Выбор", "Помощь"])
    shortcuts = [e.attribute("aria-keyshortcuts") for e in person.session.find_all("[aria-haspopup]")]
    check("the menu bar's shortcuts", shortcuts, ["Alt+В", "Alt+П"])
    box = main.element.rect()
    # The window is scaled with CSS zoom, which the element's rectangle leaves out.
    zoom = person.session.script("return arguments[0].currentCSSZoom || 1", main.element)
    box = {k: box[k] * (zoom if k in ("width", "height") else 1) for k in ("x", "y", "width", "height")}
    person.log(f"{what}: main window at {box['x']:.0f},{box['y']:.0f} size {box['width']:.0f}x{box['height']:.0f}")
    return box


def centred(person, box, width):
    check("the main window fits the screen's width", box["width"] <= width + 0.5, True)
    check("the main window is centred", abs(box["x"] + box["width"] / 2 - width / 2) <= 1, True)


def manifest(person):
    """The manifest the page names, and that each of its icons loads."""
    script = """
        var done = arguments[arguments.length - 1];
        var link = document.querySelector('link[rel=manifest]');
        fetch(link.href).then(function (r) { return r.json(); }).then(function (m) {
          return Promise.all(m.icons.map(function (icon) {
            return fetch(new URL(icon.src, link.href)).then(function (r) { return r.ok && r.headers.get('content-type'); });
          })).then(function (types) { done({manifest: m, types: types}); });
        }, function (e) { done({error: String(e)}); });
    """
    got = person.session.async_script(script)
    m = got.get("manifest", {})
    check("the manifest's name, display and language", (m.get("name"), m.get("display"), m.get("lang")),
          ("Веданор", "standalone", "ru"))
    check("the manifest's icons", [(i["sizes"], i["type"]) for i in m.get("icons", [])],
          [("192x192", "image/png"), ("512x512", "image/png"), ("any", "image/svg+xml")])
    check("the icons' types as served", got.get("types"), ["image/png", "image/png", "image/svg+xml"])


BANNER_PROBE = """
    var c = document.querySelector('.client canvas'), client = c.parentNode;
    var k = devicePixelRatio * (parseFloat(document.querySelector('.window').style.zoom) || 1);
    var data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data, olive = 0;
    for (var i = 0; i < data.length; i += 4)
      if (Math.abs(data[i] - 150) < 30 && Math.abs(data[i + 1] - 155) < 30 && data[i + 2] < 40) olive++;
    return {backing: [c.width, c.height], wanted: [Math.round(client.clientWidth * k), Math.round(client.clientHeight * k)],
            olive: olive / (k * k)};
"""


def banner_follows_the_scale(person):
    """The banner is on the canvas, and when the screen narrows the canvas is
    sized and drawn again for the window's new scale."""
    def drawn(what):
        got = person.session.script(BANNER_PROBE)
        person.log(f"banner {what}: canvas {got['backing']}, wanted {got['wanted']}, {got['olive']:.0f} px of its colour")
        return got if got["backing"] == got["wanted"] and got["olive"] > 300 else None

    person.wait_for("the banner drawn at 1280 x 800", lambda: drawn("at 1280 x 800"))
    viewport(person.session, 360, 640, True)
    person.wait_for("the banner drawn again at 360 x 640", lambda: drawn("at 360 x 640"))
    viewport(person.session, 1280, 800, False)
    person.wait_for("the banner drawn again at 1280 x 800", lambda: drawn("back at 1280 x 800"))


FONT_PROBE = """
    var seen = [], fill = CanvasRenderingContext2D.prototype.fillText;
    CanvasRenderingContext2D.prototype.fillText = function (text) {
      var m = this.measureText(text);
      seen.push({font: this.font, cell: m.fontBoundingBoxAscent + m.fontBoundingBoxDescent});
      return fill.apply(this, arguments);
    };
    try { VedanorPage.paint(JSON.stringify(arguments[0])); }
    finally { CanvasRenderingContext2D.prototype.fillText = fill; }
    return seen;
"""


def text_heights(person):
    """A positive height is the text's cell, ascent and descent together, for a
    face of a stack the page knows and for any other; a negative one is its em.
    The paint is the test's own, so the page is loaded afresh afterwards."""
    cases = [("Courier", 45), ("Courier", 13), ("Arial", 20), ("Times New Roman", 33),
             ("DejaVu Sans", 45), ("DejaVu Sans", 13), ("Courier", -40)]
    ops = [{"t": "text", "x": 0, "y": 0, "s": "Веданор", "face": face, "h": h, "weight": 700, "italic": True,
            "family": 0x30, "color": "#000000", "back": "#ffffff"} for face, h in cases]
    seen = person.session.script(FONT_PROBE, ops)
    check("texts drawn", len(seen), len(cases))
    for (face, h), got in zip(cases, seen):
        if h > 0:
            check(f"{face} {h} high: its cell", round(got["cell"]), h)
        else:
            check(f"{face} {-h} em: its size", re.search(r"([\d.]+)px", got["font"]).group(1), str(-h))


def offline_ready(person, site):
    """Waits until the service worker controls the page and holds every file
    of the site but the worker itself, and the page also as "./"."""
    files = len([f for f in site.iterdir() if f.suffix not in (".gz", ".br")])  # the packed copies are the host's
    script = """
        var done = arguments[arguments.length - 1];
        navigator.serviceWorker.ready.then(function () {
          return caches.keys();
        }).then(function (names) {
          return Promise.all(names.map(function (n) { return caches.open(n).then(function (c) { return c.keys(); }); }));
        }).then(function (lists) {
          done({controlled: !!navigator.serviceWorker.controller,
                kept: [].concat.apply([], lists).map(function (r) { return new URL(r.url).pathname; })});
        }, function (e) { done({error: String(e)}); });
    """
    return person.wait_for("the service worker to keep the page",
                           lambda: (lambda r: r if r.get("controlled") and len(r.get("kept", [])) >= files else None)(
                               person.session.async_script(script)), 15)


def run(site, out_dir, log):
    deadline = Deadline(TOTAL_SECONDS)
    numbers, readings = oracle.hexagram_book()
    server = Server(site)
    session = webdriver.Session(log_path=out_dir / "chromedriver.log")
    person = Person(session, out_dir, log, deadline)
    try:
        session.call("POST", "/timeouts", {"script": 20000})
        session.call("POST", "/goog/cdp/execute", {"cmd": "Page.addScriptToEvaluateOnNewDocument",
                                                   "params": {"source": WATCH}})
        viewport(session, 1280, 800, False)
        box = start_page(person, server.url, "first visit, 1280 x 800")
        centred(person, box, 1280)
        check("the main window's size at 1280 x 800", (round(box["width"]), round(box["height"])), (450, 250))
        person.shot("started")
        banner_follows_the_scale(person)
        text_heights(person)
        start_page(person, server.url, "loaded again, 1280 x 800")
        manifest(person)
        casting(person, numbers, readings)
        numerology(person, "d", "r")  # the Latin layout: D is В, R is К
        dream_book(person)
        dream_book_cancelled_by_enter(person)
        about_and_help_by_mouse(person)
        about_and_help_by_keys(person)
        nothing_starts_over_a_box(person)
        trap_keys(person)
        tab_leaves_the_page(person)
        window_frame(person)
        menu_keys(person)
        exit_twice(person)
        person.find("button", RESTART).element.click()
        person.wait_for("the main window after the restart", person.main_window, 15)
        person.shot("restarted")
        kept = offline_ready(person, site)
        log(f"kept by the service worker: {sorted(kept['kept'])}")

        server.stop()
        log("server stopped")
        viewport(session, 360, 640, True)
        person.phone = True
        box = start_page(person, server.url, "second visit, no server, 360 x 640")
        centred(person, box, 360)
        person.shot("offline-started")
        touch_dream_book(person)
        casting(person, numbers, readings, "в", "г")
        numerology(person, refusals=True)
        about_and_help_by_keys(person)
        # The narrowest phone, at three device pixels to the CSS pixel.
        viewport(session, 320, 568, True, 3)
        box = start_page(person, server.url, "no server, 320 x 568")
        centred(person, box, 320)
        person.shot("phone-320")
        casting(person, numbers, readings)
        numerology(person)
        dream_book(person)
        about_and_help_by_keys(person)
        exit_twice(person)
        log(f"axe-core: no violation in {person.axe_states} states; on a phone the smallest text "
            f"{min(person.smallest):.2f} px")
        with tempfile.TemporaryDirectory(prefix="vedanor-web-update-") as work:
            update_picked_up(person, site, server.httpd.server_address[1], Path(work))
        log("PASSED")
        return 0
    except Exception as error:
        log(f"FAILED: {error if isinstance(error, Failure) else traceback.format_exc()}")
        try:
            log(f"screenshot: {person.shot('failure').name}")
        except Exception:
            pass
        return 1
    finally:
        session.close()
        try:
            server.stop()
        except Exception:
            pass


def main_of(run, log_name, doc):
    """The command line of a web run: SITE OUT_DIR, in a process space of its
    own, a transcript in OUT_DIR/log_name, the run's time at its end."""
    def main(argv):
        if len(argv) != 3:
            print(doc, file=sys.stderr)
            return 2
        runs.own_space()
        runs.exit_on_sigterm()
        site, out_dir = Path(argv[1]).resolve(), Path(argv[2]).resolve()
        out_dir.mkdir(parents=True, exist_ok=True)
        for old in out_dir.glob("*.png"):
            old.unlink()
        transcript = open(out_dir / log_name, "w", encoding="utf-8")

        def log(line):
            print(line, flush=True)
            transcript.write(line + "\n")
            transcript.flush()

        started = time.monotonic()
        code = run(site, out_dir, log)
        log(f"{time.monotonic() - started:.1f} s")
        return code
    return main


main = main_of(run, "web-e2e.log", __doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
