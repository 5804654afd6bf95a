#!/bin/sh
# Peak resident memory of the desktop game against the bare SDL window (bench/sdl/BareWindow.cpp), as a
# player's machine sees it: each program in a real X window (its own Xvfb, SDL's normal renderer) and,
# for reference, under SDL's dummy video driver. Each runs for SECONDS and is then asked to stop
# (SIGTERM); /usr/bin/time reports the peak. The game runs on a fresh profile in a scratch directory, on
# its title, and once more playing a 5-minute replay of the scripted player.
#   bench/peak-rss.sh [BUILD_DIR] [SECONDS] [ROUNDS]
# A measurement for bench/README.md, not a test.
set -eu
build=${1:-build}
seconds=${2:-8}
rounds=${3:-3}
game=$build/host/halvane
bare=$build/bench/bare_sdl_window
tool=$build/tools/halvane-tool
for p in "$game" "$bare" "$tool"; do
  [ -x "$p" ] || { echo "missing $p (build the halvane, bare_sdl_window and halvane-tool targets)" >&2; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$tool" autoplay --save-replay "$scratch/five.hvr" --first 1 --minutes 5 >/dev/null

# peak KiB of "$@" run for $seconds under the environment already set
peak() {
  rm -rf "$scratch/profile"
  /usr/bin/time -f %M -o "$scratch/peak" "$@" >/dev/null 2>&1 &
  pid=$!
  sleep "$seconds"
  # /usr/bin/time's child is the program: stop it, then read the figure time wrote
  pkill -TERM -P "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  tail -n 1 "$scratch/peak"
}

measure() {  # label, then the command
  label=$1
  shift
  figures=""
  i=0
  while [ "$i" -lt "$rounds" ]; do
    figures="$figures $(peak "$@")"
    i=$((i + 1))
  done
  echo "$label:$figures KiB"
}

run_all() {
  measure "  bare SDL window" "$bare"
  measure "  game, title" "$game" --windowed --data-dir "$scratch/profile"
  measure "  game, replay" "$game" --windowed --data-dir "$scratch/profile" --replay "$scratch/five.hvr"
}

export ALSOFT_DRIVERS=null
if [ "${HALVANE_RSS_IN_X:-}" = 1 ]; then
  run_all
  exit 0
fi
echo "X window (xvfb-run, SDL's default renderer):"
# One X server for all of them: this script again, inside it.
HALVANE_RSS_IN_X=1 xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$build" "$seconds" "$rounds"
echo "dummy video driver:"
SDL_VIDEODRIVER=dummy run_all
