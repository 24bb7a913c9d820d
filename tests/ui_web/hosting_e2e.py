#!/usr/bin/python3
"""The web edition on the hosts it may meet, in headless Chromium, served by
packaging/web/serve.py's own handler from copies of the site under one origin:

- under the strict policy (no inline script or style, WebAssembly allowed),
  the page starts, paints and runs the commands; its files come brotli-packed
  to a browser that takes brotli, gzipped to one that takes only gzip;
- a page that cannot start says why, in Russian, in the page: the program
  missing (404), cut, its connection dropped, refused by a stricter policy,
  a browser without WebAssembly;
- two copies on one origin (/a/ and /b/) each work offline after the other
  was visited;
- a cached file cut short or deleted is repaired on the next visit online,
  and the repaired copy serves the visit after it, offline.

    /usr/bin/python3 hosting_e2e.py SITE_DIR OUTPUT_DIR
"""

import functools
import gzip
import hashlib
import http.server
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import urllib.request
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.path.insert(0, str(HERE.parent.parent / "packaging" / "web"))
sys.dont_write_bytecode = True

import serve  # noqa: E402
import session as runs  # noqa: E402
import web_e2e  # noqa: E402
import webdriver  # noqa: E402
import vedanor_e2e as oracle  # noqa: E402
from vedanor_e2e import Failure, check  # noqa: E402

TOTAL_SECONDS = 150
STRICT = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'"
NO_WASM_POLICY = "default-src 'self'; script-src 'self'; style-src 'self'"
NOT_STARTED = "Веданор не запустился."
PACKED = (".gz", ".br")  # the copies beside each file

# Every refusal of the policy the page meets, recorded before any of its own script runs.
REFUSALS = """
    window.vedanorRefused = [];
    document.addEventListener('securitypolicyviolation', function (e) {
      window.vedanorRefused.push(e.effectiveDirective + ' ' + e.blockedURI);
    });
"""

# How each copy of the site is broken, the way it is served, and what the page must say.
FAILURES = [
    ("the program missing (404)", "missing", {"remove": True}, "network",
     [NOT_STARTED, "Файл программы не загрузился: сервер ответил кодом 404.",
      "Обновите страницу; если не поможет, программы на сайте нет."]),
    ("the program's connection dropped", "dropped", {"drop": ".wasm"}, "network",
     [NOT_STARTED, "Нет связи с сервером, а копии для работы без сети ещё нет.",
      "Подключитесь к сети и обновите страницу."]),
    ("the program cut short", "cut", {"cut": True}, "damaged",
     [NOT_STARTED, "Файл программы пришёл повреждённым. Обновите страницу."]),
    ("a policy without 'wasm-unsafe-eval'", "refused", {"policy": NO_WASM_POLICY}, "policy",
     [NOT_STARTED, "Политика безопасности сайта (Content-Security-Policy) не дала ему работать: script-src.",
      "Владельцу сайта: программе нужны script-src 'self' 'wasm-unsafe-eval'."]),
    ("a browser without WebAssembly", "plain", {"script": "delete globalThis.WebAssembly;"}, "webassembly",
     [NOT_STARTED, "Этот браузер не выполняет WebAssembly, а без него программа не работает.",
      "Откройте страницу в другом браузере или включите в этом WebAssembly."]),
]


class Host:
    """serve.py's handler over the folder ROOT on one free port, which stays
    the same across stop() and start(): the origin of every copy under it."""

    def __init__(self, root):
        self.policies = {}  # "/folder/": a policy instead of serve.py's
        self.dropped = {}   # "/folder/": the ending of a file whose connection is closed unanswered
        host = self

        class Handler(serve.Handler):
            def log_message(self, *args):
                pass

            def _folder(self):
                return "/" + self.path.lstrip("/").split("/")[0] + "/"

            @property
            def policy(self):
                return host.policies.get(self._folder(), serve.POLICY)

            def send_head(self):
                ending = host.dropped.get(self._folder())
                if ending and self.path.endswith(ending):
                    self.close_connection = True
                    return None
                return super().send_head()

        self.handler = functools.partial(Handler, directory=str(root))
        self.port = webdriver.free_port()
        self.httpd = None
        self.start()

    def start(self):
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), self.handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.thread.join(5)
            self.httpd = None

    def url(self, folder):
        return f"http://127.0.0.1:{self.port}/{folder}/"


def site_files(site):
    """What the worker keeps, as paths under a folder: every file but itself and the packed copies, and "./"."""
    return sorted(["/"] + ["/" + f.name for f in site.iterdir() if f.suffix not in PACKED and f.name != "sw.js"])


KEPT = """
    var scope = arguments[0], done = arguments[arguments.length - 1];
    caches.keys().then(function (names) {
      var own = names.filter(function (n) { return n.slice(-scope.length - 1) === ' ' + scope; });
      return Promise.all(own.map(function (n) { return caches.open(n).then(function (c) { return c.keys(); }); }))
        .then(function (lists) {
          done({names: names, own: own, controlled: !!navigator.serviceWorker.controller,
                kept: [].concat.apply([], lists).map(function (r) { return new URL(r.url).pathname; })});
        });
    }, function (e) { done({error: String(e)}); });
"""


def kept_offline(person, host, folder, site):
    """Waits until this copy's worker controls the page and its own cache holds every file."""
    scope = host.url(folder)
    wanted = [f"/{folder}{p}" for p in site_files(site)]
    got = person.wait_for(f"/{folder}/'s worker to keep its files", lambda: (lambda r: r if (
        r.get("controlled") and len(r["own"]) == 1 and sorted(r["kept"]) == wanted) else None)(
        person.session.async_script(KEPT, scope)), 20)
    person.log(f"/{folder}/ kept in {got['own']}")
    return got


def copy_site(site, root, folder, how):
    """A copy of the site under root/folder, its program removed or cut in half if how says so."""
    target = root / folder
    shutil.copytree(site, target)
    for path in target.glob("vedanor.*.wasm") if {"remove", "cut"} & how.keys() else ():
        data = path.read_bytes()
        path.unlink()
        for ending in PACKED:
            Path(f"{path}{ending}").unlink()
        if "cut" in how:
            path.write_bytes(data[:len(data) // 2])
    return target


def cdp(session, command, params):
    return session.call("POST", "/goog/cdp/execute", {"cmd": command, "params": params})


# The cases -------------------------------------------------------------------


def landmarks(person):
    """One heading of the first level naming the program, and the window in the main landmark."""
    headings = [web_e2e.Thing(e) for e in person.session.find_all("h1")]
    check("the page's first-level headings", [(t.role, t.name) for t in headings], [("heading", "Веданор")])
    main = person.session.find_all("main")
    check("the page's main landmark", [web_e2e.Thing(e).role for e in main], ["main"])
    check("the main window inside the main landmark",
          len(person.session.find_all("main section.window")), 1)


def unbrotli(data):
    return subprocess.run(["brotli", "--decompress", "--stdout", "-"], input=data, check=True,
                          capture_output=True).stdout


def packed_as_served(host, site, folder):
    """Each file as serve.py gives it: brotli-packed to a client that takes
    brotli, gzipped to one that takes gzip and not brotli, plain to one that
    takes neither, the same bytes every way; the copies made as a build makes
    them the same every time (gzip: no time stamp, no name, level 9; brotli:
    quality 11, from a pipe)."""
    for f in sorted(site.iterdir()):
        if f.suffix in PACKED:
            continue
        packed = (site / (f.name + ".gz")).read_bytes()
        # Magic, deflate, no flags (so no name), time 0, the best compression.
        check(f"{f.name}.gz: its header", (packed[:4], packed[4:8], packed[8]), (b"\x1f\x8b\x08\x00", bytes(4), 2))
        brotli = site / (f.name + ".br")
        check(f"{f.name}.br: made (Debian's brotli, sh tools/deps.sh web)", brotli.is_file(), True)
        check(f"{f.name}.br: as quality 11 makes it", brotli.read_bytes() == subprocess.run(
            ["brotli", "--stdout", "--quality=11", "-"], input=f.read_bytes(), check=True, capture_output=True).stdout,
            True)
        path = "" if f.name == "index.html" else f.name
        for accept, encoding in (("gzip, deflate, br", "br"), ("br", "br"), ("*", "br"), ("gzip, br;q=0", "gzip"),
                                 ("gzip", "gzip"), ("identity", None), ("gzip;q=0", None), ("*;q=0, gzip", "gzip")):
            request = urllib.request.Request(host.url(folder) + path, headers={"Accept-Encoding": accept})
            with urllib.request.urlopen(request, timeout=10) as response:
                body = response.read()
                headers = response.headers
            got = {"gzip": gzip.decompress, "br": unbrotli}.get(headers.get("Content-Encoding"), bytes)(body)
            check(f"/{folder}/{path} for {accept!r}: its encoding, policy and bytes",
                  (headers.get("Content-Encoding"), headers.get("Content-Security-Policy"), got == f.read_bytes()),
                  (encoding, STRICT, True))


TRANSFER = """
    return performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
      .filter(function (e) { return /\\/(|index\\.html|vedanor\\.\\w+\\.(js|wasm)|page\\.\\w+\\.css)$/.test(new URL(e.name).pathname); })
      .map(function (e) { return [new URL(e.name).pathname.replace(/\\.\\w{10}\\./, '.'), e.encodedBodySize < e.decodedBodySize]; });
"""


def strict_policy(person, host, site):
    """The page, its worker and the commands under the strict policy, with no refusal."""
    cdp(person.session, "Page.addScriptToEvaluateOnNewDocument", {"source": REFUSALS})
    web_e2e.start_page(person, host.url("a"), "under the strict policy")
    person.wait_for("the banner painted", lambda: person.session.script(web_e2e.BANNER_PROBE)["olive"] > 300)
    person.shot("strict-started")
    # Before any fetch of the test's own.
    check("the page's own files, each transferred packed", sorted(set(map(tuple, person.session.script(TRANSFER)))),
          [("/a/", True), ("/a/page.css", True), ("/a/vedanor.js", True), ("/a/vedanor.wasm", True)])
    check("the coding Chromium takes the program in", person.session.async_script(
        "var done = arguments[0]; fetch(document.querySelector('link[rel=preload]').href, {cache: 'no-store'})"
        ".then(function (r) { done(r.headers.get('content-encoding')); });"), "br")
    check("the policy the page came with", person.session.async_script(
        "var done = arguments[0]; fetch(location.href, {cache: 'no-store'})"
        ".then(function (r) { done(r.headers.get('content-security-policy')); });"), STRICT)
    landmarks(person)
    numbers, readings = oracle.hexagram_book()
    web_e2e.casting(person, numbers, readings)
    web_e2e.numerology(person)
    web_e2e.dream_book(person)
    web_e2e.about_and_help_by_keys(person)
    kept_offline(person, host, "a", site)
    check("refusals of the policy", person.session.script("return window.vedanorRefused"), [])


def failures(person, host, root, site):
    """Each broken copy: the page says why it did not start, and nothing else shows."""
    for what, folder, how, kind, lines in FAILURES:
        copy_site(site, root, folder, how)
        if "policy" in how:
            host.policies[f"/{folder}/"] = how["policy"]
        if "drop" in how:
            host.dropped[f"/{folder}/"] = how["drop"]
        added = cdp(person.session, "Page.addScriptToEvaluateOnNewDocument",
                    {"source": how["script"]}) if "script" in how else None
        try:
            person.session.get(host.url(folder))
            note = person.wait_for(f"{what}: the page to say so", lambda: person.session.find_all("main [role=alert]"), 10)
            person.shot(f"failure-{folder}")
            check(f"{what}: the notes", len(note), 1)
            check(f"{what}: its reason", note[0].attribute("data-failure"), kind)
            check(f"{what}: what the page says", [p.text for p in note[0].css("p")], lines)
            check(f"{what}: the role a reader is told", note[0].role, "alert")
            check(f"{what}: the main window", person.main_window(), None)
            time.sleep(0.3)  # a later error must not speak over the note
            check(f"{what}: the note kept", [p.text for p in person.session.find_all("main [role=alert] p")], lines)
        finally:
            if added is not None:
                cdp(person.session, "Page.removeScriptToEvaluateOnNewDocument", {"identifier": added["identifier"]})


def two_copies_offline(person, host, site):
    """/a/ and /b/ on one origin: each keeps its own cache, and both start with no server."""
    for folder in ("a", "b"):
        web_e2e.start_page(person, host.url(folder), f"/{folder}/ online")
        kept_offline(person, host, folder, site)
    names = person.session.async_script(KEPT, host.url("b"))["names"]
    check("the caches after both visits, one a copy",
          sorted(n.rsplit(" ", 1)[1] for n in names if n.startswith("vedanor-")), [host.url("a"), host.url("b")])
    host.stop()
    try:
        for folder in ("a", "b", "a"):
            web_e2e.start_page(person, host.url(folder), f"/{folder}/ with no server")
            person.shot(f"offline-{folder}")
        web_e2e.about_and_help_by_keys(person)
    finally:
        host.start()


DAMAGE = """
    var scope = arguments[0], path = arguments[1], how = arguments[2], done = arguments[arguments.length - 1];
    var url = new URL(path, location.href).href;
    caches.keys().then(function (names) {
      var own = names.filter(function (n) { return n.slice(-scope.length - 1) === ' ' + scope; });
      return caches.open(own[0]);
    }).then(function (cache) {
      if (how === 'delete') return cache.delete(url);
      return cache.match(url).then(function (kept) {
        var type = kept.headers.get('content-type');
        return kept.arrayBuffer().then(function (bytes) {
          return cache.put(url, new Response(bytes.slice(0, bytes.byteLength >> 1), {headers: {'Content-Type': type}}));
        });
      });
    }).then(function () { done('done'); }, function (e) { done(String(e)); });
"""

SUM = """
    var scope = arguments[0], path = arguments[1], done = arguments[arguments.length - 1];
    var url = new URL(path, location.href).href;
    caches.keys().then(function (names) {
      var own = names.filter(function (n) { return n.slice(-scope.length - 1) === ' ' + scope; });
      return caches.open(own[0]);
    }).then(function (cache) { return cache.match(url); }).then(function (kept) {
      if (!kept) return done(null);
      return kept.arrayBuffer().then(function (b) { return crypto.subtle.digest('SHA-256', b); }).then(function (s) {
        done(Array.prototype.map.call(new Uint8Array(s), function (x) { return (x < 16 ? '0' : '') + x.toString(16); }).join(''));
      });
    }, function (e) { done(String(e)); });
"""


def repaired(person, host, site):
    """Each kept copy damaged in turn, the next visit online starts and mends
    it; then every copy mended serves a visit with no server."""
    folder = "a"
    scope = host.url(folder)
    web_e2e.start_page(person, scope, "before the damage")
    kept_offline(person, host, folder, site)
    program = next(site.glob("vedanor.*.wasm")).name
    script = next(site.glob("vedanor.*.js")).name
    for what, path, how in (("the program cut short", program, "cut"), ("the program deleted", program, "delete"),
                            ("the script cut short", script, "cut"), ("the page cut short", "index.html", "cut"),
                            ("the page deleted", "./", "delete")):
        check(f"{what}: done to the cache", person.session.async_script(DAMAGE, scope, path, how), "done")
        whole = hashlib.sha256((site / (path if path != "./" else "index.html")).read_bytes()).hexdigest()
        check(f"{what}: the kept copy before the visit", person.session.async_script(SUM, scope, path) == whole, False)
        browser(person)  # the next visit: a script kept in the browser's memory would not ask the worker
        web_e2e.start_page(person, scope, f"online after {what}")
        person.wait_for(f"{what}: the kept copy mended",
                        lambda: person.session.async_script(SUM, scope, path) == whole, 10)
    host.stop()
    try:
        browser(person)
        web_e2e.start_page(person, scope, "with no server after the repairs")
        person.shot("repaired-offline")
        web_e2e.dream_book(person)
    finally:
        host.start()


def browser(person):
    """A browser on the person's profile, ending the one before: what it held in memory is gone, as after
    a restart, and what it keeps on disk (the workers, their caches, the HTTP cache) is there."""
    if person.session:
        person.session.close()
        person.session = None
    person.session = webdriver.Session(log_path=person.out_dir / "chromedriver.log", profile=str(person.profile))
    person.session.call("POST", "/timeouts", {"script": 20000})
    # What the end-to-end run's checks of the commands watch on every page, where it has such.
    if hasattr(web_e2e, "WATCH"):
        cdp(person.session, "Page.addScriptToEvaluateOnNewDocument", {"source": web_e2e.WATCH})


def run(site, out_dir, log):
    deadline = web_e2e.Deadline(TOTAL_SECONDS)
    work = Path(tempfile.mkdtemp(prefix="vedanor-hosting-"))
    host = None
    try:
        root = work / "root"
        root.mkdir()
        for folder in ("a", "b"):
            copy_site(site, root, folder, {})
        host = Host(root)
        packed_as_served(host, site, "a")
        log("brotli, gzip and the policy as served: passed")
        # Each group in a browser profile of its own: the copies offline meet no worker of the first visits.
        groups = [[("strict policy", lambda p: strict_policy(p, host, site)),
                   ("start-up failures", lambda p: failures(p, host, root, site))],
                  [("two copies offline", lambda p: two_copies_offline(p, host, site)),
                   ("repairs", lambda p: repaired(p, host, site))]]
        for n, group in enumerate(groups):
            # Each group in a browser profile of its own: the copies offline meet no worker of the first visits.
            person = web_e2e.Person(None, out_dir, log, deadline)
            person.profile = work / f"profile-{n}"
            try:
                browser(person)
                for name, step in group:
                    started = time.monotonic()
                    step(person)
                    log(f"{name}: passed in {time.monotonic() - started:.1f} s")
            except Exception:
                try:
                    log(f"screenshot: {person.shot('failure').name}")
                except Exception:
                    pass
                raise
            finally:
                if person.session:
                    person.session.close()
        log("PASSED")
        return 0
    except Exception as error:
        log(f"FAILED: {error if isinstance(error, Failure) else traceback.format_exc()}")
        return 1
    finally:
        if host:
            host.stop()
        shutil.rmtree(work, ignore_errors=True)


main = web_e2e.main_of(run, "hosting-e2e.log", __doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
