# Sourced by wine_prefix.sh and wine_run.sh: the environment of the Windows tests' Wine prefix.
# VESK_WINE_DIR names the folder that holds the prefix, its locale and its home; by default
# build/wine of this tree. Wine runs 64-bit only (no 32-bit Wine here), under a zh_CN.UTF-8 locale
# of its own (generic faces then map to a Chinese one) that leaves the machine's locales alone.
# The prefix has no display, unless VESK_WINE_DESKTOP is 1: the desktop prefix (by default
# build/wine-desktop) draws on a private X server of its own, whose display name its folder keeps.
wine_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "${VESK_WINE_DESKTOP:-0}" = 1 ]; then
  wine_dir=${VESK_WINE_DIR:-$wine_root/build/wine-desktop}
else
  wine_dir=${VESK_WINE_DIR:-$wine_root/build/wine}
fi
wine_display_file=$wine_dir/display
wine_marker=$wine_dir/.vesk-wine-prefix
export WINEPREFIX=$wine_dir/prefix
export WINEARCH=win64
export WINELOADER=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: nothing under test needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=$wine_dir/home
export LOCPATH=$wine_dir/locale
export LANG=zh_CN.UTF-8
unset LC_ALL DISPLAY WAYLAND_DISPLAY
if [ "${VESK_WINE_DESKTOP:-0}" = 1 ] && [ -s "$wine_display_file" ]; then
  DISPLAY=$(cat "$wine_display_file")
  export DISPLAY
fi
