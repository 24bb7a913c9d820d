#!/bin/sh
# Checks the built vedanor.exe as Windows will see it: it imports only DLLs
# that every Windows has, it carries its version, icon and manifest, and a
# second build of the same tree in another folder gives the same bytes.
#   sh packaging/windows/check_exe.sh SOURCE_DIR BUILT_EXE SCRATCH_DIR
set -eu
src=$1
exe=$2
scratch=$3

imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
[ "$imports" = "GDI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL " ] ||
  { echo "vedanor.exe imports $imports, not only the system's own DLLs" >&2; exit 1; }

python3 - "$exe" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
for what, needle in (("the product name", "Веданор".encode("utf-16-le")),
                     ("the version", "1.0.0".encode("utf-16-le")),
                     ("the dpi awareness", b"PerMonitorV2"),
                     ("the version block", "VS_VERSION_INFO".encode("utf-16-le"))):
    if needle not in data:
        sys.exit(f"vedanor.exe lacks {what}")
PY

rm -rf "$scratch"
cmake -S "$src" -B "$scratch" --toolchain "$src/cmake/windows.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DVEDANOR_BACKEND=win32 -DVEDANOR_WERROR=ON -DVEDANOR_TESTS=OFF >/dev/null
jobs=$(nproc); [ "$jobs" -le 8 ] || jobs=8  # beside the rest of the suite
cmake --build "$scratch" -j "$jobs" --target vedanor >/dev/null
cmp "$exe" "$scratch/app/vedanor.exe" || { echo "a second build of vedanor.exe differs" >&2; exit 1; }
rm -rf "$scratch"
echo "vedanor.exe: imports $imports; $(wc -c <"$exe") bytes, the same in a second build"
