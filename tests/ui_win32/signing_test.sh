#!/bin/sh
# The zip and the MSI made with a certificate, as a publisher makes them: a
# throwaway certificate authority and a code-signing certificate of its, made
# here with openssl, sign the exe and then the MSI, and osslsigncode verifies
# both against that authority; a copy with one byte changed does not verify,
# and without a certificate the packages say in one line each that they are
# unsigned.
#   sh signing_test.sh SOURCE_DIR EXE INSTALLER_ICO MSI_FINISH VERSION SCRATCH_DIR
set -eu
src=$1
exe=$2
ico=$3
finish=$4
version=$5
scratch=$6
rm -rf "$scratch"
mkdir -p "$scratch/keys"
keys=$scratch/keys

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Vedanor test authority" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" \
  -keyout "$keys/ca.key" -out "$keys/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=Vedanor test publisher" -keyout "$keys/signer.key" \
  -out "$keys/signer.csr" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$keys/ext"
openssl x509 -req -in "$keys/signer.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" -CAcreateserial -days 2 \
  -extfile "$keys/ext" -out "$keys/signer.pem" 2>/dev/null
printf 'test password\n' >"$keys/password"
openssl pkcs12 -export -inkey "$keys/signer.key" -in "$keys/signer.pem" -passout "file:$keys/password" \
  -out "$keys/signer.p12"

make() {
  /usr/bin/python3 "$src/packaging/windows/make_packages.py" "$exe" "$ico" "$src/LICENSE" \
    "$src/packaging/windows/README.txt" "$src/packaging/windows/vedanor.wxs.in" "$version" "$src/packaging/changelog" \
    "$1" sh "$src/cmake/wine_run.sh" "$finish"
}
fail() { echo "$*" >&2; exit 1; }

unsigned=$(unset VEDANOR_SIGN_PKCS12 VEDANOR_SIGN_PASSWORD_FILE VEDANOR_SIGN_TIMESTAMP_URL; make "$scratch/unsigned")
for name in vedanor.exe "vedanor-$version-x64.msi"; do
  [ "$(printf '%s\n' "$unsigned" | grep -c "^$name: not signed")" = 1 ] || fail "no line saying $name is unsigned"
done

signed=$(VEDANOR_SIGN_PKCS12=$keys/signer.p12 VEDANOR_SIGN_PASSWORD_FILE=$keys/password make "$scratch/signed")
msi=$scratch/signed/vedanor-$version-x64.msi
staged=$scratch/signed/windows-stage/vedanor.exe
for name in vedanor.exe "vedanor-$version-x64.msi"; do
  printf '%s\n' "$signed" | grep -q "^$name: signed with signer.p12" || fail "no line saying $name is signed"
done
verify() { osslsigncode verify -CAfile "$keys/ca.pem" -in "$1" >"$scratch/verify.log" 2>&1; }
verify "$staged" || { cat "$scratch/verify.log" >&2; fail "the signed vedanor.exe does not verify"; }
verify "$msi" || { cat "$scratch/verify.log" >&2; fail "the signed MSI does not verify"; }
grep -q "Signer's certificate:" "$scratch/verify.log" && grep -q "Vedanor test publisher" "$scratch/verify.log" ||
  fail "the MSI's signer is not the test publisher"

# The exe in the zip and in the MSI is the signed one.
/usr/bin/python3 - "$scratch/signed/vedanor-$version-windows-x64.zip" "$staged" <<'PY' || fail "the zip holds another exe"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    name = next(n for n in z.namelist() if n.endswith("/vedanor.exe"))
    sys.exit(z.read(name) != open(sys.argv[2], "rb").read())
PY
cmp -s "$staged" "$exe" && fail "the signed vedanor.exe is the unsigned one"

# A byte changed in the signed content: verify must refuse it.
for file in "$staged" "$msi"; do
  cp "$file" "$scratch/tampered"
  size=$(wc -c <"$file")
  printf 'X' | dd of="$scratch/tampered" bs=1 seek=$((size / 3)) conv=notrunc 2>/dev/null
  verify "$scratch/tampered" && fail "$(basename "$file") with a byte changed still verifies"
done
rm -rf "$keys"
echo "vedanor.exe and the MSI signed and verified against the test authority; a changed byte refused"
