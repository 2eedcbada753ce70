#!/usr/bin/env bash
# wine_run.sh [--desktop] <program.exe> [arguments...]
# Runs a 64-bit Windows program in the tests' Wine prefix (made by wine_prefix.sh) and answers its
# exit code; with --desktop in the desktop prefix, on its X server. The build's emulator for the
# x86_64 Windows programs, so ctest runs them through it.
set -euo pipefail
if [ "${1:-}" = --desktop ]; then
  export VESK_WINE_DESKTOP=1
  shift
fi
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
if [ ! -e "$wine_marker" ]; then
  echo "wine_run: no Wine prefix in $wine_dir; make one with scripts/wine_prefix.sh make" >&2
  exit 2
fi
if [ "${VESK_WINE_DESKTOP:-0}" = 1 ] && [ -z "${DISPLAY:-}" ]; then
  echo "wine_run: the desktop prefix in $wine_dir has no X server; start it with scripts/wine_prefix.sh start" >&2
  exit 2
fi
exec "$WINELOADER" "$@"
