#!/bin/sh
# Runs a program built by emscripten under node. The node on the PATH may not
# be Debian's: node 20 must not fetch the .wasm by URL.
set -eu
flags=
if node --no-experimental-fetch -e "" 2>/dev/null; then flags=--no-experimental-fetch; fi
exec node $flags "$@"
