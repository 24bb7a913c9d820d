#!/usr/bin/python3
"""The web edition's figures, in headless Chromium:

- the size of the site's files, gzipped (-9) and brotli-packed (quality 11),
  each and in all;
- page load to the main window's first picture, against two yardsticks: the
  floor, a site made the same way (the same page, script, style, runtime and
  emcc flags) around a program whose main only hands the page the same main
  window (bench/web_floor.cpp, the target floor_site), and a stand-in page
  that draws the same window in plain HTML and CSS without WebAssembly; in
  rounds of the three whose order turns, every load cold (no HTTP cache, no
  service worker), by the browser's lifecycle event and by the page's own
  coarser clock, with the time the renderer's main thread spent on the CPU
  and the page faults it took on the way, and what a page fault costs on
  this machine;
- Lighthouse 12 (build-node-bench/, from sh tools/deps.sh bench), mobile: its
  four categories' scores, without the audits that erred on this Chromium,
  which it names;
- from a key to the box or dialog it opens: whether the box is in the first
  frame after the key, the time the key's handling took (the program
  suspended and resumed through Asyncify included), and the key to the
  frame that shows the box (the Event Timing API, 8 ms steps).

Every page comes from one server that serves as a strict host would
(packaging/web/serve.py: its policy, the packed copies, brotli before gzip,
its cache headers).

    /usr/bin/python3 web_bench.py SITE_DIR [PAIRS] [--floor FLOOR_SITE_DIR]

FLOOR_SITE_DIR is SITE_DIR's sibling floor-site/ unless named.
"""

import functools
import gzip
import itertools
import json
import mmap
import http.server
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
sys.path.insert(0, str(ROOT / "tests" / "ui_web"))
sys.path.insert(0, str(ROOT / "packaging" / "web"))
sys.dont_write_bytecode = True

import make_site  # noqa: E402
import serve  # noqa: E402
import webdriver  # noqa: E402

SIZE_GOAL = 100 * 1024
LOAD_GOAL = 1.05  # against the floor
LIGHTHOUSE = ROOT / "build-node-bench" / "node_modules" / "lighthouse" / "cli" / "index.js"
LIGHTHOUSE_GOALS = {"performance": 99, "accessibility": 100, "best-practices": 100, "seo": 100}
FRAME_MS = 16.7


class Quiet(serve.Handler):
    def log_message(self, *args):
        pass


def stand_in(folder, site):
    """The same window as the program draws it (its title bar, menu bar and
    banner with the icon twice), in plain HTML with the page's own CSS, its
    own in a file of its own as the policy wants."""
    css = next(site.glob("page.*.css"))
    rows = make_site.read_xpm(ROOT / "resources" / "icon100.xpm")
    files = {css.name: css.read_bytes(), "icon.png": make_site.png(rows, 1), "stand-in.css": b"""
.stand-in { width: 450px; height: 250px; }
.banner { position: absolute; left: 130px; top: 45px; font: italic bold 39.7px "Courier New", Courier,
"Nimbus Mono PS", "Liberation Mono", monospace; color: #969b00; background: #fff; }
.client img { position: absolute; top: 3px; width: 32px; height: 32px; image-rendering: pixelated; }
.client .left { left: 3px; }
.client .right { left: 407px; }
""", "index.html": f"""<!doctype html>
<html lang="ru"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Веданор</title><link rel="stylesheet" href="{css.name}"><link rel="stylesheet" href="stand-in.css">
</head><body><main class="stage">
<section class="window stand-in" aria-label=" Веданор for Windows">
<div class="titlebar"><img class="titleicon" src="icon.png" alt=""><span class="title"> Веданор for Windows</span>
<button class="tb minimize" aria-label="Свернуть"></button><button class="tb close" aria-label="Закрыть"></button></div>
<div class="menubar" role="menubar"><div class="top"><div class="topitem" role="menuitem"><u>В</u>ыбор</div></div>
<div class="top"><div class="topitem" role="menuitem"><u>П</u>омощь</div></div></div>
<div class="client"><img src="icon.png" alt="" class="left"><span class="banner">Веданор</span>
<img src="icon.png" alt="" class="right"></div>
</section></main></body></html>
""".encode()}
    for name, data in files.items():  # served as the site is, packed
        (folder / name).write_bytes(data)
        (folder / (name + ".gz")).write_bytes(make_site.gzipped(data))
        if make_site.BROTLI:
            (folder / (name + ".br")).write_bytes(make_site.brotli(data))


FIRST_PICTURE = """
var done = arguments[arguments.length - 1];
function look() {
  var paint = performance.getEntriesByName('first-contentful-paint')[0];
  if (paint) done(paint.startTime); else setTimeout(look, 10);
}
look();
"""


def cdp(session, command, params):
    session.call("POST", "/goog/cdp/execute", {"cmd": command, "params": params})


def sizes(site):
    """Each file's name and size: plain, gzipped, brotli-packed (None without the brotli program)."""
    rows = []
    for path in sorted(site.iterdir()):
        if path.suffix in (".gz", ".br"):  # the host's copies of the file beside it
            continue
        data = path.read_bytes()
        rows.append((path.name, len(data), len(gzip.compress(data, 9, mtime=0)),
                     len(make_site.brotli(data)) if make_site.BROTLI else None))
    return rows


class MainThreads:
    """The CPU time (ms) and page faults of the main threads of this browser's
    renderers, sampled about every millisecond while a page loads, to be read
    at the browser's own timestamps (the same monotonic clock)."""

    def __init__(self, session):
        self.threads = []
        for process in Path("/proc").iterdir():
            try:
                command = (process / "cmdline").read_bytes()
            except OSError:
                continue
            if b"--type=renderer" in command and f"--user-data-dir={session.profile}".encode() in command:
                self.threads.append(process / "task" / process.name)
        self.samples = [(time.monotonic(), *self.read())]
        self.sampling = True
        self.sampler = threading.Thread(target=self.sample, daemon=True)
        self.sampler.start()

    def read(self):
        cpu = faults = 0
        for thread in self.threads:
            try:
                cpu += int((thread / "schedstat").read_text().split()[0]) / 1e6
                faults += int((thread / "stat").read_text().rsplit(")", 1)[1].split()[7])
            except (OSError, ValueError):  # a renderer that has ended
                pass
        return cpu, faults

    def sample(self):
        while self.sampling:
            time.sleep(0.001)
            self.samples.append((time.monotonic(), *self.read()))

    def stop(self):
        self.sampling = False
        self.sampler.join()

    def between(self, start, end):
        """CPU time and page faults from one timestamp to the other."""
        def at(moment):
            return next((s for s in reversed(self.samples) if s[0] <= moment), self.samples[0])
        (_, cpu0, faults0), (_, cpu1, faults1) = at(start), at(end)
        return cpu1 - cpu0, faults1 - faults0


def fault_cost():
    """Microseconds a first touch of a page of memory takes here (the best of three)."""
    best = None
    for _ in range(3):
        with mmap.mmap(-1, 64 << 20) as memory:
            start = time.perf_counter()
            for offset in range(0, len(memory), mmap.PAGESIZE):
                memory[offset] = 1
            took = (time.perf_counter() - start) * 1e6 / (len(memory) // mmap.PAGESIZE)
        best = took if best is None else min(best, took)
    return best


def first_picture(session, url):
    """One cold load: the first contentful paint as the page's own clock gives
    it (in 4 ms steps, from the navigation's start), as the browser's
    lifecycle event times it (in microseconds, from the request for the page),
    and the CPU time and page faults of the renderer's main thread from the
    request to the paint."""
    session.get("about:blank")
    session.devtools_events()
    threads = MainThreads(session)
    session.get(url)
    coarse = session.async_script(FIRST_PICTURE)
    asked = painted = None
    deadline = time.monotonic() + 10
    while painted is None and time.monotonic() < deadline:
        for method, params in session.devtools_events():
            if method == "Network.requestWillBeSent" and params.get("type") == "Document" and asked is None:
                asked = params["timestamp"]
            elif method == "Page.lifecycleEvent" and params["name"] == "firstContentfulPaint":
                painted = params["timestamp"]
        time.sleep(0.01)
    threads.stop()
    if asked is None or painted is None:
        raise RuntimeError(f"no first contentful paint event for {url}")
    return (coarse, (painted - asked) * 1000, *threads.between(asked, painted))


def load_rounds(session, urls, rounds):
    """Both clocks' figures and the main thread's use for each page, round by
    round; the order turns through every order of the pages, so that no page
    keeps the place after another."""
    figures = {what: ([], [], [], []) for what in urls}
    orders = list(itertools.permutations(urls.items()))
    for n in range(rounds + 1):
        for what, url in orders[n % len(orders)]:
            measured = first_picture(session, url)
            if n:  # the browser's own first load of each warms its processes
                for into, value in zip(figures[what], measured):
                    into.append(value)
    return figures


def lighthouse(url, work):
    """Lighthouse's mobile run of the page: each category's score out of 100
    without the audits that erred, and the names of those, by category."""
    if not LIGHTHOUSE.is_file():
        raise SystemExit(f"web_bench.py: no {LIGHTHOUSE.relative_to(ROOT)}: run sh tools/deps.sh bench")
    report = work / "lighthouse.json"
    profile = work / "lighthouse-profile"
    command = ["node", str(LIGHTHOUSE), url, "--quiet", "--form-factor=mobile", "--output=json",
               f"--output-path={report}", "--only-categories=" + ",".join(LIGHTHOUSE_GOALS),
               f"--chrome-flags=--headless=new --no-sandbox --user-data-dir={profile}"]
    # Its own group, which holds the browser it starts: ended with it, even on failure.
    run = subprocess.Popen(command, env={**os.environ, "CHROME_PATH": "/usr/bin/chromium"},
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
    try:
        _, errors = run.communicate(timeout=180)
    finally:
        try:
            os.killpg(run.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    if run.returncode != 0 or not report.is_file():
        raise RuntimeError(f"lighthouse failed ({run.returncode}): {errors.decode(errors='replace')[-500:]}")
    result = json.loads(report.read_text(encoding="utf-8"))
    audits, scores = result["audits"], {}
    for name, category in result["categories"].items():
        counted = [(audits[ref["id"]]["score"], ref["weight"]) for ref in category["auditRefs"]
                   if ref["weight"] > 0 and audits[ref["id"]]["scoreDisplayMode"] not in
                   ("error", "notApplicable", "informative", "manual")]
        erred = sorted(ref["id"] for ref in category["auditRefs"] if audits[ref["id"]]["scoreDisplayMode"] == "error")
        weight = sum(w for _, w in counted)
        score = sum(s * w for s, w in counted) / weight if weight else None
        scores[name] = (None if score is None else round(score * 100), erred)
    return scores, result["lighthouseVersion"]


KEY_PROBE = """
window.benchKeys = [];
window.benchFrames = 0;
(function tick() { window.benchFrames++; requestAnimationFrame(tick); })();
window.addEventListener('keydown', function (e) {  // before the page's own, on document
  window.benchKeys.push({key: e.key, at: e.timeStamp, frame: window.benchFrames, opened: null});
}, true);
new MutationObserver(function () {
  var last = window.benchKeys[window.benchKeys.length - 1];
  var open = document.querySelectorAll('dialog[open]').length;
  if (last && last.opened === null && open) { last.opened = window.benchFrames; last.done = performance.now(); }
}).observe(document.body, {childList: true, subtree: true, attributes: true, attributeFilter: ['open']});
new PerformanceObserver(function (list) {
  list.getEntries().forEach(function (entry) {
    if (entry.name !== 'keydown') return;
    window.benchKeys.forEach(function (k) {
      if (Math.abs(k.at - entry.startTime) < 0.5) k.presented = entry.duration;
    });
  });
}).observe({type: 'event', durationThreshold: 16, buffered: true});
"""


def key_to_box(session, site_url, rounds):
    """Opens boxes and dialogs from the keyboard, rounds times each, and sees when each shows."""
    steps = [  # the keys before, the key measured, what it opens, how the command is then ended
        (["Alt+в"], "г", "the casting's first box", None),
        ([], "Enter", "the casting's prompt", None),
        ([], "Enter", "the casting dialog", "Enter"),
        (["Alt+в"], "с", "the dream dialog (119 words)", "Escape"),
        (["Alt+в"], "к", "the numerology hint", None),
        ([], "Enter", "the numerology dialog", "Escape"),
        (["Alt+п"], "о", "About", "Escape"),
        (["Alt+п"], "с", "Help", "Escape"),
        (["Alt+в"], "в", "the close question", "Escape"),
    ]
    session.get("about:blank")
    session.get(site_url)
    session.async_script(FIRST_PICTURE)
    session.script(KEY_PROBE)
    results = {what: [] for _, _, what, _ in steps}
    for _, (before, key, what, finish) in ((r, step) for r in range(rounds) for step in steps):
        for k in before:
            session.keys(k)
        session.script("window.benchKeys = []")
        session.keys(key)
        time.sleep(0.15)
        probe = session.script("return window.benchKeys.filter(function (k) { return k.opened !== null; })")
        if probe:
            k = probe[0]
            results[what].append((k["opened"] - k["frame"] + 1, k["done"] - k["at"], k.get("presented") or 0))
        else:
            results[what].append(None)
        while finish and session.script("return document.querySelectorAll('dialog[open]').length"):
            session.keys(finish)
            time.sleep(0.03)
    return results


# A paste into the focused field, as the browser hands one over before it
# changes the field; the time until the field holds what the program kept.
PASTE = """
var done = arguments[arguments.length - 1], field = document.activeElement, kept = arguments[3];
var text = arguments[0] + arguments[1].repeat(arguments[2]) + arguments[4];
field.value = '';
var data = new DataTransfer();
data.setData('text/plain', text);
var start = performance.now();
field.dispatchEvent(new InputEvent('beforeinput', { inputType: 'insertFromPaste', dataTransfer: data,
                                                   cancelable: true, bubbles: true }));
(function wait() {
  if (field.value === kept) return done(performance.now() - start);
  if (performance.now() - start > 5000) return done(null);
  setTimeout(wait, 0);
})();
"""


def paste_figures(session, site_url, rounds):
    """Megabyte pastes into the numerology dialog's surname: what the program spends on each."""
    session.get("about:blank")
    session.get(site_url)
    session.async_script(FIRST_PICTURE)
    for key in ("Alt+в", "к", "Enter"):
        session.keys(key)
        time.sleep(0.2)
    deadline = time.monotonic() + 5
    while session.script("return document.activeElement.tagName") != "INPUT" and time.monotonic() < deadline:
        time.sleep(0.05)
    megabyte = 1 << 20
    # (what, before, a unit repeated, times, after, what the field keeps); 1 MB in UTF-8.
    cases = [("1 MB of Latin letters, then «Иванов»", "", "x", megabyte - 12, "Иванов", "x" * 20),
             ("«Иванов», then 1 MB of emoji", "Иванов", "😀", megabyte // 4, "", "Иванов"),
             ("1 MB of emoji, then «Иванов»", "", "😀", megabyte // 4, "Иванов", "Иванов")]
    results = []
    for what, before, unit, count, after, kept in cases:
        times = [session.async_script(PASTE, before, unit, count, kept, after) for _ in range(rounds)]
        results.append((what, times))
    session.keys("Escape")
    return results


def main(argv):
    args = argv[1:]
    floor = None
    if "--floor" in args:
        at = args.index("--floor")
        floor = Path(args[at + 1]).resolve() if at + 1 < len(args) else None
        del args[at:at + 2]
    if len(args) not in (1, 2):
        print(__doc__, file=sys.stderr)
        return 2
    site = Path(args[0]).resolve()
    floor = floor or site.parent / "floor-site"
    if not (floor / "index.html").is_file():
        print(f"web_bench.py: no floor in {floor}: build the target floor_site", file=sys.stderr)
        return 2
    pairs = int(args[1]) if len(args) == 2 else 21
    work = Path(tempfile.mkdtemp(prefix="vedanor-web-bench-"))
    (work / "site").symlink_to(site)
    (work / "floor").symlink_to(floor)
    (work / "stand-in").mkdir()
    stand_in(work / "stand-in", site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=str(work)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    session = None
    try:
        print("Size of the site's files, gzipped -9 and brotli-packed (quality 11):")
        rows = sizes(site)
        for name, raw, packed, brotli in rows:
            print(f"  {name:36} {raw:8} B  {packed:7} B gzipped" + (f"  {brotli:7} B brotli" if brotli else ""))
        total = sum(row[2] for row in rows)
        print(f"  all {len(rows)} files: {total} B = {total / 1024:.1f} KiB gzipped "
              f"(goal at most {SIZE_GOAL / 1024:.0f} KiB: {'met' if total <= SIZE_GOAL else 'NOT met'})"
              + (f"; {sum(row[3] for row in rows) / 1024:.1f} KiB brotli" if make_site.BROTLI else
                 "; no brotli program for the brotli sizes (sh tools/deps.sh web)"))
        floor_rows = sizes(floor)
        print(f"  the floor's {sum(row[2] for row in floor_rows) / 1024:.1f} KiB gzipped, of which "
              + ", ".join(f"{name.split('.')[0]}.{name.rsplit('.', 1)[1]} {packed} B" for name, _, packed, _ in floor_rows
                          if name.startswith("vedanor.")))

        session = webdriver.Session(1280, 800, devtools_log=True)
        cdp(session, "Network.enable", {})
        cdp(session, "Network.setCacheDisabled", {"cacheDisabled": True})
        cdp(session, "Network.setBypassServiceWorker", {"bypass": True})
        cdp(session, "Page.enable", {})
        cdp(session, "Page.setLifecycleEventsEnabled", {"enabled": True})
        names = {"page": "the page", "floor": "the floor", "plain": "the stand-in"}
        figures = load_rounds(session, {"page": base + "site/", "floor": base + "floor/", "plain": base + "stand-in/"},
                              pairs)
        # The page's own clock gives the paint in 4 ms steps, a tenth of the
        # figure itself: the goal is judged on the lifecycle event's time.
        print(f"Load to the main window's first picture (first contentful paint), {pairs} rounds of the three"
              " in turning order, cold:")
        for index, clock in ((1, "lifecycle event, µs"), (0, "page's clock, 4 ms steps")):
            print(f"  by the {clock}:")
            for what, name in names.items():
                times = figures[what][index]
                print(f"    {name:14} median {statistics.median(times):6.1f} ms  (min {min(times):.1f},"
                      f" max {max(times):.1f})")
            for over, under, goal in (("page", "floor", LOAD_GOAL), ("page", "plain", None), ("floor", "plain", None)):
                ratios = [a / b for a, b in zip(figures[over][index], figures[under][index])]
                ratio = statistics.median(ratios)
                verdict = f"; goal at most {goal}: {'met' if ratio <= goal else 'NOT met'}" if goal and index else ""
                print(f"    {names[over][4:]} / {names[under][4:]:9} pair by pair: median {ratio:.3f}"
                      f" (min {min(ratios):.3f}, max {max(ratios):.3f}){verdict}")
        # Where the page's time goes: its main thread is the one that paints.
        # Memory it touches first costs microseconds a page on a virtual machine.
        cpu = {what: statistics.median(figures[what][2]) for what in names}
        faults = {what: statistics.median(figures[what][3]) for what in names}
        print("  the renderer's main thread from the request to the paint, medians: on the CPU "
              + ", ".join(f"{cpu[w]:.1f} ms for {names[w][4:]}" for w in names) + "; page faults "
              + ", ".join(f"{faults[w]:.0f}" for w in names) + f", at {fault_cost():.2f} µs each on this machine")

        scores, version = lighthouse(base + "site/", work)
        print(f"Lighthouse {version}, mobile (its simulated phone and network), the site as a strict host serves it:")
        erred = set()
        for name, goal in LIGHTHOUSE_GOALS.items():
            score, wrong = scores[name]
            erred.update(wrong)
            shown = "no score" if score is None else f"{score:3}"
            verdict = "met" if score is not None and score >= goal else "NOT met"
            print(f"  {name:16} {shown}  (goal {'at least ' if goal < 100 else ''}{goal}: {verdict})"
                  + (f"; not counted, erred on this Chromium: {', '.join(wrong)}" if wrong else ""))
        if not erred:
            print("  no audit erred")

        cdp(session, "Network.setCacheDisabled", {"cacheDisabled": False})
        rounds = 5
        print(f"From a key to the box or dialog it opens, {rounds} times each (frame 1: the first frame after"
              " the key; Event Timing reports a key to its frame in 8 ms steps, and nothing under 16 ms;"
              " goal: every box in frame 1):")
        latest = 0
        for what, runs in key_to_box(session, base + "site/", rounds).items():
            if None in runs:
                print(f"  {what:32} did not open {runs.count(None)} of {rounds} times")
                latest = None
                continue
            frames = max(r[0] for r in runs)
            if latest is not None:
                latest = max(latest, frames)
            handled = [r[1] for r in runs]
            presented = [r[2] for r in runs]
            shown = "under 16 ms" if max(presented) == 0 else f"at most {max(presented):.0f} ms"
            print(f"  {what:32} latest in frame {frames}; handled in {statistics.median(handled):4.1f} ms median,"
                  f" {max(handled):4.1f} max; key to the frame that shows it {shown}")
        print(f"  goal, every box within one frame of its key: {'met' if latest == 1 else 'NOT met'}")

        print(f"A paste into the surname field, from the browser's beforeinput to the field holding what it keeps,"
              f" {rounds} times each (goal: well under 1 s):")
        for what, times in paste_figures(session, base + "site/", rounds):
            if None in times:
                print(f"  {what:40} did not end in what the field keeps")
                continue
            print(f"  {what:40} median {statistics.median(times):6.1f} ms, max {max(times):6.1f} ms")
        return 0
    finally:
        if session is not None:
            session.close()
        server.shutdown()
        server.server_close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
