"""A W3C WebDriver client in the standard library, for Debian's chromedriver
and headless Chromium: just what the web runs need (elements found by CSS,
their computed role and name, keys, clicks, scripts, screenshots)."""

import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"
KEYS = {"Enter": "\ue007", "Escape": "\ue00c", "Tab": "\ue004", "Alt": "\ue00a", "Shift": "\ue008", "Control": "\ue009",
        "Down": "\ue015", "Up": "\ue013", "Left": "\ue012", "Right": "\ue014", "F10": "\ue03a",
        "Space": " ", "Home": "\ue011", "End": "\ue010"}


class WebDriverError(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def chromium_arguments(profile, width, height, headless=True):
    arguments = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-extensions",
                 "--disable-default-apps", "--no-default-browser-check", "--mute-audio",
                 f"--user-data-dir={profile}", f"--window-size={width},{height}", "--lang=ru"]
    if headless:
        arguments.insert(0, "--headless=new")
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")  # Chromium refuses to start its sandbox as root
    return arguments


class Element:
    def __init__(self, session, ref):
        self.session = session
        self.ref = ref

    def _get(self, what):
        return self.session.call("GET", f"/element/{self.ref}/{what}")

    @property
    def role(self):
        return self._get("computedrole")

    @property
    def name(self):
        return self._get("computedlabel")

    @property
    def text(self):
        return self._get("text")

    def attribute(self, name):
        return self._get(f"attribute/{name}")

    def property(self, name):
        return self._get(f"property/{name}")

    def css(self, selector):
        return self.session.find_all(selector, self)

    def click(self):
        self.session.call("POST", f"/element/{self.ref}/click", {})

    def rect(self):
        return self._get("rect")

    def __eq__(self, other):
        return isinstance(other, Element) and self.ref == other.ref

    def __hash__(self):
        return hash(self.ref)


class Session:
    """One Chromium under chromedriver; ends both on close."""

    def __init__(self, width=1280, height=800, log_path=None, profile=None, devtools_log=False, headless=True,
                 arguments=()):
        """headless=False: a window on the display, with the browser's arguments besides ours."""
        self.headless = headless
        self.arguments = list(arguments)
        self.port = free_port()
        self.owned_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="vedanor-chromium-")
        self.id = None
        self.log = log = open(log_path, "ab") if log_path else subprocess.DEVNULL
        self.driver = subprocess.Popen(["chromedriver", f"--port={self.port}"], stdout=log, stderr=log,
                                       stdin=subprocess.DEVNULL, start_new_session=True)
        self.base = f"http://127.0.0.1:{self.port}"
        try:
            self._start(width, height, devtools_log)
        except BaseException:
            # No session, no caller to close it: the driver and the profile go now.
            self.close()
            raise

    def _start(self, width, height, devtools_log):
        deadline = time.monotonic() + 20
        while True:
            try:
                self.raw("GET", "/status")
                break
            except (urllib.error.URLError, ConnectionError):
                if time.monotonic() > deadline or self.driver.poll() is not None:
                    raise WebDriverError("chromedriver did not start")
                time.sleep(0.05)
        capabilities = {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": shutil.which("chromium") or "/usr/bin/chromium",
                                   "args": chromium_arguments(self.profile, width, height, self.headless)
                                   + self.arguments}}}}
        if devtools_log:  # the browser's own events, for devtools_events()
            capabilities["capabilities"]["alwaysMatch"]["goog:loggingPrefs"] = {"performance": "ALL"}
        self.id = self.raw("POST", "/session", capabilities)["value"]["sessionId"]

    def raw(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as response:
                return json.loads(response.read())
        except urllib.error.HTTPError as error:
            raise WebDriverError(f"{method} {path}: {error.read().decode(errors='replace')[:500]}") from None

    def call(self, method, path, body=None):
        return self.raw(method, f"/session/{self.id}{path}", body)["value"]

    def get(self, url):
        self.call("POST", "/url", {"url": url})

    @staticmethod
    def _arguments(args):
        return [{ELEMENT: a.ref} if isinstance(a, Element) else a for a in args]

    def script(self, source, *args):
        return self.call("POST", "/execute/sync", {"script": source, "args": self._arguments(args)})

    def async_script(self, source, *args):
        return self.call("POST", "/execute/async", {"script": source, "args": self._arguments(args)})

    def find_all(self, selector, within=None):
        path = f"/element/{within.ref}/elements" if within else "/elements"
        found = self.call("POST", path, {"using": "css selector", "value": selector})
        return [Element(self, e[ELEMENT]) for e in found]

    def active(self):
        return Element(self, self.call("GET", "/element/active")[ELEMENT])

    def keys(self, *keys):
        """Presses each key in turn; "Alt+в" holds Alt over the letter."""
        actions = []
        for key in keys:
            parts = key.split("+") if len(key) > 1 and "+" in key else [key]
            codes = [KEYS.get(p, p) for p in parts]
            for code in codes:
                actions.append({"type": "keyDown", "value": code})
            for code in reversed(codes):
                actions.append({"type": "keyUp", "value": code})
        self.call("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})
        self.call("DELETE", "/actions")

    def tap(self, element):
        """A touch on the middle of the element."""
        r = element.rect()
        x, y = int(r["x"] + r["width"] / 2), int(r["y"] + r["height"] / 2)
        self.call("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"},
            "actions": [{"type": "pointerMove", "x": x, "y": y}, {"type": "pointerDown", "button": 0},
                        {"type": "pointerUp", "button": 0}]}]})
        self.call("DELETE", "/actions")

    def devtools_events(self):
        """The browser's events since the last call (a session with devtools_log), as (method, params)."""
        return [(m["method"], m["params"]) for m in
                (json.loads(e["message"])["message"] for e in self.call("POST", "/se/log", {"type": "performance"}))]

    def window_size(self, width, height):
        self.call("POST", "/window/rect", {"width": width, "height": height})

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.call("GET", "/screenshot")))

    def close(self):
        if self.id is not None:
            try:
                self.raw("DELETE", f"/session/{self.id}")
            except Exception:  # the browser may be gone already
                pass
        # The driver leads its own group, which holds every browser process it started.
        for sig, grace in ((signal.SIGTERM, 10), (signal.SIGKILL, 5)):
            try:
                os.killpg(self.driver.pid, sig)
            except ProcessLookupError:
                break
            try:
                self.driver.wait(grace)
                break
            except subprocess.TimeoutExpired:
                pass
        if self.log is not subprocess.DEVNULL:
            self.log.close()
        if self.owned_profile:
            shutil.rmtree(self.profile, ignore_errors=True)
