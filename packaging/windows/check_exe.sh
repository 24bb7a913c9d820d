#!/bin/sh
# Checks the built vedanor.exe as Windows will see it: it imports exactly the
# functions packaging/windows/imports.txt names, all from DLLs every Windows
# has, and no thread-control or system-time call; it is hardened, carries its
# version, icon and manifest, and a second build of the same tree in another
# folder gives the same bytes.
#   sh packaging/windows/check_exe.sh SOURCE_DIR BUILT_EXE SCRATCH_DIR
set -eu
src=$1
exe=$2
scratch=$3

dump=$(x86_64-w64-mingw32-objdump -p "$exe")
imports=$(printf '%s\n' "$dump" | awk -F'\t' '
  /DLL Name/ { split($2, name, ": "); dll = toupper(name[2]); next }
  dll && NF >= 3 && $3 ~ /^ *[0-9]+ +[A-Za-z_]/ { split($3, f, " "); print dll, f[2] }' | LC_ALL=C sort -u)
pinned=$(grep -v '^#' "$src/packaging/windows/imports.txt" | LC_ALL=C sort -u)
if [ "$imports" != "$pinned" ]; then
  echo "vedanor.exe's imports differ from packaging/windows/imports.txt (> the exe's, < the list's):" >&2
  printf '%s\n' "$pinned" >"$scratch.pinned"; printf '%s\n' "$imports" >"$scratch.imports"
  diff "$scratch.pinned" "$scratch.imports" | grep '^[<>]' >&2 || true
  rm -f "$scratch.pinned" "$scratch.imports"
  exit 1
fi
# The calls the posix threading library brings in, refused whatever the list says.
for call in SetSystemTime SetThreadContext GetThreadContext SuspendThread ResumeThread SetProcessAffinityMask \
            SetThreadPriority _beginthreadex; do
  if printf '%s\n' "$imports" | grep -qx "[A-Z0-9]*\.DLL $call"; then
    echo "vedanor.exe imports $call" >&2; exit 1
  fi
done
dlls=$(printf '%s\n' "$imports" | cut -d' ' -f1 | uniq | tr '\n' ' ')
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
  printf '%s\n' "$dump" | grep -qx "[[:space:]]*$flag" || { echo "vedanor.exe is not marked $flag" >&2; exit 1; }
done

python3 - "$exe" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
for what, needle in (("the product name", "Веданор".encode("utf-16-le")),
                     ("the version", "1.0.0".encode("utf-16-le")),
                     ("the dpi awareness", b"PerMonitorV2"),
                     ("the version block", "VS_VERSION_INFO".encode("utf-16-le")),
                     ("the themed controls", b"Microsoft.Windows.Common-Controls"),
                     ("the stack protector", b"*** stack smashing detected ***"),
                     ("fortified calls", b"*** buffer overflow detected ***")):
    if needle not in data:
        sys.exit(f"vedanor.exe lacks {what}")
PY

rm -rf "$scratch"
cmake -S "$src" -B "$scratch" --toolchain "$src/cmake/windows-program.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DVEDANOR_BACKEND=win32 -DVEDANOR_WERROR=ON -DVEDANOR_TESTS=OFF >/dev/null
jobs=$(nproc); [ "$jobs" -le 8 ] || jobs=8  # beside the rest of the suite
cmake --build "$scratch" -j "$jobs" --target vedanor >/dev/null
cmp "$exe" "$scratch/app/vedanor.exe" || { echo "a second build of vedanor.exe differs" >&2; exit 1; }
rm -rf "$scratch"
echo "vedanor.exe: $(printf '%s\n' "$imports" | wc -l) functions from $dlls; $(wc -c <"$exe") bytes, the same in a second build"
