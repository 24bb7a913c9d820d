#!/usr/bin/python3
"""Writes the Windows icon file of the program: every size from its own
drawing, as the desktop icons are made (the small ones drawn by hand for
their size, 32 the program's icon 100, the larger ones rendered from the
vector drawing by rsvg-convert). Nothing is scaled from another size.
Sizes up to 64 are stored as 32-bit bitmaps, the larger as PNG, as Windows'
own icons are. The same inputs always give the same bytes.

    make_ico.py OUT.ico SIZE=SOURCE...
"""

import struct
import subprocess
import sys
import zlib
from pathlib import Path


def xpm_pixels(path, size):
    """RGBA rows of an XPM of exactly this size."""
    text = Path(path).read_text(encoding="ascii")
    rows = [line.split('"')[1] for line in text.splitlines() if line.startswith('"')]
    width, height, colours, per = (int(n) for n in rows[0].split()[:4])
    if (width, height) != (size, size):
        raise SystemExit(f"{path}: {width}x{height}, not {size}x{size}")
    palette = {}
    for line in rows[1:1 + colours]:
        key, rest = line[:per], line[per:].split()
        value = rest[rest.index("c") + 1]
        palette[key] = (0, 0, 0, 0) if value.lower() == "none" else \
            (int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
    return [[palette[row[x * per:(x + 1) * per]] for x in range(width)] for row in rows[1 + colours:1 + colours + height]]


def png_of_svg(path, size):
    return subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-f", "png", str(path)],
                          check=True, capture_output=True).stdout


def png_pixels(data):
    """RGBA rows of an 8-bit RGBA, non-interlaced PNG (what rsvg-convert writes)."""
    pos, chunks, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise SystemExit("unexpected PNG layout from rsvg-convert")
    raw, stride, rows, previous = zlib.decompress(chunks), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return rows


def bitmap_entry(rows):
    """A 32-bit DIB, bottom row first, with its AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    entries = []
    for pair in argv[2:]:
        size_text, source = pair.split("=", 1)
        size = int(size_text)
        if source.endswith(".svg"):
            png = png_of_svg(source, size)
            data = png if size > 64 else bitmap_entry(png_pixels(png))
        else:
            data = bitmap_entry(xpm_pixels(source, size))
        entries.append((size, data))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, data in entries:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in entries)
    Path(argv[1]).write_bytes(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
