#!/usr/bin/env bash
# The main job: builds the upgrader, publishes a demo release (enciphered manifest and signed
# packages) on the bundled local update server, and runs one whole upgrade against it: check,
# history page, download with progress, signer check, result page, installer started through the
# launcher. The console front end prints every change of the window and answers its pages; the
# upgrader's settings and folders live in a fresh home under build/demo.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target upgrade vesk-console vesk-manifest vesk-update-server

release="$root/build/demo/release"
rm -rf "$release"
mkdir -p "$release/vesk" "$release/files"
"$build/tools/manifest/vesk-manifest" encrypt "$root/scripts/demo/manifest.xml" "$release/vesk/vesk.xml"
# The packages are a small Windows executable with the announced version, signed as the maker.
demo="$root/build/demo"
rm -rf "$demo/signing" "$demo/home"
for name in upgrade vesksetupnormal vesksetup64normal; do
  "$root/scripts/demo/sign_package.sh" "$demo/signing" "$root/tests/fixtures/app/version32.exe" "$release/files/$name.exe"
done
export VESK_TRUSTED_CERTS="$demo/signing/root.pem"
export VESK_LAUNCHER="$root/scripts/demo/installer_launcher.sh"
export XDG_CONFIG_HOME="$demo/home/config" XDG_DATA_HOME="$demo/home/data"

# The upgrader's compiled-in servers point at this port; another port is used (and passed on)
# only when it is taken.
port=18731
log="$root/build/demo/server.log"
start_server() {
  "$build/tools/update_server/vesk-update-server" --root "$release" --port "$1" > "$log" 2>&1 &
  server=$!
  for _ in $(seq 100); do
    grep -q "listening on" "$log" 2>/dev/null && return 0
    kill -0 "$server" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
if ! start_server "$port"; then
  start_server 0
  port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "$log")
  export VESK_DATA_SERVER="http://127.0.0.1:$port" VESK_DOWNLOAD_SERVER="http://127.0.0.1:$port"
fi
trap 'kill "$server" 2>/dev/null || true' EXIT
echo "update server: http://127.0.0.1:$port (serving $release)"

"$build/tools/console/vesk-console" "$@"
