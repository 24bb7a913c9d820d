"""A Marionette client in the standard library, for Debian's firefox-esr
(which comes without geckodriver): the same Session and Element as
webdriver.py offers for Chromium, so that the web runs drive either browser.

Marionette is Firefox's own remote protocol: JSON over one TCP connection,
each message "LENGTH:JSON", a command [0, id, name, parameters] answered by
[1, id, error, result]. The commands are WebDriver's under a "WebDriver:" name."""

import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

from webdriver import ELEMENT, KEYS, WebDriverError, free_port

# The profile's preferences: a browser that asks nothing, fetches nothing of
# its own and speaks Russian to the page.
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.page": 0,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "browser.tabs.warnOnClose": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.safebrowsing.update.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "media.autoplay.default": 5,
    "intl.accept_languages": "ru",
    # Tab reaches every control, as on the desktop, not only the text fields.
    "accessibility.tabfocus": 7,
}


# The text an element is named by, its runs of white space as one.
NAMED_BY = """
    var e = arguments[0], ids = e.getAttribute('aria-labelledby'), text = e.getAttribute('aria-label');
    if (ids) text = ids.split(/\\s+/).map(function (id) {
      var by = document.getElementById(id);
      return by ? by.textContent : '';
    }).join(' ');
    return text === null ? null : text.replace(/\\s+/g, ' ');
"""


class Element:
    def __init__(self, session, ref):
        self.session = session
        self.ref = ref

    def _get(self, command, **more):
        return self.session.command(command, id=self.ref, **more)

    @property
    def role(self):
        return self._get("WebDriver:GetComputedRole")

    @property
    def name(self):
        name = self._get("WebDriver:GetComputedLabel")
        # Firefox drops a name's outer spaces, which Chromium keeps and the runs' oracles
        # hold (a caption starts with one, as on the desktop): they are put back from the
        # text the element is named by, when that text is the name.
        if name:
            source = self.session.script(NAMED_BY, self)
            if source is not None and source.strip() == name:
                return source
        return name

    @property
    def text(self):
        return self._get("WebDriver:GetElementText")

    def attribute(self, name):
        return self._get("WebDriver:GetElementAttribute", name=name)

    def property(self, name):
        return self._get("WebDriver:GetElementProperty", name=name)

    def css(self, selector):
        return self.session.find_all(selector, self)

    def click(self):
        self._get("WebDriver:ElementClick")

    def rect(self):
        return self._get("WebDriver:GetElementRect")

    def __eq__(self, other):
        return isinstance(other, Element) and self.ref == other.ref

    def __hash__(self):
        return hash(self.ref)


class Session:
    """One headless Firefox with a fresh profile, listening on a free port; close() ends it
    and everything it started, and removes the profile. on_load: a script run in each page
    get() opens, before the caller looks at it."""

    def __init__(self, width=1280, height=800, log_path=None, on_load=None):
        self.port = free_port()
        self.profile = tempfile.mkdtemp(prefix="vedanor-firefox-")
        self.on_load = on_load
        self.sock = None
        self.next_id = 0
        self.capabilities = {}
        prefs = dict(PREFERENCES, **{"marionette.port": self.port})
        with open(os.path.join(self.profile, "user.js"), "w", encoding="utf-8") as f:
            for key, value in prefs.items():
                f.write(f"user_pref({json.dumps(key)}, {json.dumps(value)});\n")
        self.log = open(log_path, "ab") if log_path else subprocess.DEVNULL
        # A home of its own: nothing of the user's Firefox is read or written.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY",
                                                                "DBUS_SESSION_BUS_ADDRESS")}
        env.update(HOME=self.profile, XDG_CONFIG_HOME=f"{self.profile}/config", XDG_CACHE_HOME=f"{self.profile}/cache",
                   MOZ_HEADLESS="1", MOZ_HEADLESS_WIDTH=str(width), MOZ_HEADLESS_HEIGHT=str(height),
                   MOZ_CRASHREPORTER_DISABLE="1")
        binary = shutil.which("firefox-esr") or "/usr/bin/firefox-esr"
        self.browser = subprocess.Popen([binary, "-headless", "-marionette", "-remote-allow-system-access", "-no-remote", "-new-instance",
                                         "-profile", self.profile, "about:blank"],
                                        stdout=self.log, stderr=self.log, stdin=subprocess.DEVNULL, env=env,
                                        start_new_session=True)
        try:
            self._connect()
            self.capabilities = self.command("WebDriver:NewSession",
                                             capabilities={"alwaysMatch": {"browserName": "firefox"}})["capabilities"]
            self.viewport(width, height)
        except BaseException:
            self.close()
            raise

    def _connect(self):
        deadline = time.monotonic() + 60
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", self.port), timeout=5)
                hello = self._receive()
                if hello.get("applicationType") != "gecko":
                    raise WebDriverError(f"not Marionette on port {self.port}: {hello}")
                self.sock.settimeout(90)
                return
            except (ConnectionError, socket.timeout, OSError):
                if self.sock is not None:
                    self.sock.close()
                    self.sock = None
                if time.monotonic() > deadline or self.browser.poll() is not None:
                    raise WebDriverError("Firefox's Marionette did not answer")
                time.sleep(0.1)

    def _receive(self):
        length = b""
        while not length.endswith(b":"):
            byte = self.sock.recv(1)
            if not byte:
                raise ConnectionError("Marionette closed the connection")
            length += byte
        size = int(length[:-1])
        data = b""
        while len(data) < size:
            chunk = self.sock.recv(size - len(data))
            if not chunk:
                raise ConnectionError("Marionette closed the connection")
            data += chunk
        return json.loads(data)

    def command(self, name, /, **parameters):
        self.next_id += 1
        data = json.dumps([0, self.next_id, name, parameters]).encode()
        self.sock.sendall(str(len(data)).encode() + b":" + data)
        while True:
            kind, number, error, result = self._receive()
            if kind == 1 and number == self.next_id:
                break
        if error:
            raise WebDriverError(f"{name}: {error.get('error')}: {error.get('message', '')[:500]}")
        # Marionette wraps what is not an object in {"value": ...}.
        if isinstance(result, dict) and list(result) == ["value"]:
            return result["value"]
        return result

    def get(self, url):
        self.command("WebDriver:Navigate", url=url)
        if self.on_load:
            self.script(self.on_load)

    @staticmethod
    def _arguments(args):
        return [{ELEMENT: a.ref} if isinstance(a, Element) else a for a in args]

    def _unwrap(self, value):
        if isinstance(value, dict) and list(value) == [ELEMENT]:
            return Element(self, value[ELEMENT])
        if isinstance(value, list):
            return [self._unwrap(v) for v in value]
        if isinstance(value, dict):
            return {k: self._unwrap(v) for k, v in value.items()}
        return value

    def script(self, source, *args):
        return self._unwrap(self.command("WebDriver:ExecuteScript", script=source, args=self._arguments(args)))

    def async_script(self, source, *args):
        return self._unwrap(self.command("WebDriver:ExecuteAsyncScript", script=source, args=self._arguments(args)))

    def timeouts(self, **milliseconds):
        self.command("WebDriver:SetTimeouts", **milliseconds)

    def find_all(self, selector, within=None):
        more = {"element": within.ref} if within else {}
        found = self.command("WebDriver:FindElements", using="css selector", value=selector, **more)
        return [Element(self, e[ELEMENT]) for e in found]

    def active(self):
        return Element(self, self.command("WebDriver:GetActiveElement")[ELEMENT])

    def keys(self, *keys):
        """Presses each key in turn; "Alt+в" holds Alt over the letter."""
        actions = []
        for key in keys:
            parts = key.split("+") if len(key) > 1 and "+" in key else [key]
            codes = [KEYS.get(p, p) for p in parts]
            actions += [{"type": "keyDown", "value": c} for c in codes]
            actions += [{"type": "keyUp", "value": c} for c in reversed(codes)]
        self.command("WebDriver:PerformActions", actions=[{"type": "key", "id": "keyboard", "actions": actions}])
        self.command("WebDriver:ReleaseActions")

    def window_size(self, width, height):
        self.command("WebDriver:SetWindowRect", width=width, height=height)

    def viewport(self, width, height):
        """The window sized so that the page gets width x height CSS px, whatever the toolbars take."""
        self.window_size(width, height)
        inner = self.script("return [innerWidth, innerHeight]")
        self.window_size(2 * width - inner[0], 2 * height - inner[1])

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.command("WebDriver:TakeScreenshot", full=False)))

    def close(self):
        if self.sock is not None:
            try:
                self.command("WebDriver:DeleteSession")
                self.command("Marionette:Quit", flags=["eForceQuit"])
            except Exception:  # the browser may be gone already
                pass
            self.sock.close()
            self.sock = None
        # Firefox leads its own group, which holds its content processes.
        for sig, grace in ((signal.SIGTERM, 10), (signal.SIGKILL, 5)):
            try:
                os.killpg(self.browser.pid, sig)
            except ProcessLookupError:
                break
            try:
                self.browser.wait(grace)
                break
            except subprocess.TimeoutExpired:
                pass
        try:  # whatever of its group outlived it
            os.killpg(self.browser.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        if self.log is not subprocess.DEVNULL:
            self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
