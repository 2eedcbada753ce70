#!/usr/bin/env bash
# wine_prefix.sh make|start|stop
#   make   a fresh prefix (see wine_env.sh for where): the locale generated, wineboot, the null
#          graphics driver, so that windows, timers and layered windows work without an X server.
#          An earlier prefix is removed only when it carries this script's marker.
#   start  keeps one wineserver running with the prefix's services, so that each test program
#          starts at once; should stop never come, it ends itself five minutes after the last one.
#   stop   ends that wineserver and the programs still running in the prefix.
# With VESK_WINE_DESKTOP=1 the desktop prefix keeps Wine's X11 driver instead, on a private Xvfb
# with a compositing manager (bare Xvfb does not blend semi-transparent windows) that make or start
# brings up and stop ends.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"
desktop=${VESK_WINE_DESKTOP:-0}

# True when the pid file names a running process of that program, which this script started.
running() {  # running <pid file> <program>
  [ -s "$1" ] && [ "$(ps -o comm= -p "$(cat "$1")" 2>/dev/null)" = "$2" ]
}

start_display() {
  if running "$wine_dir/xvfb.pid" Xvfb && running "$wine_dir/xcompmgr.pid" xcompmgr; then return; fi
  stop_display
  local number=$wine_dir/display.number
  : >"$number"
  # The server picks a free display itself; it writes the number once it listens.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number" </dev/null >"$wine_dir/xvfb.log" 2>&1 &
  echo $! >"$wine_dir/xvfb.pid"
  local waited=0
  while ! grep -q '[0-9]' "$number"; do
    if ((waited >= 300)) || ! running "$wine_dir/xvfb.pid" Xvfb; then
      echo "wine_prefix: the X server for $wine_dir did not start; its log:" >&2
      tail -n 20 "$wine_dir/xvfb.log" >&2
      exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  echo ":$(tr -dc '0-9' <"$number")" >"$wine_display_file"
  DISPLAY=$(cat "$wine_display_file") xcompmgr </dev/null >"$wine_dir/xcompmgr.log" 2>&1 &
  echo $! >"$wine_dir/xcompmgr.pid"
  sleep 0.2
  if ! running "$wine_dir/xcompmgr.pid" xcompmgr; then
    echo "wine_prefix: the compositing manager did not start; its log:" >&2
    tail -n 20 "$wine_dir/xcompmgr.log" >&2
    exit 1
  fi
  DISPLAY=$(cat "$wine_display_file")
  export DISPLAY
}

stop_display() {
  local program
  for program in xcompmgr Xvfb; do
    local pid_file=$wine_dir/${program,,}.pid
    if running "$pid_file" "$program"; then kill "$(cat "$pid_file")" 2>/dev/null || true; fi
    rm -f "$pid_file"
  done
  rm -f "$wine_display_file"
}

# The prefix without a desktop draws through the null driver; the desktop prefix keeps X11's.
null_driver() {
  [ "$desktop" = 1 ] && return
  timeout 120 "$WINELOADER" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null
}
driver_chosen() {
  if [ "$desktop" = 1 ]; then
    ! grep -q '"Graphics"=' "$WINEPREFIX/user.reg"
  else
    grep -q '"Graphics"="null"' "$WINEPREFIX/user.reg"
  fi
}

make_prefix() {
  if [ -e "$wine_dir" ]; then
    if [ ! -e "$wine_marker" ]; then
      echo "wine_prefix: $wine_dir exists and is no prefix of ours; not touching it" >&2
      exit 1
    fi
    "$WINESERVER" -k 2>/dev/null || true
    stop_display
    rm -rf "$wine_dir"
  fi
  mkdir -p "$wine_dir" "$HOME" "$LOCPATH"
  touch "$wine_marker"
  localedef -i zh_CN -f UTF-8 -c "$LOCPATH/zh_CN.UTF-8"
  local log=$wine_dir/wineboot.log
  if [ "$desktop" = 1 ]; then start_display; fi
  # Under one minute even on a loaded machine (6-8 s when idle); a hang would stall the stage. The
  # server writes the registry out when it ends, which -w waits for.
  if ! timeout 300 "$WINELOADER" wineboot -i </dev/null >"$log" 2>&1 || ! null_driver >>"$log" 2>&1 ||
    ! timeout 120 "$WINESERVER" -w || ! driver_chosen; then
    echo "wine_prefix: the prefix in $wine_dir could not be made; the end of $log:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}

case ${1:-} in
  make) make_prefix ;;
  start)
    if [ "$desktop" = 1 ]; then start_display; fi
    # The services that the first program of a session starts outlive it and keep its standard
    # streams: started here on /dev/null, they hold no pipe of a test runner open.
    "$WINESERVER" -p300 </dev/null >/dev/null 2>&1
    timeout 120 "$WINELOADER" cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  stop)
    "$WINESERVER" -k 2>/dev/null || true
    if [ "$desktop" = 1 ]; then stop_display; fi
    ;;
  *)
    echo "usage: $0 make|start|stop" >&2
    exit 2
    ;;
esac
