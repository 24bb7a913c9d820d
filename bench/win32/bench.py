#!/usr/bin/python3
"""The Windows edition's start-up figures: vedanor.exe against a bare Win32
window with the same menu, in interleaved pairs, inside Wine's virtual
desktop on a private X server, and the size of vedanor.exe.

    bench.py BUILD_DIR [RUNS]
"""

import os
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tests" / "ui_win32"))
sys.dont_write_bytecode = True

import wine  # noqa: E402
import session  # noqa: E402


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    build = Path(argv[1]).resolve()
    runs = int(argv[2]) if len(argv) == 3 else 21
    exe = build / "app" / "vedanor.exe"
    deadline = session.Deadline(600)
    out = build / "bench-run"
    out.mkdir(exist_ok=True)
    print(f"vedanor.exe: {os.path.getsize(exe) / 1024:.0f} KiB (goal <= 1024 KiB)")
    with wine.Wine(build / "wine-bench", out, deadline) as desktop:
        # Wine's own services are up before the first timed start.
        subprocess.run([wine.WINE, "cmd", "/c", "exit"], env=desktop.env, timeout=deadline.left(60),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        print(f"Start-up under Wine: from CreateProcess to the end of the main window's first paint; "
              f"medians of {runs} runs each in alternating order")
        result = subprocess.run([wine.WINE, str(build / "bench" / "win32" / "bench_launch.exe"), str(runs),
                                 str(build / "bench" / "win32" / "bare_window_win32.exe"), str(exe)],
                                env=desktop.env, timeout=deadline.left(), stdin=subprocess.DEVNULL)
        return result.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv))
