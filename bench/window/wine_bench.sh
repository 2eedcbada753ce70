#!/usr/bin/env bash
# wine_bench.sh [--rounds N]
# The upgrader's window on Linux and the Windows build under wine64, measured in one run by the same
# program (window_probe, built for both) on the same private X server (the desktop Wine prefix's,
# with its compositing manager): start to first frame against the update server on loopback, a full
# repaint of the main window, the repaint after the mouse enters a button, and the peak memory of a
# process that downloads a 64 MB package in the window (and its peak at the first frame, before the
# download: under Wine the system's own libraries count). Prints the medians side by side and their
# ratios (Windows over Linux): the machine is shared and noisy, so only the ratios of one run count.
# The Linux upgrader draws through its X11 backend here, not the offscreen one of window_bench.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=7
if [ "${1:-}" = --rounds ]; then rounds=$2; fi
jobs=${VESK_JOBS:-4}
repaints=200
package_bytes=$((64 << 20))

linux_build=$root/build/release
windows_build=$root/build/win32-x86_64
cmake -S "$root" -B "$linux_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$linux_build" -j"$jobs" --target window_probe vesk-manifest vesk-update-server >/dev/null
cmake -S "$root" -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$windows_build" -j"$jobs" --target window_probe >/dev/null
linux_probe=$linux_build/bench/window/window_probe
windows_probe=$windows_build/bench/window/window_probe.exe

mkdir -p "$root/build"
work=$(mktemp -d "$root/build/wine-bench.XXXXXX")
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  VESK_WINE_DESKTOP=1 VESK_WINE_DIR="$work/wine" "$root/scripts/wine_prefix.sh" stop || true
  rm -rf "$work"
}
trap cleanup EXIT

# The release: a manifest that announces the packages, and a 64 MB package under both names (the
# upgrader picks one by the system's width).
mkdir -p "$work/release/vesk" "$work/release/files"
cat >"$work/manifest.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<UpdateList><history>修复了若干问题|提升了启动速度</history>
<upgrade><v>1.0.0.2</v><f>/files/upgrade.exe</f></upgrade>
<vesksetupnormal><v>2.1.3.4</v><f>/files/vesksetupnormal.exe</f></vesksetupnormal>
<vesksetup64normal><v>2.1.3.4</v><f>/files/vesksetup64normal.exe</f></vesksetup64normal></UpdateList>
XML
"$linux_build/tools/manifest/vesk-manifest" encrypt "$work/manifest.xml" "$work/release/vesk/vesk.xml"
head -c "$package_bytes" /dev/zero | tr '\0' 'Z' >"$work/release/files/vesksetupnormal.exe"
ln "$work/release/files/vesksetupnormal.exe" "$work/release/files/vesksetup64normal.exe"

"$linux_build/tools/update_server/vesk-update-server" --root "$work/release" --port 0 >"$work/server.log" 2>&1 &
server=$!
url=
for _ in $(seq 100); do
  url=$(sed -n 's|.*listening on \(http://127.0.0.1:[0-9]*\).*|\1|p' "$work/server.log")
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$url" ]; then
  echo "wine_bench: the update server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
export VESK_DATA_SERVER=$url VESK_DOWNLOAD_SERVER=$url

echo "making a desktop Wine prefix in $work/wine"
export VESK_WINE_DESKTOP=1 VESK_WINE_DIR=$work/wine
"$root/scripts/wine_prefix.sh" make
"$root/scripts/wine_prefix.sh" start
display=$(cat "$work/wine/display")
wine_users=$work/wine/prefix/drive_c/users

# Each platform's runner: the program's environment, then the probe with its arguments, for five
# minutes at most.
run_linux() {
  timeout 300 env DISPLAY="$display" VESK_WINDOW_BACKEND=x11 XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
    "$linux_probe" "$@"
}
# The prefix's environment is gathered once, so that no timed start includes the script's own work.
mapfile -d '' wine_environment < <(
  source "$root/scripts/wine_env.sh"
  env -0
)
wine_loader=$(source "$root/scripts/wine_env.sh" && echo "$WINELOADER")
run_windows() {
  timeout 300 env -i "${wine_environment[@]}" "$wine_loader" "$windows_probe" "$@"
}

# The download folder of a previous round would hold the finished package. The folder the upgrader
# is installed in exists, as on a machine that has it.
forget_downloads() {  # forget_downloads linux|windows
  if [ "$1" = linux ]; then
    rm -rf "${work:?}/home"
    mkdir -p "$work/home/data/Lorvane/Vesk"
  else
    local local_data
    for local_data in "$wine_users"/*/AppData/Local; do
      [ "$(basename "$(dirname "$(dirname "$local_data")")")" = Public ] && continue
      rm -rf "$local_data/Lorvane"
      mkdir -p "$local_data/Lorvane/Vesk"
    done
  fi
}

# Waits (a minute at most) for a probe to end: the next one would find the single-instance lock held.
reap() {  # reap <pid>
  for _ in $(seq 600); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    echo "wine_bench: a probe did not end" >&2
    kill "$1" 2>/dev/null || true
    return 1
  fi
  wait "$1" 2>/dev/null || true
}

# Prints the microseconds from the start of the platform's probe to its first painted frame.
first_frame_us() {  # first_frame_us linux|windows
  forget_downloads "$1"
  local start end line out pid
  start=${EPOCHREALTIME/./}
  exec {out}< <("run_$1" first-frame 2>>"$work/$1.log")
  pid=$!
  read -r -t 120 -u "$out" line || line=
  end=${EPOCHREALTIME/./}
  exec {out}<&-
  reap "$pid"
  if [ "${line%$'\r'}" != shown ]; then
    echo "wine_bench: the $1 probe showed no frame (see $work/$1.log)" >&2
    return 1
  fi
  echo $((end - start))
}

# Prints the value of one "name value" line of the probe's output.
value_of() {  # value_of <name> <output>
  printf '%s\n' "$2" | tr -d '\r' | sed -n "s/^$1 //p"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# One start of each first, not counted: the file caches and Wine's services warm up.
first_frame_us linux >/dev/null
first_frame_us windows >/dev/null
declare -A frames=()
for _ in $(seq "$rounds"); do
  for platform in linux windows; do
    frames[$platform]+="$(first_frame_us "$platform") "
  done
done
declare -A full=() hover=() shown_peak=() peak=()
for platform in linux windows; do
  output=$("run_$platform" repaint "$repaints" 2>>"$work/$platform.log")
  full[$platform]=$(value_of full_repaint_us "$output")
  hover[$platform]=$(value_of hover_repaint_us "$output")
  forget_downloads "$platform"
  output=$("run_$platform" download 2>>"$work/$platform.log")
  shown_peak[$platform]=$(value_of shown_peak_kb "$output")
  peak[$platform]=$(value_of peak_kb "$output")
  if [ -z "${full[$platform]}" ] || [ -z "${hover[$platform]}" ] || [ -z "${shown_peak[$platform]}" ] ||
    [ -z "${peak[$platform]}" ]; then
    echo "wine_bench: the $platform probe gave no figures (see $work/$platform.log)" >&2
    exit 1
  fi
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

row() {  # row <measure> <linux> <windows>
  awk -v m="$1" -v l="$2" -v w="$3" 'BEGIN { printf "%-36s %12.2f %16.2f %8.2f\n", m, l, w, w / l }'
}
linux_frame=$(for v in ${frames[linux]}; do echo "$v"; done | median)
windows_frame=$(for v in ${frames[windows]}; do echo "$v"; done | median)
printf '%-36s %12s %16s %8s\n' measure Linux "Windows (Wine)" ratio
row "start to first frame, ms (median of $rounds)" "$(awk -v v="$linux_frame" 'BEGIN { print v / 1000 }')" \
  "$(awk -v v="$windows_frame" 'BEGIN { print v / 1000 }')"
row "full repaint, µs (median of $repaints)" "${full[linux]}" "${full[windows]}"
row "hover repaint, µs (median of $repaints)" "${hover[linux]}" "${hover[windows]}"
megabytes() { awk -v v="$1" 'BEGIN { print v / 1024 }'; }
row "peak memory at the first frame, MB" "$(megabytes "${shown_peak[linux]}")" "$(megabytes "${shown_peak[windows]}")"
row "peak memory of a download, MB" "$(megabytes "${peak[linux]}")" "$(megabytes "${peak[windows]}")"
echo "first frames, ms: Linux $(for v in ${frames[linux]}; do printf '%d ' $((v / 1000)); done)/ Windows $(for v in ${frames[windows]}; do printf '%d ' $((v / 1000)); done)"
echo "load average: $load_before before, $load_after after ($(nproc) cores)"
