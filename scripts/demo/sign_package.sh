#!/usr/bin/env bash
# sign_package.sh [--rsa] <folder> <input.exe> <output.exe>
# Signs a demo package as the maker: a throw-away root and a code-signing certificate in the maker's
# name are made in <folder> on first use (root: <folder>/root.pem, which the upgrader is told to trust).
# Their keys are EC on P-256, or RSA with --rsa (Wine's trust check verifies no ECDSA signature).
set -euo pipefail
key=(-newkey ec -pkeyopt ec_paramgen_curve:P-256)
if [ "${1:-}" = --rsa ]; then
  key=(-newkey rsa:2048)
  shift
fi
folder=$1 input=$2 output=$3
mkdir -p "$folder"
cd "$folder"
if [ ! -f signer.pem ]; then
  openssl req -x509 "${key[@]}" -nodes -keyout root.key -out root.pem \
    -days 30 -subj "/CN=Vesk Demo Root" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl req "${key[@]}" -nodes -keyout signer.key -out signer.csr \
    -subj "/CN=Lorvane Network Technology Co., Ltd./O=Lorvane Network Technology" 2>/dev/null
  printf 'keyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' > signer.ext
  openssl x509 -req -in signer.csr -CA root.pem -CAkey root.key -CAcreateserial -days 30 \
    -extfile signer.ext -out signer.pem 2>/dev/null
fi
rm -f "$output"
osslsigncode sign -certs signer.pem -key signer.key -h sha256 -in "$input" -out "$output" >/dev/null
