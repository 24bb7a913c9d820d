#!/usr/bin/python3
"""Puts the web edition's folder together: the page, its script (the page's
own, the offline worker's registration and the program's runtime, in one
file), the program, the manifest, the icons and the service worker, every file
but the page and the worker named by its content's hash, and beside each file
its gzipped copy and, where Debian's brotli program is, its brotli copy, for a
host that serves those.

    make_site.py --version V --program DIR --page DIR --icon ICON.xpm --svg ICON.svg --out SITE
                 [--minifier ACORN-OPTIMIZER.js]

With --minifier (emscripten's own JS optimiser, run by node), the page's own
script loses its comments and spaces, as the runtime already has.
"""

import argparse
import gzip
import hashlib
import json
import re
import shutil
import struct
import subprocess
import sys
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent


def read_xpm(path):
    """The picture's rows as (r, g, b, a) tuples."""
    lines = re.findall(r'"((?:[^"\\]|\\.)*)"', path.read_text(encoding="ascii"))
    width, height, colours, per_pixel = (int(v) for v in lines[0].split()[:4])
    palette = {}
    for line in lines[1:1 + colours]:
        key, rest = line[:per_pixel], line[per_pixel:].split()
        value = rest[rest.index("c") + 1]
        palette[key] = (0, 0, 0, 0) if value.lower() == "none" else \
            tuple(int(value[i:i + 2], 16) for i in (1, 3, 5)) + (255,)
    rows = []
    for line in lines[1 + colours:1 + colours + height]:
        rows.append([palette[line[x * per_pixel:(x + 1) * per_pixel]] for x in range(width)])
    return rows


def png(rows, scale):
    """The picture enlarged scale times, pixel for pixel, as a PNG."""
    raw = bytearray()
    for row in rows:
        line = bytearray(b"\0")
        for pixel in row:
            line += bytes(pixel) * scale
        raw += bytes(line) * scale
    width, height = len(rows[0]) * scale, len(rows) * scale

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def digest(data):
    """The hash a name carries, which the offline worker checks what it keeps against."""
    return hashlib.sha256(data).hexdigest()[:10]


def hashed(name, data):
    stem, dot, ext = name.partition(".")
    return f"{stem}.{digest(data)}.{ext}"


def gzipped(data):
    """The same bytes from the same file on every build: no time stamp, no name, one level."""
    return gzip.compress(data, 9, mtime=0)


BROTLI = shutil.which("brotli")


def brotli(data):
    """The brotli copy, the same on every build: the best quality, from a pipe (no name, no time)."""
    return subprocess.run([BROTLI, "--stdout", "--quality=11", "-"], input=data, check=True,
                          capture_output=True).stdout


def minified(script, minifier):
    if not minifier:
        return script.read_text(encoding="utf-8")
    return subprocess.run(["node", minifier, str(script), "minifyWhitespace"], check=True,
                          capture_output=True, encoding="utf-8").stdout.strip() + "\n"


def joined(parts):
    """The site's one script from its parts, (name, text) in order, each after a line naming it."""
    # Chromium's hint to compile every function of the file while it arrives,
    # on another thread. Without it, each function the start runs is compiled
    # when first called, on the thread that then lays out and paints the window.
    return "//# allFunctionsCalledOnLoad\n" + "".join(f"/* {name} */\n{text.rstrip()}\n" for name, text in parts)


def parts_of(script):
    """The parts of the site's script by name, as joined() put them together."""
    pieces = re.split(r"^/\* (\S+) \*/\n", script, flags=re.MULTILINE)
    return dict(zip(pieces[1::2], pieces[2::2]))


def main(argv):
    parser = argparse.ArgumentParser()
    for option in ("--version", "--program", "--page", "--icon", "--svg", "--out"):
        parser.add_argument(option, required=True)
    parser.add_argument("--minifier")
    args = parser.parse_args(argv)
    program, page, out = Path(args.program), Path(args.page), Path(args.out)

    wasm = (program / "vedanor.wasm").read_bytes()
    start = minified(HERE / "start.js", args.minifier).replace("@vedanor.wasm@", hashed("vedanor.wasm", wasm))
    script = joined([  # the page's rules and page.js define what the other two use
        ("page_rules.js", minified(page / "page_rules.js", args.minifier)),
        ("page.js", minified(page / "page.js", args.minifier)),
        ("offline.js", (HERE / "offline.js").read_text(encoding="utf-8")),
        ("vedanor.js", (program / "vedanor.js").read_text(encoding="utf-8")),
    ])
    files = {  # the name the page refers to: the content
        "start.js": start.encode(),
        "vedanor.js": script.encode(),
        "vedanor.wasm": wasm,
        "page.css": (page / "page.css").read_bytes(),
        "icon.svg": Path(args.svg).read_bytes(),
    }
    rows = read_xpm(Path(args.icon))
    for size in (192, 512):
        files[f"icon-{size}.png"] = png(rows, size // len(rows))
    names = {name: hashed(name, data) for name, data in files.items()}

    manifest = {
        "name": "Веданор",
        "short_name": "Веданор",
        "description": "Гадание на гексаграммах «Книги Перемен», кабалистика имени и сонник",
        "lang": "ru",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": "#008080",
        "theme_color": "#000080",
        "icons": [
            {"src": names["icon-192.png"], "sizes": "192x192", "type": "image/png"},
            {"src": names["icon-512.png"], "sizes": "512x512", "type": "image/png"},
            {"src": names["icon.svg"], "sizes": "any", "type": "image/svg+xml"},
        ],
    }
    files["manifest.webmanifest"] = json.dumps(manifest, ensure_ascii=False, indent=1).encode()
    names["manifest.webmanifest"] = hashed("manifest.webmanifest", files["manifest.webmanifest"])

    index = (HERE / "index.html.in").read_text(encoding="utf-8")
    index = index.replace("@manifest@", names["manifest.webmanifest"])
    for name, target in names.items():
        index = index.replace(f"@{name}@", target)
    if re.search(r"@[\w.-]+@", index):
        raise SystemExit("make_site.py: a name in index.html.in was left unfilled")

    build = hashlib.sha256()
    for name in sorted(names):
        build.update(names[name].encode())
    build.update(index.encode())
    cached = ["./", "index.html"] + sorted(names.values())
    worker = (HERE / "sw.js.in").read_text(encoding="utf-8")
    worker = worker.replace("@version@", args.version).replace("@digest@", build.hexdigest()[:10])
    worker = worker.replace("@files@", json.dumps(cached)).replace("@page@", digest(index.encode()))

    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    written = {names[name]: data for name, data in files.items()}
    written["index.html"] = index.encode()
    written["sw.js"] = worker.encode()
    for name, data in written.items():
        (out / name).write_bytes(data)
        (out / (name + ".gz")).write_bytes(gzipped(data))
        if BROTLI:
            (out / (name + ".br")).write_bytes(brotli(data))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
