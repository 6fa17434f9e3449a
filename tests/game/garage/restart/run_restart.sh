#!/bin/sh
# Run the garage's two scripts as two runs of the game on one store: what the first saves, the
# second (a new process) must show. Exit 0 when both held.
#   run_restart.sh RUNNER DIR
set -u
runner=$1
here=$2
data=$(mktemp -d "${TMPDIR:-/tmp}/stuntdrive-garage-restart-XXXXXX") || exit 2
"$runner" --headless --script "$here/1_save.txt" --data-dir "$data"
first=$?
"$runner" --headless --script "$here/2_level.txt" --data-dir "$data"
second=$?
rm -rf "$data"
[ $first -eq 0 ] && [ $second -eq 0 ]
