#!/usr/bin/python3
"""Serves the web edition's folder on this machine only and prints its address.

    serve.py SITE_DIR [PORT]

PORT 0, or none, takes 8023 when it is free and any free port otherwise.
It serves as a strict host would: with the policy below, and a file's packed
copy beside it to a browser that takes its coding: FILE.br (brotli) before
FILE.gz (gzip)."""

import email.utils
import functools
import http.server
import os
import sys

# What the page needs and no more: its own files, and WebAssembly compiled.
POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'"


# The packed copies a file may have beside it, the one preferred first.
CODINGS = (("br", ".br", ("br",)), ("gzip", ".gz", ("gzip", "x-gzip")))


def accepts(accept_encoding, names):
    """Whether an Accept-Encoding header allows a coding by one of its names,
    or by *, and does not refuse it (a q of 0)."""
    allowed = None
    for item in (accept_encoding or "").split(","):
        coding, _, params = item.strip().partition(";")
        coding = coding.strip().lower()
        if coding not in names and coding != "*":
            continue
        q = params.strip()
        try:
            taken = not (q.startswith("q=") and float(q[2:]) == 0)
        except ValueError:
            taken = True
        if coding != "*":  # the coding named outranks *
            return taken
        allowed = taken
    return bool(allowed)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".svg": "image/svg+xml"}
    policy = POLICY

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        accept = self.headers.get("Accept-Encoding")
        packed = next(((coding, path + ending) for coding, ending, names in CODINGS
                       if os.path.isfile(path + ending) and accepts(accept, names)), None)
        if not os.path.isfile(path) or packed is None:
            return super().send_head()
        coding, packed = packed
        f = open(packed, "rb")
        try:
            stat = os.fstat(f.fileno())
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(stat.st_size))
            self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise

    def end_headers(self):
        # The page and its worker are looked at again on every visit; the
        # other files carry their content's hash in their names.
        if self.path.endswith(("/", ".html", "sw.js")):
            self.send_header("Cache-Control", "no-cache")
        else:
            self.send_header("Cache-Control", "max-age=31536000, immutable")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Security-Policy", self.policy)
        super().end_headers()


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=argv[1])
    wanted = int(argv[2]) if len(argv) == 3 else 0
    for port in ([wanted] if wanted else [8023, 0]):
        try:
            server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
            break
        except OSError:
            if port == wanted or port == 0:
                raise
    print(f"Веданор: http://localhost:{server.server_address[1]}/  (Ctrl+C ends)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
