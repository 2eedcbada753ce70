#!/usr/bin/env bash
# wine_prefix.sh make|start|stop
#   make   a fresh prefix (see wine_env.sh for where): the locale generated, wineboot, the null
#          graphics driver, so that windows, timers and layered windows work without an X server.
#          An earlier prefix is removed only when it carries this script's marker.
#   start  keeps one wineserver running with the prefix's services, so that each test program
#          starts at once; should stop never come, it ends itself five minutes after the last one.
#   stop   ends that wineserver and the programs still running in the prefix.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"

make_prefix() {
  if [ -e "$wine_dir" ]; then
    if [ ! -e "$wine_marker" ]; then
      echo "wine_prefix: $wine_dir exists and is no prefix of ours; not touching it" >&2
      exit 1
    fi
    "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$wine_dir"
  fi
  mkdir -p "$wine_dir" "$HOME" "$LOCPATH"
  touch "$wine_marker"
  localedef -i zh_CN -f UTF-8 -c "$LOCPATH/zh_CN.UTF-8"
  local log=$wine_dir/wineboot.log
  # Under one minute even on a loaded machine (6-8 s when idle); a hang would stall the stage. The
  # server writes the registry out when it ends, which -w waits for.
  if ! timeout 300 "$WINELOADER" wineboot -i </dev/null >"$log" 2>&1 ||
    ! timeout 120 "$WINELOADER" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >>"$log" 2>&1 ||
    ! timeout 120 "$WINESERVER" -w || ! grep -q '"Graphics"="null"' "$WINEPREFIX/user.reg"; then
    echo "wine_prefix: the prefix in $wine_dir could not be made; the end of $log:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}

case ${1:-} in
  make) make_prefix ;;
  start)
    # The services that the first program of a session starts outlive it and keep its standard
    # streams: started here on /dev/null, they hold no pipe of a test runner open.
    "$WINESERVER" -p300 </dev/null >/dev/null 2>&1
    timeout 120 "$WINELOADER" cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  stop) "$WINESERVER" -k 2>/dev/null || true ;;
  *)
    echo "usage: $0 make|start|stop" >&2
    exit 2
    ;;
esac
