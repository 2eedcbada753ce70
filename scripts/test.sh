#!/usr/bin/env bash
# Builds and runs every test: the normal build, the whole suite again under AddressSanitizer and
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
for target in "$root"/build/fuzz/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$root/build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="$root/tests/fuzz/seeds/${name#fuzz_}"
  [ -d "$seeds" ] || seeds=
  echo "-- $name"
  "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" $seeds 2>&1 | tail -n 3
done
echo "== all tests passed"
