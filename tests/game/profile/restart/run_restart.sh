#!/bin/sh
# Run the profile's two scripts as two runs of the game on one store: the name and avatar set
# up in the first must be there in the second (a new process). Exit 0 when both held.
#   run_restart.sh RUNNER DIR
set -u
runner=$1
here=$2
data=$(mktemp -d "${TMPDIR:-/tmp}/stuntdrive-profile-restart-XXXXXX") || exit 2
"$runner" --headless --script "$here/1_setup.txt" --data-dir "$data"
first=$?
"$runner" --headless --script "$here/2_check.txt" --data-dir "$data"
second=$?
rm -rf "$data"
[ $first -eq 0 ] && [ $second -eq 0 ]
