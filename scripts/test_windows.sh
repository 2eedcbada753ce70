#!/usr/bin/env bash
# The Windows stage of scripts/test.sh, which runs it after the Linux tests; runs alone as well.
# Builds the i686 and x86_64 Windows programs with mingw-w64, makes a fresh Wine prefix
# (scripts/wine_prefix.sh) and runs the x86_64 suites under wine64 with ctest, then prints how many
# tests ran and refuses a run in which a suite ran none.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${VESK_JOBS:-$(nproc)}
start=$SECONDS

build() {  # build <dir> <target> <cmake args...>
  local dir=$1 target=$2
  shift 2
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs" --target "$target"
}

# 32-bit programs cannot run here (no 32-bit Wine): the i686 build makes the programs only, the
# product (upgrade.exe) first.
for program in upgrade vesk-console vesk-gallery; do
  build "$root/build/win32-i686" "$program" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-i686.cmake"
done
# The signer tests' signed files are made on Linux (OpenSSL, osslsigncode) when the suite runs.
build "$root/build/release" signing-catalogue
build "$root/build/win32-x86_64" all -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DVESK_SIGNING_CATALOGUE="$root/build/release/tests/support/signing-catalogue"
"$root/scripts/wine_prefix.sh" make
"$root/scripts/wine_prefix.sh" start
trap '"$root/scripts/wine_prefix.sh" stop' EXIT
windows_log=$root/build/win32-x86_64/windows-tests.log
ctest --test-dir "$root/build/win32-x86_64" --output-on-failure --timeout 300 -j"$jobs" | tee "$windows_log"
"$root/scripts/wine_prefix.sh" stop
trap - EXIT
# wine64 ends a program it cannot run with exit code 0 and no word, and a suite whose program lists
# no test adds none: each suite must have run tests, and every test passes only on gtest's summary.
windows_suites=(platform_win32_tests drawing_win32_tests graphics_win32_tests signing_win32_tests app_win32_tests
  download_win32_tests install_win32_tests window_win32_tests console_win32_tests flow_win32_tests
  ui_app_win32_tests ui_win32_tests render_win32_tests ui_controls_win32_tests ui_window_win32_tests
  ui_animation_win32_tests gallery_win32_tests)
# The fixtures beside the suites (the signing catalogue, made on Linux) are no test that ran here.
windows_ran=0
for suite in "${windows_suites[@]}"; do
  ran=$(grep -cE "Test +#[0-9]+: ${suite}\..* Passed" "$windows_log" || true)
  if [ "$ran" -eq 0 ]; then
    echo "!! $suite ran no test under wine64" >&2
    exit 1
  fi
  echo "-- $suite: $ran tests ran under wine64"
  windows_ran=$((windows_ran + ran))
done
echo "-- Windows: ${windows_ran} tests ran under wine64; the stage took $((SECONDS - start)) s"

