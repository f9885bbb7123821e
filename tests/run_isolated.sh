#!/usr/bin/env bash
# Starts one test in folders of its own: CTest points HOME, XDG_CONFIG_HOME,
# XDG_CACHE_HOME, XDG_DATA_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR below
# FOLDER (see vek_add_isolated_test in CMakeLists.txt); this empties FOLDER,
# makes those folders and runs the test, which then finds nothing of the
# caller's configuration and writes nothing into it.
#   run_isolated.sh FOLDER COMMAND [ARGUMENT...]
set -eu
folder="$1"
shift
case "$folder" in
    */test-env/?*) ;;
    *) echo "run_isolated.sh: unexpected folder $folder" >&2; exit 2 ;;
esac
rm -rf -- "$folder"
mkdir -p -- "$folder"
for dir in "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"; do
    mkdir -p -- "$dir"
done
chmod 0700 -- "$XDG_RUNTIME_DIR"
exec "$@"
