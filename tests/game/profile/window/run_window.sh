#!/bin/sh
# Run the window's name-typing script in a real window under Xvfb, in a fresh data folder.
# Exit 77 (skipped) when the build has no desktop front end or xvfb-run is missing.
#   run_window.sh RUNNER SCRIPT
set -u
runner=$1
script=$2
"$runner" --has-desktop || exit 77
command -v xvfb-run >/dev/null 2>&1 || exit 77
data=$(mktemp -d "${TMPDIR:-/tmp}/stuntdrive-profile-window-XXXXXX") || exit 2
# The screen's authority file in the data folder: xvfb-run's own folder, when it cannot be
# removed, turns the game's exit status into 5.
LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy xvfb-run -a -f "$data/Xauthority" -s "-screen 0 1280x720x24" \
  "$runner" --script "$script" --data-dir "$data"
status=$?
rm -rf "$data"
exit $status
