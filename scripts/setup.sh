#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing. Prints one line
# per step; the package manager's whole output goes to build/setup.log, whose last lines are shown
# when a step fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  build-essential cmake pkg-config git ca-certificates openssl
  zlib1g-dev libminizip-dev libstb-dev libcurl4-openssl-dev libssl-dev
  libpugixml-dev libcairo2-dev libpango1.0-dev libx11-dev libxext-dev libxcomposite-dev
  fonts-wqy-microhei libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  osslsigncode xvfb xdotool xcompmgr imagemagick clang libclang-rt-14-dev python3
  nginx  # the tests serve a release with it, as the maker's web server does
  # The Windows builds: the cross compilers with the posix thread model (the win32 model has no
  # std::mutex), zlib for them, and Wine, which runs the 64-bit Windows tests.
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64
  locales  # the Windows tests run under a zh_CN.UTF-8 locale, where Wine maps generic faces to a Chinese one
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi

mkdir -p "$root/build"
log="$root/build/setup.log"
: > "$log"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

step() {  # step <what> <command...>
  local what=$1
  shift
  echo "setup: $what"
  if ! "$@" >> "$log" 2>&1; then
    echo "setup: failed while $what; the last lines of $log:" >&2
    tail -n 25 "$log" >&2
    exit 1
  fi
}

echo "setup: ${#missing[@]} of ${#packages[@]} packages missing: ${missing[*]}"
step "updating the package lists" "${sudo_cmd[@]}" apt-get update
step "installing the missing packages" "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
echo "setup: done (the package manager's output is in $log)"
