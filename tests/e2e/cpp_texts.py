"""Reads texts and tables out of the program's C++ sources, so the test can
know all 64 readings without keeping a second copy of them."""

import re
from pathlib import Path

ESCAPES = {'"': '"', "\\": "\\", "'": "'", "r": "\r", "n": "\n", "t": "\t"}


def _literal_runs(code):
    """The string literals of the code in order; adjacent ones (nothing but
    blanks, comments or a _cp1251 suffix between them) joined into one run."""
    runs, current, i, n = [], None, 0, len(code)
    while i < n:
        c = code[i]
        if code.startswith("//", i):
            i = code.find("\n", i)
            i = n if i < 0 else i
        elif code.startswith("/*", i):
            i = code.index("*/", i) + 2
        elif c == '"':
            i += 1
            piece = []
            while code[i] != '"':
                if code[i] == "\\":
                    if code[i + 1] not in ESCAPES:
                        raise ValueError(f"unexpected escape \\{code[i + 1]} in the source")
                    piece.append(ESCAPES[code[i + 1]])
                    i += 2
                else:
                    piece.append(code[i])
                    i += 1
            i += 1
            if code.startswith("_cp1251", i):
                i += len("_cp1251")
            current = (current or "") + "".join(piece)
        elif c.isspace():
            i += 1
        else:
            if current is not None:
                runs.append(current)
                current = None
            i += 1
    if current is not None:
        runs.append(current)
    return runs


def _array_body(code, declaration):
    """The text between the braces of the initializer that follows the declaration."""
    start = code.index(declaration)
    open_brace = code.index("{", start)
    depth = 0
    for i in range(open_brace, len(code)):
        depth += {"{": 1, "}": -1}.get(code[i], 0)
        if depth == 0:
            return code[open_brace + 1:i]
    raise ValueError(f"no end to the initializer of {declaration}")


def shown(text):
    """A text as a message box shows it: its CR LF line joins become newlines."""
    return text.replace("\r\n", "\n")


def hexagram_readings(root):
    """Reading number -> its text as the box shows it, from hexagram/reading_texts.cpp."""
    code = Path(root, "hexagram", "reading_texts.cpp").read_text(encoding="utf-8")
    readings = {}
    for match in re.finditer(r"const char\* const Reading(\d+)\[\] =", code):
        lines = _literal_runs(_array_body(code, match.group(0)))
        readings[int(match.group(1))] = shown("".join(lines))
    if sorted(readings) != list(range(1, 65)):
        raise ValueError(f"hexagram/reading_texts.cpp: expected readings 1..64, found {sorted(readings)}")
    return readings


def hexagram_numbers(root):
    """The program's table of hexagram numbers: rows upper trigram code, columns lower, both 1..8."""
    code = Path(root, "hexagram", "casting.cpp").read_text(encoding="utf-8")
    numbers = [int(v) for v in re.findall(r"\d+", _array_body(code, "HexagramNumbers[8][8] ="))]
    if sorted(numbers) != list(range(1, 65)):
        raise ValueError("hexagram/casting.cpp: HexagramNumbers is not a table of 1..64")
    return [numbers[row * 8:row * 8 + 8] for row in range(8)]
