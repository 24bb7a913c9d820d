#!/usr/bin/python3
"""Serves the web edition's folder on this machine only and prints its address.

    serve.py SITE_DIR [PORT]

PORT 0, or none, takes 8023 when it is free and any free port otherwise."""

import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".svg": "image/svg+xml"}

    def end_headers(self):
        # The page and its worker are looked at again on every visit; the
        # other files carry their content's hash in their names.
        if self.path.endswith(("/", ".html", "sw.js")):
            self.send_header("Cache-Control", "no-cache")
        else:
            self.send_header("Cache-Control", "max-age=31536000, immutable")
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
