#!/usr/bin/python3
"""Checks the Windows edition's zip (vedanor.exe, LICENSE.txt and README.txt
for Notepad) and its MSI as Windows Installer reads it, and that a second
build of the same inputs gives the same bytes. Then, under Wine in a fresh
prefix: installs the MSI, checks what it put where, starts the program from
its Start-menu shortcut's target and closes it through the close question;
installs the second build over it and a 1.0.1 made here (the exe's version
raised on a copy), which replace it in place; has the 1.0.0 refused with its
Russian message; uninstalls and checks that nothing is left: no file, no
shortcut, no entry in the list of installed programs.

    packages_test.py PREFIX ZIP MSI EXE DRIVER MSI_PROBE OUTPUT_DIR SOURCE_DIR INSTALLER_ICO MSI_FINISH
"""

import email.utils
import re
import shutil
import struct
import subprocess
import zipfile
import sys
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
AUTHOR = "Команда «Веданор»"
REFUSAL = "Уже установлена более новая версия «Веданора»"
MSI_LIMIT = 300 * 1024
PID_CODEPAGE, PID_AUTHOR, PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM = 1, 4, 9, 12, 13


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


def raised_version(exe, version):
    """A copy of vedanor.exe whose version block says VERSION (x.y.z)."""
    data = bytearray(exe.read_bytes())
    major, minor, patch = (int(n) for n in version.split("."))
    fixed = data.find(struct.pack("<I", 0xFEEF04BD))
    if fixed < 0:
        raise Failure("vedanor.exe has no fixed version block")
    # dwFileVersionMS, dwFileVersionLS, dwProductVersionMS, dwProductVersionLS
    struct.pack_into("<IIII", data, fixed + 8, major << 16 | minor, patch << 16, major << 16 | minor, patch << 16)
    old = "1.0.0".encode("utf-16-le")
    return bytes(data.replace(old, version.encode("utf-16-le")))


def make_packages(source, exe, ico, version, out, finish, env, deadline):
    """The zip and the MSI made again from these inputs, as the build makes them."""
    windows = source / "packaging" / "windows"
    subprocess.run(["/usr/bin/python3", str(windows / "make_packages.py"), str(exe), str(ico), str(source / "LICENSE"),
                    str(windows / "README.txt"), str(windows / "vedanor.wxs.in"), version,
                    str(source / "packaging" / "changelog"), str(out), "sh", str(source / "cmake" / "wine_run.sh"),
                    str(finish)], env=env, check=True, stdout=subprocess.DEVNULL, timeout=deadline.left(90))
    return out / f"vedanor-{version}-x64.msi"


def shortcut_target(link):
    """The path a shell link points at, as its LinkInfo or string data holds it."""
    data = link.read_bytes()
    for text in (data.decode("latin-1"), data.decode("utf-16-le", "replace")):
        found = re.search(r"[A-Za-z]:\\[^\x00]*?vedanor\.exe", text, re.I)
        if found:
            return found.group(0)
    return None


def main(argv):
    if len(argv) != 11:
        print(__doc__, file=sys.stderr)
        return 2
    session.own_space()
    session.exit_on_sigterm()
    deadline = session.Deadline(230)
    prefix, archive, msi, exe, driver_path, probe_path, out, source, ico, finish = (Path(a) for a in argv[1:11])
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    # A fresh prefix: nothing of an earlier run's is installed there.
    shutil.rmtree(prefix, ignore_errors=True)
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

            def probe(*args):
                # Windows decodes the summary's strings by its own code page; Wine's msi.dll by the
                # process's, which a Russian locale makes the same 1251.
                env = dict(desktop.env, LC_ALL="ru_RU.UTF-8") if args[0] == "summary" else desktop.env
                result = subprocess.run([wine.WINE, str(probe_path)] + [str(a) for a in args], env=env,
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=deadline.left(120))
                if result.returncode != 0:
                    raise Failure(f"msi_probe {args[0]} failed: {result.stderr.decode('utf-8', 'replace')}")
                return result.stdout.decode("utf-8").splitlines()

            def entries():
                """The list of installed programs: each «Веданор» entry's key, version and folder."""
                text = registry(desktop, UNINSTALL, deadline)
                found = []
                for key in re.split(r"\r?\n(?=\[)", text):
                    if '"DisplayName"="Веданор"' in key:
                        version = re.search(r'"DisplayVersion"="([^"]*)"', key)
                        location = re.search(r'"InstallLocation"="([^"]*)"', key)
                        found.append((version.group(1) if version else None,
                                      location.group(1).replace("\\\\", "\\") if location else None))
                return found

            # The MSI as Windows Installer reads it.
            epoch = int(email.utils.parsedate_to_datetime(
                next(line for line in (source / "packaging" / "changelog").read_text(encoding="utf-8").splitlines()
                     if line.startswith(" -- ")).split(">", 1)[1].strip()).timestamp())
            check("the MSI's size at most 300 KB", msi.stat().st_size <= MSI_LIMIT, True)
            check("the summary's code page", probe("summary", msi, PID_CODEPAGE), ["1251"])
            check("the summary's author, read as Windows reads it", probe("summary", msi, PID_AUTHOR), [AUTHOR])
            check("the summary's dates", probe("summary", msi, PID_CREATE_DTM) + probe("summary", msi, PID_LASTSAVE_DTM),
                  [str(epoch)] * 2)
            check("the files' versions and languages",
                  probe("query", msi, "SELECT `File`, `Version`, `Language` FROM `File` ORDER BY `Sequence`"),
                  ["VedanorExe\t1.0.0.0\t1049", "License\t\t", "Readme\t\t"])
            check("the upgrade rules: every version up to this one replaced, a newer one found",
                  sorted(probe("query", msi, "SELECT `VersionMin`, `VersionMax`, `Attributes`, `ActionProperty` "
                                             "FROM `Upgrade`")),
                  ["\t1.0.0\t513\tWIX_UPGRADE_DETECTED", "1.0.0\t\t2\tWIX_DOWNGRADE_DETECTED"])
            check("the message a newer version gives",
                  [line.startswith(REFUSAL) for line in probe("query", msi, "SELECT `Description` FROM `LaunchCondition` "
                                                                          "WHERE `Condition` = 'NOT WIX_DOWNGRADE_DETECTED'")],
                  [True])
            product_query = "SELECT `Value` FROM `Property` WHERE `Property` = 'ProductCode'"

            # The same inputs again: the same bytes. Then a 1.0.1.
            rebuilt = make_packages(source, exe, ico, "1.0.0", out / "rebuilt", finish, desktop.env, deadline)
            check("a second build of the MSI, byte for byte", rebuilt.read_bytes() == msi.read_bytes(), True)
            check("a second build of the zip, byte for byte",
                  (out / "rebuilt" / archive.name).read_bytes() == archive.read_bytes(), True)
            newer_exe = out / "vedanor-1.0.1.exe"
            newer_exe.write_bytes(raised_version(exe, "1.0.1"))
            newer = make_packages(source, newer_exe, ico, "1.0.1", out / "newer", finish, desktop.env, deadline)
            check("the 1.0.1's exe version", probe("query", newer, "SELECT `Version` FROM `File` WHERE `File` = 'VedanorExe'"),
                  ["1.0.1.0"])
            codes = [probe("query", m, product_query)[0] for m in (msi, newer)]
            check("a product code of each version's own", codes[0] != codes[1], True)
            packages = [probe("summary", m, PID_REVNUMBER)[0] for m in (msi, newer)]
            check("a package code of each content's own", packages[0] != packages[1], True)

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
            check("one entry «Веданор» among the installed programs, its version and folder", entries(),
                  [("1.0.0", "C:\\Program Files\\Vedanor\\")])
            check("its publisher", '"Publisher"="Команда «Веданор»"' in registry(desktop, UNINSTALL, deadline), True)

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

            # The same build again, then the newer version: each in place of the last.
            check("msiexec /i of the second build", msiexec(desktop, ["/i", str(rebuilt)], deadline), 0)
            check("the entries after the second build", entries(), [("1.0.0", "C:\\Program Files\\Vedanor\\")])
            check("msiexec /i of 1.0.1", msiexec(desktop, ["/i", str(newer)], deadline), 0)
            check("the entries after 1.0.1", entries(), [("1.0.1", "C:\\Program Files\\Vedanor\\")])
            check("the installed vedanor.exe is 1.0.1's", (folder / "vedanor.exe").read_bytes() == newer_exe.read_bytes(),
                  True)
            check("files in Program Files\\Vedanor after 1.0.1", sorted(p.name for p in folder.iterdir()),
                  ["LICENSE.txt", "README.txt", "vedanor.exe"])
            refused = probe("install", msi)
            log(f"1.0.0 over 1.0.1: {refused}")
            check("1.0.0 over 1.0.1 refused", refused[-1] != "exit 0", True)
            check("with its Russian message", any(line.startswith("message " + REFUSAL) for line in refused), True)
            check("the entries after the refusal", entries(), [("1.0.1", "C:\\Program Files\\Vedanor\\")])
            check("the installed vedanor.exe after the refusal",
                  (folder / "vedanor.exe").read_bytes() == newer_exe.read_bytes(), True)

            check("msiexec /x exit code", msiexec(desktop, ["/x", str(newer)], deadline), 0)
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
