#!/usr/bin/python3
"""Checks the Windows edition's zip (vedanor.exe, LICENSE.txt and README.txt
for Notepad), then installs its MSI under Wine, checks what it put where,
starts the program from its Start-menu shortcut's target and closes it
through the close question, then uninstalls it and checks that nothing is
left: no file, no shortcut, no entry in the list of installed programs.

    packages_test.py PREFIX ZIP MSI EXE DRIVER OUTPUT_DIR
"""

import re
import subprocess
import zipfile
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.dont_write_bytecode = True

import wine  # noqa: E402
import session  # noqa: E402
import win32_e2e  # noqa: E402
from vedanor_e2e import MAIN_CAPTION, check  # noqa: E402
from screen import Failure  # noqa: E402

UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
INSTALLED_EXE = r"C:\Program Files\Vedanor\vedanor.exe"


def files(root):
    """Every file of the prefix's drive C except the system's own scratch places."""
    skip = re.compile(r"^(windows/(temp|logs|installer|inf)|users/[^/]+/(temp|appdata/local/temp))(/|$)", re.I)
    return {p.relative_to(root).as_posix() for p in root.rglob("*")
            if p.is_file() and not skip.match(p.relative_to(root).as_posix())}


def registry(desktop, key, deadline):
    out = desktop.prefix / "vedanor-export.reg"
    out.unlink(missing_ok=True)
    subprocess.run([wine.WINE, "reg", "export", key, str(out)], env=desktop.env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=deadline.left(60))
    if not out.exists():
        return ""
    data = out.read_bytes()
    out.unlink()
    return data.decode("utf-16") if data[:2] == b"\xff\xfe" else data.decode("utf-8", "replace")


def msiexec(desktop, args, deadline):
    return subprocess.run([wine.WINE, "msiexec"] + args + ["/qn"], env=desktop.env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=deadline.left(120)).returncode


def shortcut_target(link):
    """The path a shell link points at, as its LinkInfo or string data holds it."""
    data = link.read_bytes()
    for text in (data.decode("latin-1"), data.decode("utf-16-le", "replace")):
        found = re.search(r"[A-Za-z]:\\[^\x00]*?vedanor\.exe", text, re.I)
        if found:
            return found.group(0)
    return None


def main(argv):
    if len(argv) != 7:
        print(__doc__, file=sys.stderr)
        return 2
    session.own_space()
    session.exit_on_sigterm()
    deadline = session.Deadline(170)
    prefix, archive, msi, exe, driver_path, out = (Path(a) for a in argv[1:7])
    out.mkdir(parents=True, exist_ok=True)
    log = win32_e2e.Transcript(out / "packages.log")
    try:
        with zipfile.ZipFile(archive) as zip_file:
            names = sorted(zip_file.namelist())
            check("the zip's files", [n.split("/", 1)[1] for n in names], ["LICENSE.txt", "README.txt", "vedanor.exe"])
            check("one folder in the zip", len({n.split("/", 1)[0] for n in names}), 1)
            check("the zip's vedanor.exe is the built one", zip_file.read(names[2]) == exe.read_bytes(), True)
            for name in names[:2]:
                text = zip_file.read(name)
                check(f"{name}: UTF-8 with a byte-order mark", text[:3], b"\xef\xbb\xbf")
                check(f"{name}: every line ends in CR LF", text.count(b"\n"), text.count(b"\r\n"))
            readme = zip_file.read(names[1]).decode("utf-8-sig")
            check("the readme in Russian and English", ("Веданор для Windows" in readme, "Vedanor for Windows" in readme),
                  (True, True))
        with wine.Wine(prefix, out, deadline) as desktop:
            drive = prefix / "drive_c"
            # Whatever an earlier, broken run left behind goes first.
            msiexec(desktop, ["/x", str(msi)], deadline)
            before = files(drive)
            check("msiexec /i exit code", msiexec(desktop, ["/i", str(msi)], deadline), 0)
            added = sorted(files(drive) - before)
            log(f"installed: {added}")
            folder = drive / "Program Files" / "Vedanor"
            check("files in Program Files\\Vedanor", sorted(p.name for p in folder.iterdir()),
                  ["LICENSE.txt", "README.txt", "vedanor.exe"])
            check("the installed vedanor.exe is the built one", (folder / "vedanor.exe").read_bytes() == exe.read_bytes(), True)
            links = [drive / f for f in added if f.lower().endswith("/start menu/programs/веданор.lnk")]
            check("the Start-menu shortcut «Веданор»", len(links), 1)
            target = shortcut_target(links[0])
            check("the shortcut's target", (target or "").lower(), INSTALLED_EXE.lower())
            entries = registry(desktop, UNINSTALL, deadline)
            check("an entry «Веданор» among the installed programs", '"DisplayName"="Веданор"' in entries, True)
            check("its version", '"DisplayVersion"="1.0.0"' in entries, True)
            check("its publisher", '"Publisher"="Команда «Веданор»"' in entries, True)

            # The shortcut's target started, and closed through the question.
            with open(out / "installed-vedanor.log", "wb") as program_log, open(out / "msi-driver.log", "wb") as dlog:
                program = desktop.start([target], program_log)
                driver = session.start_group([wine.WINE, str(driver_path)], env=desktop.env, stdin=subprocess.PIPE,
                                             stdout=subprocess.PIPE, stderr=dlog)
                try:
                    screen = win32_e2e.Desktop(desktop, driver, out, deadline, log)
                    person = win32_e2e.Person(screen, log)
                    main_window = person.back_to_main("installed-started")
                    check("the installed program's caption", main_window.caption, MAIN_CAPTION)
                    person.post_command(main_window, win32_e2e.CM_EXIT)
                    box = win32_e2e.question(person, "the installed program's exit question", "installed-exit")
                    screen.ask(f"click {box.control('button', 0)['hwnd']}")
                    check("the installed program's exit code", program.wait(deadline.left(20)), 0)
                finally:
                    driver.stdin.close()
                    for process in (program, driver):
                        if process.poll() is None:
                            session.end_group(process.pid, "a Wine process", log)

            check("msiexec /x exit code", msiexec(desktop, ["/x", str(msi)], deadline), 0)
            subprocess.run([wine.WINESERVER, "-w"], env=desktop.env, timeout=deadline.left(30))
            left = sorted(files(drive) - before)
            check("files left after uninstalling", left, [])
            check("Program Files\\Vedanor after uninstalling", folder.exists(), False)
            check("the entry among the installed programs after uninstalling",
                  "Веданор" in registry(desktop, UNINSTALL, deadline), False)
            check("anything of the program's in the user's registry",
                  registry(desktop, r"HKCU\Software\Vedanor", deadline), "")
        log("PASSED")
        return 0
    except Exception as error:  # a failed check, or anything else that stopped the run
        import traceback
        log(f"FAILED: {error if isinstance(error, Failure) else traceback.format_exc()}")
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
