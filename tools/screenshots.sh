#!/bin/sh
# `make screenshots` (sh tools/screenshots.sh BUILD_DIR): run every tools/screenshots/*.txt in
# the real window on a virtual screen (Xvfb, 1280x720), each in a fresh data folder; each
# script writes its picture under docs/images/.
set -u
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
case $build in /*) ;; *) build="$root/$build" ;; esac
exe="$build/app/stuntdrive"
if ! "$exe" --has-desktop; then
  echo "screenshots: $exe has no desktop front end" >&2
  exit 1
fi
cd "$root" || exit 1
mkdir -p docs/images
status=0
for script in tools/screenshots/*.txt; do
  data=$(mktemp -d "${TMPDIR:-/tmp}/stuntdrive-shot-XXXXXX") || exit 1
  if SDL_AUDIODRIVER=dummy xvfb-run -a -f "$data/Xauthority" -s "-screen 0 1280x720x24" \
       "$exe" --script "$script" --data-dir "$data" --window 1280x720 > "$data/out.txt" 2>&1; then
    echo "screenshots: $script"
  else
    echo "screenshots: $script failed:" >&2
    cat "$data/out.txt" >&2
    status=1
  fi
  rm -rf "$data"
done
exit $status
