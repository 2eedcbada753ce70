#!/usr/bin/env bash
# The main job: builds the upgrader, publishes a demo release (enciphered manifest and packages) on
# the bundled local update server, and runs the upgrader against it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target upgrade vesk-manifest vesk-update-server

release="$root/build/demo/release"
rm -rf "$release"
mkdir -p "$release/vesk" "$release/files"
"$build/tools/manifest/vesk-manifest" encrypt "$root/scripts/demo/manifest.xml" "$release/vesk/vesk.xml"
for name in upgrade vesksetupnormal vesksetup64normal; do
  head -c 65536 /dev/urandom > "$release/files/$name.exe"
done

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

"$build/app/upgrade" "$@"
