#!/usr/bin/python3
"""What a run leaves behind and what it touches of the user's:

- a run on a private display (session.py) killed as CTest kills a test past
  its time (SIGKILL to the outer process alone) leaves no process of its
  space, not even a daemon that left its parent for init;
- a process named orca outside the run, as a user's screen reader would be,
  is neither seen nor ended by a `pkill -x orca` inside it (what Orca's
  --replace does);
- a browser session that cannot be made leaves no chromedriver and no
  profile folder.

    /usr/bin/python3 own_space_test.py

Exits 77 (skipped) where this machine gives a run no space of its own.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "ui_web"))
sys.dont_write_bytecode = True

import session  # noqa: E402

SESSION = str(HERE / "session.py")
failures = []


def fresh_run(command, **kwargs):
    """session.py as a test starts it: not yet in a space of its own."""
    env = {k: v for k, v in os.environ.items() if k != session.SPACE}
    return subprocess.Popen([sys.executable, SESSION, "--", *command], env=env, **kwargs)


def check(what, ok, detail=""):
    print(f"{'ok  ' if ok else 'FAIL'} {what}{'' if ok else ': ' + detail}", flush=True)
    if not ok:
        failures.append(what)


def in_space(space):
    """The live processes whose PID namespace is space (a zombie left to this run's first process is gone)."""
    found = []
    for ns in Path("/proc").glob("[0-9]*/ns/pid"):
        try:
            state = (ns.parent.parent / "stat").read_text().rsplit(")", 1)[1].split()[0]
            if os.readlink(ns) == space and state not in ("Z", "X"):
                found.append(int(ns.parent.parent.name))
        except OSError:
            pass
    return found


def wait_for(what, predicate, seconds):
    until = time.monotonic() + seconds
    while not predicate():
        if time.monotonic() > until:
            raise RuntimeError(f"no {what} within {seconds} s")
        time.sleep(0.05)


def killed_run_leaves_nothing(work):
    """A daemon and a display inside, the outer process killed: the space empties."""
    report = work / "space"
    script = (f"readlink /proc/self/ns/pid >{report}.part && mv {report}.part {report}; "
              "(setsid sleep 600 </dev/null >/dev/null 2>&1 &); exec sleep 600")
    run = fresh_run(["sh", "-c", script], stdin=subprocess.DEVNULL)
    try:
        wait_for("report from inside the run", report.exists, 40)
        space = report.read_text().strip()
        check("the run has a space of its own", space != os.readlink("/proc/self/ns/pid"), space)
        # The display and the daemon are up: the space holds more than the shell.
        wait_for("the daemon", lambda: len(in_space(space)) >= 4, 20)
        held = len(in_space(space))
        run.send_signal(signal.SIGKILL)
        run.wait(10)
        try:
            wait_for("an empty space", lambda: not in_space(space), 10)
            check(f"nothing left of the {held} processes of a run killed from outside", True)
        except RuntimeError:
            check("nothing left of a run killed from outside", False, f"left: {in_space(space)}")
    finally:
        if run.poll() is None:
            run.kill()
            run.wait(10)


def users_reader_untouched(work):
    """A user's `orca` (a copy of sleep so named) outlives a run that ends every orca it sees."""
    orca = work / "bin" / "orca"
    orca.parent.mkdir()
    shutil.copy(shutil.which("sleep"), orca)
    users = subprocess.Popen([str(orca), "600"])
    try:
        run = fresh_run(["sh", "-c", "pgrep -x orca; pkill -x orca; true"], stdout=subprocess.PIPE, text=True)
        seen, _ = run.communicate(timeout=60)
        check("the run sees no orca of the user's", seen.strip() == "", seen)
        time.sleep(0.2)
        check("the user's orca still runs after the run", users.poll() is None, f"ended with {users.returncode}")
    finally:
        users.kill()
        users.wait(10)


def failed_browser_session_leaves_nothing(work):
    """chromedriver up, the browser refusing to start: the driver and its profile go."""
    if shutil.which("chromedriver") is None:
        check("chromedriver is not installed: the browser case skipped", True)
        return
    import webdriver
    fake = work / "browser"
    fake.mkdir()
    (fake / "chromium").write_text("#!/bin/sh\nexit 1\n")
    (fake / "chromium").chmod(0o755)
    saved = os.environ["PATH"]
    os.environ["PATH"] = f"{fake}:{saved}"
    profile_root = work / "tmp"
    profile_root.mkdir()
    tempfile.tempdir = str(profile_root)
    try:
        webdriver.Session(log_path=work / "chromedriver.log")
        check("a browser that does not start is refused", False, "the session was made")
    except webdriver.WebDriverError:
        check("a browser that does not start is refused", True)
    finally:
        os.environ["PATH"] = saved
        tempfile.tempdir = None
    drivers = [p for p in in_space(os.readlink("/proc/self/ns/pid"))
               if Path(f"/proc/{p}/comm").exists() and Path(f"/proc/{p}/comm").read_text().strip() == "chromedriver"]
    check("no chromedriver left after the refused session", not drivers, f"running: {drivers}")
    check("no profile folder left after it", not any(profile_root.iterdir()), str(list(profile_root.iterdir())))


def main():
    session.own_space(required=True)
    session.exit_on_sigterm()
    with tempfile.TemporaryDirectory(prefix="vedanor-own-space-") as work:
        killed_run_leaves_nothing(Path(work))
        users_reader_untouched(Path(work))
        failed_browser_session_leaves_nothing(Path(work))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
