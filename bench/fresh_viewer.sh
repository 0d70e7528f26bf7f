#!/usr/bin/env bash
# Starts the program as a user's first start on a file: tools/startprobe
# --first-row FILE, linked into a program folder of its own (the settings
# file goes beside the program when it may), with a home and XDG folders of
# its own, offscreen unless QT_QPA_PLATFORM says otherwise. The probe
# prints the time from this launch to the first painted row of the file's
# table ("bench-seconds S", for bench/pairs.sh).
#
# usage: bench/fresh_viewer.sh STARTPROBE SCRATCH_DIR FILE
set -euo pipefail
probe=$1
root=$(mktemp -d "$2/viewer-XXXXXX")
# the program starts in a folder of its settings' choosing: a name relative
# to this one would be looked up there
file=$3
[[ "$file" == /* ]] || file="$PWD/$file"
mkdir -p "$root/app" "$root/home" "$root/config" "$root/cache" "$root/data" "$root/runtime"
chmod 700 "$root/runtime"
ln "$probe" "$root/app/vantrel" 2>/dev/null || cp "$probe" "$root/app/vantrel"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" \
  XDG_DATA_HOME="$root/data" XDG_RUNTIME_DIR="$root/runtime"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export VANTREL_BENCH_LAUNCHED_AT=$EPOCHREALTIME
exec "$root/app/vantrel" --first-row "$file"
