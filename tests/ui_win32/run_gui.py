#!/usr/bin/python3
"""Runs a Windows test program that makes real windows: under Wine, in the
given prefix, on a private X server.

    run_gui.py [--dpi DPI] PREFIX OUTPUT_DIR PROGRAM [ARGUMENT...]

DPI is the desktop's dots per inch, 96 unless given.
"""

import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.dont_write_bytecode = True

import wine  # noqa: E402  (puts the session library on the path)
import session  # noqa: E402


def main(argv):
    dpi = 96
    if len(argv) > 2 and argv[1] == "--dpi":
        dpi = int(argv[2])
        argv = argv[:1] + argv[3:]
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    session.own_space()
    session.exit_on_sigterm()
    deadline = session.Deadline(170)
    out = Path(argv[2])
    out.mkdir(parents=True, exist_ok=True)
    with wine.Wine(argv[1], out, deadline, dpi=dpi) as desktop:
        program = subprocess.run([wine.WINE] + argv[3:], env=desktop.env, stdin=subprocess.DEVNULL,
                                 timeout=deadline.left(), check=False)
        return program.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv))
