"""The processes around the program: a private X server, the window manager
and a private D-Bus session. Every process is started in a process group of
its own and every wait has a deadline, so whatever happens nothing is left
running."""

import os
import select
import signal
import subprocess
import sys
import time
from pathlib import Path


class Deadline:
    def __init__(self, seconds):
        self.end = time.monotonic() + seconds

    def left(self, at_most=None):
        left = max(0.0, self.end - time.monotonic())
        return left if at_most is None else min(left, at_most)

    def passed(self):
        return time.monotonic() >= self.end


def group_alive(pgid):
    """Whether any process of the group still runs; zombies left to init count as gone."""
    for stat in Path("/proc").glob("[0-9]*/stat"):
        try:
            fields = stat.read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == pgid and fields[0] not in ("Z", "X"):
            return True
    return False


def end_group(pgid, name, log):
    """SIGTERM to the whole group, SIGKILL to what is left after two seconds."""
    for sig, grace in ((signal.SIGTERM, 2.0), (signal.SIGKILL, 2.0)):
        if not group_alive(pgid):
            return
        try:
            os.killpg(pgid, sig)
        except ProcessLookupError:
            return
        until = Deadline(grace)
        while group_alive(pgid) and not until.passed():
            time.sleep(0.02)
    if group_alive(pgid):
        log(f"warning: processes of {name} (group {pgid}) survived SIGKILL")


def start_group(args, **kwargs):
    """Starts a process as the leader of a new session and process group."""
    return subprocess.Popen(args, start_new_session=True, **kwargs)


def start_xvfb(deadline, log_file, size="1024x768"):
    """Starts Xvfb on a display number it picks itself; returns (process, ':N')."""
    read_end, write_end = os.pipe()
    try:
        xvfb = start_group(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24",
                            "-nolisten", "tcp", "-noreset"],
                           pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                           stdout=log_file, stderr=subprocess.STDOUT)
        os.close(write_end)
        write_end = -1
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], deadline.left(20))
            chunk = os.read(read_end, 64) if ready else b""
            if not chunk:
                xvfb.kill()
                xvfb.wait(5)
                raise RuntimeError("Xvfb did not report a display number")
            number += chunk
        return xvfb, ":" + number.decode().strip()
    finally:
        os.close(read_end)
        if write_end >= 0:
            os.close(write_end)


def start_openbox(deadline, work_dir, log_file):
    """Starts openbox and waits until it has taken over the screen. It stays
    in the caller's process group, so ending that group ends it too."""
    ready = Path(work_dir, "openbox-ready")
    wm = subprocess.Popen(["openbox", "--sm-disable", "--startup", f"touch {ready}"],
                     stdin=subprocess.DEVNULL, stdout=log_file, stderr=subprocess.STDOUT)
    until = Deadline(deadline.left(20))
    while not ready.exists():
        if wm.poll() is not None or until.passed():
            raise RuntimeError("openbox did not start")
        time.sleep(0.02)
    return wm


def exit_on_sigterm():
    """CTest's timeout or a kill ends the run through its `finally` blocks, so
    everything it started is still cleaned up."""
    def stop(*_):
        print(f"FAILED: stopped by SIGTERM (pid {os.getpid()})", flush=True)
        sys.exit(1)

    signal.signal(signal.SIGTERM, stop)
