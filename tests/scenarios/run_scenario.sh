#!/bin/sh
# Run one console script through the headless runner in a fresh data folder (so no scenario
# sees another's saved state), then remove the folder. Exit with the runner's status.
#   run_scenario.sh RUNNER SCRIPT [RUNNER ARGS...]
set -u
runner=$1
script=$2
shift 2
dir=$(mktemp -d "${TMPDIR:-/tmp}/stuntdrive-scenario-XXXXXX") || exit 2
"$runner" --headless --script "$script" --data-dir "$dir" "$@"
status=$?
rm -rf "$dir"
exit $status
