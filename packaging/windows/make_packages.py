#!/usr/bin/python3
"""Makes the Windows edition's zip and MSI from a built vedanor.exe.

    make_packages.py EXE LICENSE README WXS_IN VERSION OUT_DIR TEXTS_COMMAND...

The zip holds vedanor.exe, LICENSE.txt and README.txt (CR LF, UTF-8 with a
byte-order mark, which Notepad reads on every Windows); its entries carry
the date of the changelog's first entry, so the same files give the same zip.
The MSI is built by wixl (msitools) from the WiX file; TEXTS_COMMAND (the
build's msi_texts.exe under Wine) then writes the Russian texts of its tables.
"""

import subprocess
import sys
import zipfile
from pathlib import Path


def windows_text(path):
    text = Path(path).read_text(encoding="utf-8").replace("\r\n", "\n").replace("\n", "\r\n")
    return "\ufeff".encode("utf-8") + text.encode("utf-8")


def main(argv):
    if len(argv) < 8:
        print(__doc__, file=sys.stderr)
        return 2
    exe, license_file, readme, wxs_in, version, out = Path(argv[1]), argv[2], argv[3], Path(argv[4]), argv[5], Path(argv[6])
    stage = out / "windows-stage"
    stage.mkdir(parents=True, exist_ok=True)
    files = {"vedanor.exe": exe.read_bytes(), "LICENSE.txt": windows_text(license_file),
             "README.txt": windows_text(readme)}
    for name, data in files.items():
        (stage / name).write_bytes(data)

    archive = out / f"vedanor-{version}-windows-x64.zip"
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as zip_file:
        for name in sorted(files):
            entry = zipfile.ZipInfo(f"vedanor-{version}/{name}", date_time=(2026, 1, 1, 0, 0, 0))
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 0
            entry.external_attr = 0x20  # the archive bit, as Windows' own zips mark files
            zip_file.writestr(entry, files[name])

    wxs = stage / "vedanor.wxs"
    wxs.write_text(wxs_in.read_text(encoding="utf-8").replace("@VEDANOR_VERSION@", version), encoding="utf-8")
    msi = (out / f"vedanor-{version}-x64.msi").resolve()
    # wixl finds the files by names relative to where it runs.
    subprocess.run(["wixl", "-a", "x64", "-o", str(msi), wxs.name], check=True, cwd=stage)
    texts = [("Property", "Property", "ProductName", "Value", "Веданор"),
             ("Property", "Property", "Manufacturer", "Value", "Команда «Веданор»"),
             ("Shortcut", "Shortcut", "StartMenuShortcut", "Name", "VEDANOR|Веданор"),
             ("Shortcut", "Shortcut", "StartMenuShortcut", "Description", "Гексаграммы, кабалистика, сонник")]
    subprocess.run(argv[7:] + [str(msi)] + [field for change in texts for field in change], check=True)
    print(f"{archive}\n{msi}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
