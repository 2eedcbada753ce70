#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git ca-certificates openssl
  zlib1g-dev libminizip-dev libstb-dev libcurl4-openssl-dev libssl-dev
  libpugixml-dev libcairo2-dev libpango1.0-dev libx11-dev libxext-dev libxcomposite-dev
  fonts-wqy-microhei libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  osslsigncode xvfb xdotool imagemagick clang libclang-rt-14-dev python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
