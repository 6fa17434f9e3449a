#!/bin/sh
# `make play` (sh tools/play.sh BUILD_DIR): play the game. On a machine without a display, or
# while the build has no desktop front end, the demo script (content/demo/demo.txt) runs
# headless in a throwaway data folder and its log is printed: the console's output and the
# game's diagnostic lines, in the order they were written.
set -u
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
case $build in /*) ;; *) build="$root/$build" ;; esac
exe="$build/app/stuntdrive"
if [ ! -x "$exe" ]; then
  echo "play: $exe is missing; build it first (make build)" >&2
  exit 1
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$exe" --has-desktop; then
  exec "$exe" "--content" "$root/content"
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display; playing the demo headless"
else
  echo "play: this build has no desktop front end yet; playing the demo headless"
fi
data=$(mktemp -d "${TMPDIR:-/tmp}/stuntdrive-play-XXXXXX") || exit 1
"$exe" --headless --script "$root/content/demo/demo.txt" --content "$root/content" \
  --data-dir "$data" --echo-log 2>&1
status=$?
rm -rf "$data"
exit $status
