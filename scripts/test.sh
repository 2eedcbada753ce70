#!/usr/bin/env bash
# Builds and runs every test: the normal build, the Windows builds (i686, the product, and x86_64,
# whose suites run under wine64), the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded download, server and UI application tests under
# ThreadSanitizer, and a short run of each fuzz target.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"

jobs=$(nproc)
fuzz_seconds=${VESK_FUZZ_SECONDS:-20}

build() {  # build <dir> <target> <cmake args...>
  local dir=$1 target=$2
  shift 2
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs" --target "$target"
}

echo "== build"
build "$root/build/release" all
echo "== tests"
ctest --test-dir "$root/build/release" --output-on-failure -j"$jobs"

echo "== Windows builds and tests under wine64"
"$root/scripts/test_windows.sh"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
build "$root/build/asan" all -DCMAKE_BUILD_TYPE=Debug -DVESK_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/asan" --output-on-failure -j"$jobs"

echo "== download, update server and UI application tests under ThreadSanitizer"
build "$root/build/tsan" download_tests -DCMAKE_BUILD_TYPE=Debug -DVESK_TSAN=ON
cmake --build "$root/build/tsan" -j"$jobs" --target server_tests ui_app_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build/tsan" --output-on-failure -R '^(download|server|ui_app)_tests$'

echo "== fuzz targets (${fuzz_seconds}s each)"
build "$root/build/fuzz" fuzz_all -DVESK_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
findings=()
for target in "$root"/build/fuzz/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$root/build/fuzz/corpus/$name"
  artifacts="$root/build/fuzz/artifacts/$name"
  log="$root/build/fuzz/logs/$name.log"
  mkdir -p "$corpus" "$artifacts" "$root/build/fuzz/logs"
  seeds="$root/tests/fuzz/seeds/${name#fuzz_}"
  [ -d "$seeds" ] || seeds=
  echo "-- $name"
  # Inputs kept from earlier runs stay; only the ones this run writes count as its findings.
  declare -A kept=()
  for file in "$artifacts"/*; do
    if [ -e "$file" ]; then kept[$file]=1; fi
  done
  status=0
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 \
    -print_final_stats=0 -artifact_prefix="$artifacts/" "$corpus" $seeds >"$log" 2>&1 || status=$?
  # A slow input is worth a look but no failure: under load any input may be slow.
  written=()
  for file in "$artifacts"/*; do
    if [ -e "$file" ] && [ -z "${kept[$file]:-}" ] && [[ $file != */slow-unit-* ]]; then written+=("$file"); fi
  done
  unset kept
  if [ "$status" -ne 0 ] || [ "${#written[@]}" -gt 0 ]; then
    # The report: the log without libFuzzer's progress lines ("#<runs> NEW ...").
    sed -E '/^#[0-9]+[[:space:]]/d' "$log"
    echo "!! $name found a failure (exit status $status); whole log: $log"
    for file in "${written[@]}"; do echo "!! input kept: $file"; done
    findings+=("$name")
  else
    tail -n 3 "$log"
  fi
done
if [ "${#findings[@]}" -gt 0 ]; then
  echo "!! fuzz findings in: ${findings[*]}" >&2
  exit 1
fi
echo "== all tests passed"
