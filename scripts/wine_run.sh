#!/usr/bin/env bash
# wine_run.sh <program.exe> [arguments...]
# Runs a 64-bit Windows program in the tests' Wine prefix (made by wine_prefix.sh) and answers its
# exit code. The build's emulator for the x86_64 Windows programs, so ctest runs them through it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
if [ ! -e "$wine_marker" ]; then
  echo "wine_run: no Wine prefix in $wine_dir; make one with scripts/wine_prefix.sh make" >&2
  exit 2
fi
exec "$WINELOADER" "$@"
