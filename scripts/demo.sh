#!/usr/bin/env bash
# The main job: builds the upgrader, publishes a demo release (enciphered manifest and signed
# packages) on the bundled local update server, and runs one whole upgrade against it: check,
# history page, download with progress, signer check, result page, installer started through the
# launcher. With a display the upgrader's window comes up for the user to click; without one it runs
# on a private Xvfb, clicked with xdotool, and a screenshot of each page is saved under
# build/demo/shots. `scripts/demo.sh --console` runs the console front end instead, which prints
# every change of the window and answers its pages. The upgrader's settings and folders live in a
# fresh home under build/demo.
# `scripts/demo.sh --windows` runs the Windows upgrade.exe (the x86_64 build: there is no 32-bit
# Wine here) under wine64 against the same server, in a fresh Wine prefix of its own under
# build/demo/wine on a private X server, clicked the same way, its pages saved under
# build/demo/shots-windows; the packages are signed 64-bit executables, which the shell is asked to
# start.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=window
case ${1:-} in
  --console) mode=console && shift ;;
  --windows) mode=windows && shift ;;
esac
"$root/scripts/setup.sh"
jobs=${VESK_JOBS:-$(nproc)}

build="$root/build/release"
cmake -S "$root" -B "$build" >/dev/null
if [ "$mode" = windows ]; then
  cmake --build "$build" -j"$jobs" --target vesk-manifest vesk-update-server
  windows_build="$root/build/win32-x86_64"
  cmake -S "$root" -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$windows_build" -j"$jobs" --target upgrade
else
  cmake --build "$build" -j"$jobs" --target upgrade vesk-console vesk-manifest vesk-update-server
fi

release="$root/build/demo/release"
rm -rf "$release"
mkdir -p "$release/vesk" "$release/files"
"$build/tools/manifest/vesk-manifest" encrypt "$root/scripts/demo/manifest.xml" "$release/vesk/vesk.xml"
# The packages are a small Windows executable with the announced version, signed as the maker; under
# Wine a 64-bit one, which Wine must start, signed with RSA keys.
demo="$root/build/demo"
rm -rf "${demo:?}/signing" "${demo:?}/home"
sign=("$root/scripts/demo/sign_package.sh")
package="$root/tests/fixtures/app/version32.exe"
if [ "$mode" = windows ]; then
  sign+=(--rsa)
  package="$root/tests/fixtures/app/version64.exe"
fi
for name in upgrade vesksetupnormal vesksetup64normal; do
  "${sign[@]}" "$demo/signing" "$package" "$release/files/$name.exe"
done
export VESK_TRUSTED_CERTS="$demo/signing/root.pem"
export VESK_LAUNCHER="$root/scripts/demo/installer_launcher.sh"
export XDG_CONFIG_HOME="$demo/home/config" XDG_DATA_HOME="$demo/home/data"

# The browser packages arrive in about ten seconds, so that the progress page can be watched.
paces=()
for name in vesksetupnormal vesksetup64normal; do
  size=$(stat -c %s "$release/files/$name.exe")
  paces+=(--pace "/files/$name.exe:$(((size + 9) / 10))")
done

# The upgrader's compiled-in servers point at this port; another port is used (and passed on)
# only when it is taken.
port=18731
log="$root/build/demo/server.log"
start_server() {
  "$build/tools/update_server/vesk-update-server" --root "$release" --port "$1" "${paces[@]}" > "$log" 2>&1 &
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

# Not exec'd: the server must be stopped when the console front end ends.
if [ "$mode" = console ]; then
  status=0
  "$build/tools/console/vesk-console" "$@" || status=$?
  exit "$status"
fi

if [ "$mode" = window ] && [ -n "${DISPLAY:-}" ] && xdotool getmouselocation >/dev/null 2>&1; then
  echo "the upgrader's window is on $DISPLAY: click 立即更新, then 立即更新 again to install"
  "$build/app/upgrade" "$@"
  exit 0
fi

# No display: a private X server, clicks at the centres of main_update and main_result_update in the
# shipped 500 x 408 layout, and a screenshot of every page.
if [ "$mode" = windows ]; then
  shots="$demo/shots-windows"
  rm -rf "$shots"
  mkdir -p "$shots"
  export VESK_WINE_DESKTOP=1 VESK_WINE_DIR="$demo/wine"
  echo "making a fresh Wine prefix in $VESK_WINE_DIR"
  "$root/scripts/wine_prefix.sh" make
  "$root/scripts/wine_prefix.sh" start
  trap 'kill "$server" 2>/dev/null || true; "$root/scripts/wine_prefix.sh" stop' EXIT
  "$root/scripts/demo/trust_root_in_wine.sh" "$demo/signing/root.pem"
  DISPLAY=$(cat "$VESK_WINE_DIR/display")
  export DISPLAY
  "$root/scripts/wine_run.sh" --desktop "$windows_build/app/upgrade.exe" "$@" &
  upgrader=$!
  # The shadow beside it is a window of the same program; the main window is the one with the title.
  window=$(timeout 60 xdotool search --sync --name '^维斯克浏览器在线升级$' | head -n 1 || true)
  # Wine draws a layered window through the compositing manager: the screen shows it as the user sees it.
  capture() {
    local x y width height
    read -r x y width height <<<"$(xdotool getwindowgeometry --shell "$window" |
      sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | paste -sd ' ')"
    import -window root -crop "${width}x${height}+${x}+${y}" +repage "$1"
  }
else
  shots="$demo/shots"
  rm -rf "$shots"
  mkdir -p "$shots"
  exec 5< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
  xvfb=$!
  read -r -t 30 -u 5 number
  export DISPLAY=":$number"
  trap 'kill "$server" "$xvfb" 2>/dev/null || true' EXIT
  "$build/app/upgrade" "$@" &
  upgrader=$!
  window=$(timeout 30 xdotool search --sync --classname '^_VeskBrowser_Upgrade$' | head -n 1 || true)
  capture() { import -window "$window" "$1"; }
fi
if [ -z "$window" ]; then
  echo "the upgrader's window did not come up" >&2
  exit 1
fi
shot() { capture "$shots/$1.png" && echo "screenshot: $shots/$1.png"; }
# Waits until the window looks the same twice in a row: the page is up and no fade runs.
settle() {
  local last="$shots/.last.png" now="$shots/.now.png"
  capture "$last"
  for _ in $(seq 60); do
    sleep 0.3
    capture "$now"
    [ "$(compare -metric AE "$last" "$now" null: 2>&1)" = "0" ] && break
    mv "$now" "$last"
  done
  rm -f "$last" "$now"
}
# Width in pixels of the progress bar's green fill in a screenshot; 0 when it shows none.
fill_width() {
  local box
  box=$(convert "$1" -fuzz 12% -fill black +opaque '#2BC46C' -fill white -opaque '#2BC46C' -format '%@' info: 2>/dev/null) ||
    box=0x0
  echo "${box%%x*}"
}
settle
shot 1-history
xdotool mousemove --window "$window" 250 345 click 1
# The progress page once its 405-pixel bar is at least a quarter full and not yet full; then the
# result page once the bar is gone.
progress="$shots/.progress.png"
for _ in $(seq 300); do
  capture "$progress"
  width=$(fill_width "$progress")
  if [ "$width" -ge 100 ] && [ "$width" -lt 400 ]; then
    mv "$progress" "$shots/2-progress.png"
    echo "screenshot: $shots/2-progress.png (the bar $width of 405 pixels)"
    break
  fi
  [ "$width" -ge 400 ] && break
  sleep 0.1
done
if [ ! -f "$shots/2-progress.png" ]; then
  echo "the progress page with a bar under way was not seen" >&2
  exit 1
fi
for _ in $(seq 300); do
  capture "$progress"
  [ "$(fill_width "$progress")" -eq 0 ] && break
  sleep 0.1
done
rm -f "$progress"
settle
shot 3-result
xdotool mousemove --window "$window" 250 338 click 1
# The upgrader starts the installer and ends; a minute is ample even on a loaded machine.
for _ in $(seq 600); do
  kill -0 "$upgrader" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$upgrader" 2>/dev/null; then
  echo "the upgrader did not end after the install was clicked" >&2
  kill "$upgrader" 2>/dev/null || true
  exit 1
fi
status=0
wait "$upgrader" || status=$?
echo "the upgrader ended with exit code $status; the pages are in $shots"
# A package that failed its signer check is deleted from the download folder; one that passed stays
# there for the installer, which the shell is asked to start.
if [ "$mode" = windows ]; then
  kept=$(find "$VESK_WINE_DIR/prefix/drive_c/users" -path '*/AppData/Local/Lorvane/Vesk/upgrade/vesksetup*.exe' | head -n 1)
  if [ -z "$kept" ]; then
    echo "the package did not pass the signer check: the upgrader under Wine ended on the file-error page" >&2
    exit 1
  fi
  echo "the package passed the signer check and stays for its installer: $kept"
fi
