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
# The end-to-end tests of the windowed upgrade.exe drive it from the host (xdotool, ImageMagick, the
# update server): their harness is a Linux program, which the Windows build's tests run. The x86_64
# build's import checks read the i686 programs too.
build "$root/build/release" window-e2e-wine
build "$root/build/win32-x86_64" all -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DVESK_SIGNING_CATALOGUE="$root/build/release/tests/support/signing-catalogue" \
  -DVESK_WINDOW_E2E_HARNESS="$root/build/release/tests/window_e2e/window-e2e-wine" \
  -DVESK_I686_BUILD="$root/build/win32-i686"
"$root/scripts/wine_prefix.sh" make
"$root/scripts/wine_prefix.sh" start
# The desktop prefix (of the end-to-end suite and the window read-back suites) is made and ended by
# a ctest fixture; should ctest be cut short, its X server goes here too.
desktop_prefix=$root/build/win32-x86_64/tests/window_e2e_win32/wine-desktop
stop_prefixes() {
  "$root/scripts/wine_prefix.sh" stop
  if [ -e "$desktop_prefix" ]; then VESK_WINE_DESKTOP=1 VESK_WINE_DIR=$desktop_prefix "$root/scripts/wine_prefix.sh" stop; fi
}
trap stop_prefixes EXIT
windows_log=$root/build/win32-x86_64/windows-tests.log
windows_junit=$root/build/win32-x86_64/windows-tests.xml
status=0
ctest --test-dir "$root/build/win32-x86_64" --output-on-failure --timeout 300 -j"$jobs" \
  --output-junit "$windows_junit" | tee "$windows_log" || status=$?
if [ "$status" -ne 0 ]; then
  # A program that Wine ended before its main function printed a word is run once more; a test that
  # ran and failed fails the stage at once.
  if ! unstarted=$("$root/scripts/wine_unstarted.py" "$windows_junit") || [ -z "$unstarted" ]; then exit "$status"; fi
  echo "-- Wine ended these programs before they started; they run once more:"
  printf '   %s\n' "$unstarted"
  ctest --test-dir "$root/build/win32-x86_64" --output-on-failure --timeout 300 --rerun-failed | tee -a "$windows_log"
fi
"$root/scripts/wine_prefix.sh" stop
trap - EXIT
# wine64 ends a program it cannot run with exit code 0 and no word, and a suite whose program lists
# no test adds none: each suite must have run tests, and every test passes only on gtest's summary.
windows_suites=(platform_win32_tests drawing_win32_tests graphics_win32_tests signing_win32_tests app_win32_tests
  download_win32_tests install_win32_tests window_win32_tests console_win32_tests flow_win32_tests
  ui_app_win32_tests app_program_win32_tests install_program_win32_tests flow_program_win32_tests
  window_e2e_win32_tests xp_win32_tests ui_win32_tests render_win32_tests ui_controls_win32_tests
  ui_window_win32_tests ui_animation_win32_tests ui_window_desktop_win32_tests gallery_win32_tests)
# The import checks read the programs' files on the host.
host_suites=(imports_win32_tests)
# The fixtures beside the suites (the signing catalogue, made on Linux) are no test that ran here.
windows_ran=0
passed() {  # passed <suite>: how many of its tests passed, refusing a suite that ran none
  local ran
  ran=$(grep -cE "Test +#[0-9]+: $1\..* Passed" "$windows_log" || true)
  if [ "$ran" -eq 0 ]; then
    echo "!! $1 ran no test" >&2
    exit 1
  fi
  echo "$ran"
}
for suite in "${windows_suites[@]}"; do
  ran=$(passed "$suite")
  echo "-- $suite: $ran tests ran under wine64"
  windows_ran=$((windows_ran + ran))
done
host_ran=0
for suite in "${host_suites[@]}"; do
  ran=$(passed "$suite")
  echo "-- $suite: $ran tests of the Windows programs' files ran on the host"
  host_ran=$((host_ran + ran))
done
echo "-- Windows: ${windows_ran} tests ran under wine64 and ${host_ran} on the host; the stage took $((SECONDS - start)) s"

