"""Wine on a private X server for the Windows edition's tests: a prefix in the
build tree with the fonts Wine's own windows need and a virtual desktop that
gives the windows real frames, at a chosen screen size and dpi. Every
process is started in a group of its own and every wait has a deadline."""

import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
sys.dont_write_bytecode = True

import session  # noqa: E402

WINE = shutil.which("wine") or "/usr/bin/wine"
WINESERVER = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
FONTS = Path("/usr/share/wine/fonts")


def wine_env(prefix, display=None):
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
    env.update(WINEPREFIX=str(prefix), WINEDEBUG="-all", WINEARCH="win64", WINEDLLOVERRIDES="mscoree,mshtml=")
    # The program's words must not depend on the user's language: a Western session.
    env.update(LANG="C.UTF-8", LC_ALL="C.UTF-8")
    if display is not None:
        env["DISPLAY"] = display
    else:
        env.pop("DISPLAY", None)
    return env


def registry(prefix, env, text, deadline):
    reg = Path(prefix) / "vedanor-settings.reg"
    reg.write_text("Windows Registry Editor Version 5.00\n\n" + text, encoding="utf-16")
    subprocess.run([WINE, "regedit", "/S", str(reg)], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=deadline.left(60), check=True)


def ensure_prefix(prefix, deadline):
    """Makes the prefix once (about 10 s): Wine's own setup and its fonts."""
    prefix = Path(prefix)
    ready = prefix / ".vedanor-ready"
    if ready.exists():
        return
    env = wine_env(prefix)
    subprocess.run([WINE, "wineboot", "-i"], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=deadline.left(120), check=True)
    subprocess.run([WINESERVER, "-w"], env=env, timeout=deadline.left(60), check=True)
    # Debian's Wine does not open its own font folder: without Tahoma and
    # Marlett the caption buttons show as letters.
    fonts = prefix / "drive_c" / "windows" / "Fonts"
    fonts.mkdir(parents=True, exist_ok=True)
    for font in FONTS.glob("*.ttf"):
        shutil.copy(font, fonts / font.name)
    ready.touch()


class Wine:
    """A private X server and Wine's virtual desktop on it, at a size and dpi."""

    def __init__(self, prefix, out_dir, deadline, size="1024x768", dpi=96):
        self.prefix, self.out_dir, self.deadline = Path(prefix).resolve(), Path(out_dir), deadline
        self.size, self.dpi = size, dpi
        self.xvfb = None

    def __enter__(self):
        ensure_prefix(self.prefix, self.deadline)
        self.xvfb_log = open(self.out_dir / "xvfb.log", "wb")
        self.xvfb, self.display = session.start_xvfb(self.deadline, self.xvfb_log, self.size)
        self.env = wine_env(self.prefix, self.display)
        registry(self.prefix, self.env,
                 "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\n\"Desktop\"=\"Default\"\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\n"
                 f"\"Default\"=\"{self.size}\"\n\n"
                 "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
                 f"\"LogPixels\"=dword:{self.dpi:08x}\n\n"
                 "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts]\n"
                 f"\"LogPixels\"=dword:{self.dpi:08x}\n",
                 self.deadline)
        # The settings take effect in a fresh wineserver.
        subprocess.run([WINESERVER, "-k"], env=self.env, timeout=self.deadline.left(30))
        subprocess.run([WINESERVER, "-w"], env=self.env, timeout=self.deadline.left(30))
        return self

    def start(self, args, log_file, **kwargs):
        return session.start_group([WINE] + [str(a) for a in args], env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=log_file, stderr=subprocess.STDOUT, **kwargs)

    def shot(self, path):
        """The whole X screen, which the virtual desktop fills."""
        subprocess.run(["import", "-display", self.display, "-window", "root", str(path)],
                       timeout=self.deadline.left(20), check=False, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def __exit__(self, *_):
        try:
            subprocess.run([WINESERVER, "-k"], env=self.env, timeout=max(1.0, self.deadline.left(20)))
        except (subprocess.SubprocessError, OSError):
            pass
        if self.xvfb is not None:
            session.end_group(self.xvfb.pid, "Xvfb", print)
            self.xvfb.poll()
        self.xvfb_log.close()
