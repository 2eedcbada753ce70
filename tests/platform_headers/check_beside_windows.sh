#!/usr/bin/env bash
# check_beside_windows.sh <windows c++ compiler> <source root> <unit> <work folder>
# Compiles every platform header after the Windows headers that the Windows implementation
# includes, with each macro those headers define (and the standard library does not) made a
# stray token: a platform header that names one fails to compile.
set -euo pipefail
cxx=$1 root=$2 unit=$3 work=$4
flags=(-std=c++20 -DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN -x c++)
std=$work/standard.h
windows=$work/windows.h
grep '^#include <' "$unit" > "$std"
cat > "$windows" <<'HEADERS'
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wincrypt.h>
#include <wintrust.h>
#include <softpub.h>
#include <tlhelp32.h>
#include <uxtheme.h>
#include <dwmapi.h>
#include <winhttp.h>
#include <urlmon.h>
#include <msxml2.h>
HEADERS
macros() { "$cxx" "${flags[@]}" -dM -E "$@" | sed -nE 's/^#define ([A-Za-z_][A-Za-z0-9_]*).*/\1/p' | sort -u; }
macros "$std" > "$work/standard.names"
# wininet.h cannot share a unit with winhttp.h; its names are collected on their own.
{ macros "$windows"; printf '#include <windows.h>\n#include <wininet.h>\n' | macros -; } | sort -u > "$work/windows.names"
comm -13 "$work/standard.names" "$work/windows.names" | grep -v '^_' |
  sed -E 's/.*/#undef &\n#define & @/' > "$work/stray.h"
count=$(grep -c '^#define' "$work/stray.h")
{
  cat "$std"
  cat "$windows"
  printf '#include "%s"\n' "$work/stray.h"
  grep '^#include "' "$unit"
} > "$work/beside_windows.cpp"
"$cxx" -std=c++20 -DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN -fsyntax-only -I"$root" "$work/beside_windows.cpp"
echo "platform headers compile beside $count macros of the Windows headers"
