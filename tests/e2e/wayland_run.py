#!/usr/bin/python3
"""Runs the real Веданор natively under Wayland: a headless weston, the
program with QT_QPA_PLATFORM=wayland and no X display to fall back on, read
and driven through AT-SPI (there is no xdotool for Wayland).

    QT_QPA_PLATFORM=wayland /usr/bin/python3 wayland_run.py PROGRAM ICON_XPM OUTPUT_DIR

It checks that the main window appears and paints (the banner's two copies
of icon 100, found pixel for pixel in weston's screenshot), that Qt's own
words are Russian in the running program, that a command runs (About, then
its Ok), and that Выход, Да ends the program with 0. Exits 77, which CTest
reads as skipped, where weston is not installed. OUTPUT_DIR receives the
screenshots and the logs of weston and the program.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import session  # beside this file

SKIPPED = 77
SECONDS = 90
MAIN_CAPTION = " Веданор for Windows"
ABOUT_CAPTION = "  О программе"


class Failure(Exception):
    pass


def wait(what, check, seconds, program=None):
    until = time.monotonic() + seconds
    while True:
        if program is not None and program.poll() is not None:
            raise Failure(f"the program ended (code {program.returncode}) while waiting for {what}")
        result = check()
        if result:
            return result
        if time.monotonic() > until:
            raise Failure(f"no {what} within {seconds} s")
        time.sleep(0.05)


def end_group(process):
    """SIGTERM, then SIGKILL, to the process group the process leads."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(3)
            return
        except subprocess.TimeoutExpired:
            pass


def raw_rgb(path):
    """(width, height, bytes) of an image, through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", str(path)], capture_output=True, text=True,
                          check=True, timeout=20).stdout.split()
    data = subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], capture_output=True, check=True,
                          timeout=20).stdout
    return int(size[0]), int(size[1]), data


def places(image, pattern):
    """Where the pattern (an icon) lies in the image, pixel for pixel."""
    width, height, data = image
    pw, ph, pdata = pattern
    stride, prow = width * 3, pw * 3
    found = []
    start = 0
    while True:
        at = data.find(pdata[:prow], start)
        if at < 0:
            return found
        start = at + 1
        y, x = divmod(at, stride)
        if x % 3 or x // 3 + pw > width or y + ph > height:
            continue
        if all(data[(y + r) * stride + x:(y + r) * stride + x + prow] == pdata[r * prow:(r + 1) * prow]
               for r in range(ph)):
            found.append((x // 3, y))


def inside(program_path, icon_path, out_dir):
    import pyatspi

    log_lines = []

    def log(line):
        log_lines.append(line)
        print(line, flush=True)

    def windows(app):
        app.clear_cache()
        return [w for w in app if w is not None and w.getState().contains(pyatspi.STATE_SHOWING)]

    def find(node, role, name):
        for child in node:
            if child is None:
                continue
            if child.getRoleName() == role and child.name == name:
                return child
            hit = find(child, role, name)
            if hit is not None:
                return hit
        return None

    def press_later(role, name, window_caption):
        """The action of a control, from a process of its own: an action that
        opens a modal box answers only once the box is closed."""
        script = ("import sys, pyatspi\n"
                  "def find(node, role, name):\n"
                  "    for child in node:\n"
                  "        if child is None: continue\n"
                  "        if child.getRoleName() == role and child.name == name: return child\n"
                  "        hit = find(child, role, name)\n"
                  "        if hit is not None: return hit\n"
                  "for app in pyatspi.Registry.getDesktop(0):\n"
                  "    if app is not None and app.get_process_id() == int(sys.argv[1]):\n"
                  "        for window in app:\n"
                  "            if window is not None and window.name == sys.argv[4]:\n"
                  "                find(window, sys.argv[2], sys.argv[3]).queryAction().doAction(0)\n"
                  "                sys.exit(0)\n"
                  "sys.exit(1)\n")
        return subprocess.Popen([sys.executable, "-c", script, str(program.pid), role, name, window_caption])

    def screenshot(name):
        before = set(out_dir.glob("wayland-screenshot-*.png"))
        subprocess.run(["weston-screenshooter"], cwd=out_dir, check=True, timeout=20)
        new = sorted(set(out_dir.glob("wayland-screenshot-*.png")) - before)
        if not new:
            raise Failure("weston-screenshooter wrote no picture")
        path = out_dir / f"wayland-{name}.png"
        new[-1].rename(path)
        return path

    icon = raw_rgb(icon_path)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8")
    # Under the sanitizers: Mesa's EGL driver, which Qt's Wayland plugin loads,
    # leaks through frames the fast unwinder cannot follow; whole stacks let
    # tests/lsan.supp name it.
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
    helpers = []
    with open(out_dir / "wayland-program.log", "wb") as program_log:
        program = subprocess.Popen([program_path], env=env, stdin=subprocess.DEVNULL, stdout=program_log,
                                   stderr=subprocess.STDOUT)
        try:
            app = wait("program on the accessibility bus", lambda: next(
                (a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.get_process_id() == program.pid),
                None), 20, program)
            main = wait(f"window {MAIN_CAPTION!r}",
                        lambda: next((w for w in windows(app) if w.name == MAIN_CAPTION), None), 20, program)
            log(f"window {main.name!r} is showing, {main.getRoleName()}")

            # Painted on the compositor's screen: the banner draws icon 100 twice.
            def painted():
                shot = screenshot("main-window")
                found = places(raw_rgb(shot), icon)
                return found if len(found) >= 2 else None
            found = wait("banner with its two icons in weston's screenshot", painted, 15, program)
            log(f"icon 100 painted at {found}")

            # Qt's own words, as the accessibility bus hands them out, are Russian.
            about = find(main, "menu item", "О программе")
            if about is None:
                raise Failure("no menu item О программе")
            action = about.queryAction()
            # Qt 6.4 hands out no localized action name, but the action's
            # description is Qt's own text: "Triggers the action" in English.
            names = (action.getName(0), action.getDescription(0))
            log(f"menu item О программе: action {names[0]!r}, described as {names[1]!r}")
            if names != ("Press", "Выполнить действие"):
                raise Failure(f"Qt's own description of the action is {names[1]!r}, not Russian "
                              "'Выполнить действие'")

            # A command: About, and its Ok.
            helpers.append(press_later("menu item", "О программе", MAIN_CAPTION))
            box = wait(f"dialog {ABOUT_CAPTION!r}",
                       lambda: next((w for w in windows(app) if w.name == ABOUT_CAPTION), None), 15, program)
            if find(box, "label", "Веданор for Windows.") is None:
                raise Failure("the About dialog lacks its first line")
            log(f"{box.getRoleName()} {box.name!r} is showing")
            screenshot("about")
            helpers.append(press_later("push button", "Ok", ABOUT_CAPTION))
            wait("About to close", lambda: all(w.name != ABOUT_CAPTION for w in windows(app)), 15, program)
            log("About closed with Ok")

            # Выход, Да: the program ends with 0.
            helpers.append(press_later("menu item", "Выход", MAIN_CAPTION))
            question = wait("the close question", lambda: next(
                (w for w in windows(app) if w.name == " Выход"), None), 15, program)
            log(f"{question.getRoleName()} {question.name!r} is showing")
            helpers.append(press_later("push button", "Да", " Выход"))
            code = program.wait(10)
            if code != 0:
                raise Failure(f"the program ended with {code}, not 0")
            log("Выход, Да: the program ended with 0")
            log("PASSED")
            return 0
        except Failure as error:
            log(f"FAILED: {error}")
            if program.poll() is None:
                try:
                    log(f"screenshot: {screenshot('failure').name}")
                except Exception as shot_error:  # noqa: BLE001 - the failure matters more
                    log(f"(no screenshot: {shot_error})")
            return 1
        finally:
            for process in [program] + helpers:
                if process.poll() is None:
                    process.kill()
                    process.wait(5)
            (out_dir / "wayland.log").write_text("\n".join(log_lines) + "\n")


def outside(program_path, icon_path, out_dir):
    if shutil.which("weston") is None or shutil.which("weston-screenshooter") is None:
        print("weston is not installed (package weston): skipped")
        return SKIPPED
    out_dir.mkdir(parents=True, exist_ok=True)
    for old in out_dir.glob("wayland*"):
        old.unlink()
    work = tempfile.mkdtemp(prefix="vedanor-wayland-")
    runtime = Path(work, "runtime")
    runtime.mkdir(mode=0o700)
    socket = f"vedanor-test-{os.getpid()}"
    # No X display to fall back on: the program runs on Wayland or not at all.
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                        "SESSION_MANAGER", "WAYLAND_DISPLAY")}
    env.setdefault("QT_QPA_PLATFORM", "wayland")
    env.update(HOME=work, XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=f"{work}/config",
               XDG_CACHE_HOME=f"{work}/cache")
    weston = inner = None
    code = 1
    try:
        # --debug allows weston-screenshooter; pixman renders, so there is a picture to take.
        weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--no-config",
             f"--socket={socket}", "--width=1024", "--height=768", "--idle-time=0",
             f"--log={out_dir / 'wayland-weston.log'}"],
            env=env, start_new_session=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        wait("weston's socket", lambda: (runtime / socket).exists(), 20, weston)
        env["WAYLAND_DISPLAY"] = socket
        print(f"weston (headless) on {socket}; screenshots and logs in {out_dir}", flush=True)
        with open(out_dir / "wayland-dbus.log", "wb") as dbus_log:
            inner = subprocess.Popen(
                ["dbus-run-session", "--", sys.executable, str(Path(__file__).resolve()), "--inside",
                 program_path, icon_path, str(out_dir)],
                env=env, start_new_session=True, stdin=subprocess.DEVNULL, stderr=dbus_log)
            try:
                code = inner.wait(SECONDS)
            except subprocess.TimeoutExpired:
                print(f"FAILED: no result within {SECONDS} s", flush=True)
    except Failure as error:
        print(f"FAILED: {error}", flush=True)
    finally:
        for process in (inner, weston):
            if process is not None:
                end_group(process)
        shutil.rmtree(work, ignore_errors=True)
    return code


def main(argv):
    session.own_space()
    session.exit_on_sigterm()
    if len(argv) == 5 and argv[1] == "--inside":
        return inside(argv[2], argv[3], Path(argv[4]))
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    return outside(argv[1], argv[2], Path(argv[3]).resolve())


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    sys.exit(main(sys.argv))
