#!/usr/bin/env bash
# trust_root_in_wine.sh <root.pem>
# Puts the demo's root into the current user's Root certificate store of the Wine prefix that
# wine_env.sh names (VESK_WINE_DESKTOP, VESK_WINE_DIR), so that the Windows signer check trusts the
# demo's packages. A store in the registry keeps each certificate under the upper-case hex of its
# SHA-1 digest, as a value "Blob" of serialized properties: here the one property that holds the
# certificate itself (CERT_CERT_PROP_ID 32, encoding 1, length, DER bytes, little-endian words).
set -euo pipefail
pem=$1
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
der=$(openssl x509 -in "$pem" -outform DER | od -An -v -tx1 | tr -d ' \n')
digest=$(openssl x509 -in "$pem" -noout -fingerprint -sha1 | sed 's/.*=//; s/://g' | tr 'a-f' 'A-F')
le32() { printf '%08x' "$1" | sed 's/\(..\)\(..\)\(..\)\(..\)/\4\3\2\1/'; }
blob=$(le32 32)$(le32 1)$(le32 $((${#der} / 2)))$der
key="HKCU\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\$digest"
timeout 120 "$scripts/wine_run.sh" reg add "$key" /v Blob /t REG_BINARY /d "$blob" /f \
  </dev/null >/dev/null
echo "the demo root $digest is trusted in the Wine prefix"
