#!/usr/bin/python3
"""Makes the Windows edition's zip and MSI from a built vedanor.exe.

    make_packages.py EXE ICO LICENSE README WXS_IN VERSION CHANGELOG OUT_DIR FINISH_COMMAND...

The zip holds vedanor.exe, LICENSE.txt and README.txt (CR LF, UTF-8 with a
byte-order mark, which Notepad reads on every Windows). The MSI is built by
wixl (msitools) from the WiX file; FINISH_COMMAND (the build's
msi_finish.exe under Wine) then writes what wixl leaves out: the Russian
texts, the exe's version in the File table, the upgrade of the same version,
the summary in its code page.

The same inputs give the same bytes: every date is SOURCE_DATE_EPOCH, else
the changelog's first entry; the product code is a name-based UUID of the
upgrade code and the version, the package code one of the package's content.

Given a certificate, the exe and then the MSI are signed with osslsigncode:
VEDANOR_SIGN_PKCS12 names a PKCS#12 file, VEDANOR_SIGN_PASSWORD_FILE the
file holding its password, VEDANOR_SIGN_TIMESTAMP_URL (optional) an RFC 3161
timestamp server.
"""

import email.utils
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import time
import uuid
import xml.etree.ElementTree as ElementTree
import zipfile
from pathlib import Path

WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
# Summary property ids (msidefs.h).
PID_CODEPAGE, PID_TITLE, PID_SUBJECT, PID_AUTHOR, PID_KEYWORDS, PID_COMMENTS, PID_TEMPLATE, PID_REVNUMBER = \
    1, 2, 3, 4, 5, 6, 7, 9
PID_CREATE_DTM, PID_LASTSAVE_DTM = 12, 13
# Upgrade table attributes: migrate the features, and take an installed
# product of this very version too.
UPGRADE_ATTRIBUTES = 1 | 0x200
CODEPAGE = "1251"


def windows_text(path):
    text = Path(path).read_text(encoding="utf-8").replace("\r\n", "\n").replace("\n", "\r\n")
    return "\ufeff".encode("utf-8") + text.encode("utf-8")


def source_date_epoch(changelog):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    for line in Path(changelog).read_text(encoding="utf-8").splitlines():
        if line.startswith(" -- "):
            return int(email.utils.parsedate_to_datetime(line.split(">", 1)[1].strip()).timestamp())
    raise SystemExit(f"{changelog}: no date in its first entry")


def sign(path, log):
    """Signs PATH in place when a certificate is given; says so otherwise."""
    pkcs12 = os.environ.get("VEDANOR_SIGN_PKCS12")
    if not pkcs12:
        log(f"{path.name}: not signed (no VEDANOR_SIGN_PKCS12)")
        return
    command = ["osslsigncode", "sign", "-pkcs12", pkcs12, "-h", "sha256", "-n", "Веданор",
               "-i", "https://vedanor.ru/", "-in", str(path), "-out", str(path) + ".signed"]
    if os.environ.get("VEDANOR_SIGN_PASSWORD_FILE"):
        command[4:4] = ["-readpass", os.environ["VEDANOR_SIGN_PASSWORD_FILE"]]
    if os.environ.get("VEDANOR_SIGN_TIMESTAMP_URL"):
        command[4:4] = ["-ts", os.environ["VEDANOR_SIGN_TIMESTAMP_URL"]]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    os.replace(str(path) + ".signed", path)
    log(f"{path.name}: signed with {Path(pkcs12).name}")


def clear_unused(path):
    """Zeroes the sectors of a compound file that no stream holds: rewriting a
    stream leaves its old copy there (wixl's summary, with the clock's dates
    and a random code), which would make two builds differ."""
    data = bytearray(Path(path).read_bytes())
    free, end = 0xFFFFFFFF, 0xFFFFFFFE
    u32 = lambda offset: struct.unpack_from("<I", data, offset)[0]
    size = 1 << struct.unpack_from("<H", data, 0x1E)[0]
    mini = 1 << struct.unpack_from("<H", data, 0x20)[0]
    sector = lambda n: size + n * size
    fat_sectors = [u32(0x4C + 4 * i) for i in range(109)]
    next_difat = u32(0x44)
    while next_difat not in (free, end):
        fat_sectors += [u32(sector(next_difat) + 4 * i) for i in range(size // 4 - 1)]
        next_difat = u32(sector(next_difat) + size - 4)
    fat = [u32(sector(s) + 4 * i) for s in fat_sectors if s != free for i in range(size // 4)]

    def chain(first):
        while first not in (free, end) and first < len(fat):
            yield first
            first = fat[first]

    total = (len(data) - size) // size
    for n in range(min(total, len(fat))):
        if fat[n] == free:
            data[sector(n):sector(n) + size] = bytes(size)
    mini_fat = [u32(sector(s) + 4 * i) for s in chain(u32(0x3C)) for i in range(size // 4)]
    root = sector(u32(0x30))
    stream = [sector(s) + i for s in chain(u32(root + 0x74)) for i in range(0, size, mini)]
    for n, next_sector in enumerate(mini_fat[:len(stream)]):
        if next_sector == free:
            data[stream[n]:stream[n] + mini] = bytes(mini)
    Path(path).write_bytes(bytes(data))


def russian_texts(wxs):
    """The Cyrillic strings of the WiX file, as the table cells wixl leaves empty."""
    root = ElementTree.fromstring(wxs)
    product = root.find(f"{WIX}Product")
    shortcut = root.find(f".//{WIX}Shortcut")
    downgrade = root.find(f".//{WIX}MajorUpgrade").get("DowngradeErrorMessage")
    return [("Property", "Value", "Property", "ProductName", product.get("Name")),
            ("Property", "Value", "Property", "Manufacturer", product.get("Manufacturer")),
            ("Shortcut", "Name", "Shortcut", shortcut.get("Id"), "VEDANOR|" + shortcut.get("Name")),
            ("Shortcut", "Description", "Shortcut", shortcut.get("Id"), shortcut.get("Description")),
            ("LaunchCondition", "Description", "Condition", "NOT WIX_DOWNGRADE_DETECTED", downgrade)], root


def main(argv):
    if len(argv) < 10:
        print(__doc__, file=sys.stderr)
        return 2
    exe, ico, license_file, readme, wxs_in, version, changelog, out = \
        Path(argv[1]), Path(argv[2]), argv[3], argv[4], Path(argv[5]), argv[6], argv[7], Path(argv[8])
    finish = argv[9:]
    epoch = source_date_epoch(changelog)
    stage = (out / "windows-stage").resolve()
    shutil.rmtree(stage, ignore_errors=True)
    stage.mkdir(parents=True)
    files = {"vedanor.exe": exe.read_bytes(), "LICENSE.txt": windows_text(license_file),
             "README.txt": windows_text(readme)}
    for name, data in files.items():
        (stage / name).write_bytes(data)
    sign(stage / "vedanor.exe", print)
    files["vedanor.exe"] = (stage / "vedanor.exe").read_bytes()
    shutil.copyfile(ico, stage / "vedanor-installer.ico")
    for path in stage.iterdir():
        # The cabinet keeps each file's date.
        os.utime(path, (epoch, epoch))

    archive = out / f"vedanor-{version}-windows-x64.zip"
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as zip_file:
        date = time.gmtime(epoch)[:6]
        for name in sorted(files):
            entry = zipfile.ZipInfo(f"vedanor-{version}/{name}", date_time=date)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 0
            entry.external_attr = 0x20  # the archive bit, as Windows' own zips mark files
            zip_file.writestr(entry, files[name])

    template = wxs_in.read_text(encoding="utf-8").replace("@VEDANOR_VERSION@", version)
    texts, root = russian_texts(template.replace("@VEDANOR_PRODUCT_CODE@", "*"))
    product = root.find(f"{WIX}Product")
    package = product.find(f"{WIX}Package")
    upgrade_code = uuid.UUID(product.get("UpgradeCode"))
    product_code = str(uuid.uuid5(upgrade_code, f"product {version}")).upper()
    wxs = stage / "vedanor.wxs"
    wxs.write_text(template.replace("@VEDANOR_PRODUCT_CODE@", product_code), encoding="utf-8")
    msi = (out / f"vedanor-{version}-x64.msi").resolve()
    msi.unlink(missing_ok=True)
    # wixl finds the files by names relative to where it runs.
    subprocess.run(["wixl", "-a", "x64", "-o", str(msi), wxs.name], check=True, cwd=stage)

    changes = [("codepage", CODEPAGE)]
    changes += [("sql", f"UPDATE `{table}` SET `{column}` = ? WHERE `{key}` = '{row}'", value)
                for table, column, key, row, value in texts]
    # The attributes are part of the row's key: the row is written anew.
    changes += [("sql", "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'"),
                ("sql", "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) "
                        f"VALUES (?, ?, {UPGRADE_ATTRIBUTES}, 'WIX_UPGRADE_DETECTED')",
                 "{" + str(upgrade_code).upper() + "}", version),
                # wixl marks the property's setting as deferred-only; it runs at once.
                ("sql", "UPDATE `CustomAction` SET `Type` = 51 WHERE `Action` = 'SetInstallLocation'"),
                ("version", "VedanorExe", str(stage / "vedanor.exe"))]
    content = hashlib.sha256(wxs.read_bytes())
    for name in sorted(files):
        content.update(name.encode() + b"\0" + files[name])
    # Where the stage is has no part in it.
    content.update(repr([change[:2] if change[0] == "version" else change for change in changes]).encode())
    package_code = str(uuid.uuid5(upgrade_code, f"package {content.hexdigest()}")).upper()
    changes += [("summary", PID_CODEPAGE, CODEPAGE),
                ("summary", PID_TITLE, "Установка «Веданора»"),
                ("summary", PID_SUBJECT, package.get("Description")),
                ("summary", PID_AUTHOR, package.get("Manufacturer")),
                ("summary", PID_KEYWORDS, "Установщик, гадание"),
                ("summary", PID_COMMENTS, package.get("Comments")),
                ("summary", PID_TEMPLATE, "x64;1049"),
                ("summary", PID_REVNUMBER, "{" + package_code + "}"),
                ("summary", PID_CREATE_DTM, epoch),
                ("summary", PID_LASTSAVE_DTM, epoch)]
    changes_file = stage / "msi-changes.txt"
    changes_file.write_text("".join("\t".join(str(f) for f in change) + "\n" for change in changes), encoding="utf-8")
    subprocess.run(finish + [str(msi), str(changes_file)], check=True)
    clear_unused(msi)
    sign(msi, print)
    print(f"{archive}\n{msi}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
