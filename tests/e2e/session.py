"""The processes around the program: a private X server, the window manager
and a private D-Bus session. Every process is started in a process group of
its own and every wait has a deadline, and the whole run goes on in a
process space of its own (own_space), so whatever happens nothing is left
running and nothing of the user's is seen or ended.

The one launcher of a display for the tests, the benchmarks and the package
check; from a shell:

  python3 tests/e2e/session.py [--screen WxH] [--wm openbox] [--auth FILE]
                               [--pin CPUS] [--rt] -- COMMAND [ARGUMENT...]

runs COMMAND with DISPLAY (and XAUTHORITY with --auth) set to a private Xvfb,
under openbox if asked, and ends them after it; the exit code is COMMAND's.
--pin and --rt run the server and the window manager on those CPUs
(taskset) and at a real-time priority (chrt), as a benchmark wants them."""

import argparse
import os
import secrets
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path


class Deadline:
    def __init__(self, seconds):
        self.seconds = seconds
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


def stop(process):
    """Ends a process the run started, if it still runs: SIGTERM, and SIGKILL after five seconds."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(5)


def start_group(args, **kwargs):
    """Starts a process as the leader of a new session and process group."""
    return subprocess.Popen(args, start_new_session=True, **kwargs)


def start_xvfb(deadline, log_file, size="1024x768", wrap=(), auth=None):
    """Starts Xvfb on a display number it picks itself; returns (process, ':N').
    wrap goes before the command (taskset, chrt); auth is a cookie file."""
    read_end, write_end = os.pipe()
    try:
        xvfb = start_group([*wrap, "Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24",
                            "-nolisten", "tcp", "-noreset", *(["-auth", str(auth)] if auth else [])],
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


def start_openbox(deadline, work_dir, log_file, wrap=(), env=None):
    """Starts openbox and waits until it has taken over the screen. It stays
    in the caller's process group, so ending that group ends it too."""
    ready = Path(work_dir, "openbox-ready")
    wm = subprocess.Popen([*wrap, "openbox", "--sm-disable", "--startup", f"touch {ready}"], env=env,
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


SPACE = "VEDANOR_OWN_SPACE"  # the process space a run made for itself, as /proc/self/ns/pid names it
SKIPPED = 77  # CTest's SKIP_RETURN_CODE for the runs that cannot go on without a space of their own


def own_space(required=False):
    """Runs this script again as the first process of a process space of its
    own (a PID namespace with its own /proc; as an ordinary user inside a user
    namespace of its own): what the run starts ends with it even when it is
    killed, its daemons too, and it sees no process of the user's, so that a
    screen reader's --replace cannot end the user's own. Where no such space
    can be made the run goes on as it is, or, when required, says so and
    exits SKIPPED. Returns only inside the space (or without one)."""
    here = os.readlink("/proc/self/ns/pid")
    if os.getpid() == 1:  # just made: the space's first process is this script
        os.environ[SPACE] = here
    if os.environ.get(SPACE) == here:
        return
    unshare = shutil.which("unshare")
    # The first process gets SIGTERM when unshare dies, so the run's own cleanup
    # still runs; when it ends, the kernel ends everything else in the space.
    flags = ["--pid", "--fork", "--mount-proc", "--kill-child=SIGTERM"]
    if os.geteuid() != 0:
        flags = ["--user", "--map-current-user", *flags]
    if unshare and subprocess.run([unshare, *flags, "true"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0:
        sys.stdout.flush()
        sys.stderr.flush()
        os.execv(unshare, [unshare, *flags, "--", sys.executable, *sys.argv])
    reason = f"no process space of its own can be made here (unshare {' '.join(flags)} was refused)"
    if required:
        print(f"{reason}: skipped, so as to leave the user's processes alone", flush=True)
        sys.exit(SKIPPED)
    print(f"note: {reason}; the run goes on among the user's processes", file=sys.stderr, flush=True)


def run_script(argv, doc, inside, outside, alone=False):
    """The entry of a run that goes on in a session of its own: `SCRIPT PROGRAM
    OUT_DIR` calls outside, which starts the script again in the session as
    `SCRIPT --inside PROGRAM OUT_DIR SECONDS`. alone: the run must have a
    process space of its own, or it is skipped."""
    own_space(required=alone)
    exit_on_sigterm()
    if len(argv) == 5 and argv[1] == "--inside":
        return inside(argv[2], Path(argv[3]), float(argv[4]))
    if len(argv) != 3:
        print(doc, file=sys.stderr)
        return 2
    return outside(argv[1], Path(argv[2]).resolve())


# What a run must not inherit from the desktop it is started from.
DESKTOP_VARIABLES = ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "XAUTHORITY",
                     "QT_QPA_PLATFORM", "SESSION_MANAGER")


def private_env(work, drop=()):
    """The caller's environment without its desktop's, and with a home and runtime folder of the run's
    own: the AT-SPI bus socket and any settings land there."""
    env = {k: v for k, v in os.environ.items() if k not in DESKTOP_VARIABLES + tuple(drop)}
    env.update(HOME=work, XDG_RUNTIME_DIR=work, XDG_CONFIG_HOME=f"{work}/config", XDG_CACHE_HOME=f"{work}/cache",
               XDG_DATA_HOME=f"{work}/data")
    return env


def run_in_session(deadline, out_dir, env, inside, size="1024x768", name="", append_logs=False, announce=False):
    """Starts Xvfb at size with the Russian layout, and the command inside in a private D-Bus session on
    it; returns its exit code and ends everything it started. The layout holds every key the runs press,
    so xdotool never remaps a keycode for a letter, which loses one now and then."""
    xvfb = inner = None
    code = 1
    failed = f"FAILED {name}:" if name else "FAILED:"
    mode = "ab" if append_logs else "wb"
    with open(out_dir / "xvfb.log", mode) as xvfb_log, open(out_dir / "dbus.log", mode) as dbus_log:
        try:
            xvfb, display = start_xvfb(deadline, xvfb_log, size)
            env["DISPLAY"] = display
            if announce:
                print(f"Xvfb on {display}; screenshots and logs in {out_dir}", flush=True)
            subprocess.run(["setxkbmap", "-layout", "ru"], env=env, check=True, timeout=deadline.left(20))
            inner = start_group(["dbus-run-session", "--", *inside], env=env, stdin=subprocess.DEVNULL,
                                stderr=dbus_log)
            try:
                code = inner.wait(deadline.left())
            except subprocess.TimeoutExpired:
                print(f"{failed} no result within {deadline.seconds} s", flush=True)
        except (RuntimeError, OSError, subprocess.SubprocessError) as error:
            print(f"{failed} {error}", flush=True)
        finally:
            # The session's group holds everything started inside it, the AT-SPI daemons too.
            if inner is not None:
                end_group(inner.pid, "the D-Bus session", print)
            if xvfb is not None:
                end_group(xvfb.pid, "Xvfb", print)
                xvfb.poll()  # reaped, if gone
    return code


def add_cookie(auth, display, cookie):
    subprocess.run(["xauth", "-q", "-f", str(auth), "add", display, "MIT-MAGIC-COOKIE-1", cookie], check=True)


def run_on_display(argv):
    parser = argparse.ArgumentParser(prog="session.py", description="Runs a command on a private X server.")
    parser.add_argument("--screen", default="1024x768", help="the screen's size, WxH")
    parser.add_argument("--wm", choices=("openbox", "none"), default="none")
    parser.add_argument("--auth", help="a cookie file to make, which the server and COMMAND use")
    parser.add_argument("--pin", help="CPUs for the server and the window manager (taskset -c)")
    parser.add_argument("--rt", action="store_true", help="a real-time priority for them (chrt -f 1)")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no COMMAND")
    wrap = (["taskset", "-c", args.pin] if args.pin else []) + (["chrt", "-f", "1"] if args.rt else [])
    deadline = Deadline(30)
    own_space()
    exit_on_sigterm()
    with tempfile.TemporaryDirectory() as work:
        cookie = secrets.token_hex(16)
        if args.auth:
            # The server reads every cookie of its file; the display's own is added once it is known.
            Path(args.auth).write_bytes(b"")
            add_cookie(args.auth, ":0", cookie)
        with open(Path(work, "xvfb.log"), "wb") as xvfb_log:
            xvfb, display = start_xvfb(deadline, xvfb_log, args.screen, wrap, args.auth)
            wm = None
            try:
                env = dict(os.environ, DISPLAY=display)
                if args.auth:
                    add_cookie(args.auth, display, cookie)
                    env["XAUTHORITY"] = str(Path(args.auth).resolve())
                if args.wm == "openbox":
                    with open(Path(work, "openbox.log"), "wb") as wm_log:
                        try:
                            wm = start_openbox(deadline, work, wm_log, wrap, env)
                        except RuntimeError:
                            print(Path(work, "openbox.log").read_text(errors="replace"), file=sys.stderr)
                            raise
                return subprocess.run(command, env=env).returncode
            except RuntimeError as error:
                print(f"session.py: {error}", file=sys.stderr)
                return 1
            finally:
                if wm is not None:
                    wm.terminate()
                    wm.wait(5)
                end_group(xvfb.pid, "Xvfb", lambda line: print(line, file=sys.stderr))


if __name__ == "__main__":
    sys.exit(run_on_display(sys.argv[1:]))
