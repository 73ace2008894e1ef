#!/bin/sh
# A real window, killed with SIGKILL as a crash or a power cut would end it,
# leaves its recovery copy behind: started on an instrument file (a new
# project with that zone imported, so unsaved work), the copy appears
# within the recovery delay, and after the kill it is a readable project
# that the next start would offer (its lock is free).
# Usage: killed_window_leaves_a_copy.sh REBOUND REBOUND_CLI INSTRUMENT_FILE
set -eu
. "$(dirname "$0")/recovery_copy.sh"
rebound=$1 cli=$2 instrument=$3
work=$(mktemp -d)
trap 'kill -9 "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/data"
cp "$instrument" "$work/home/A1.kst"
cd "$work/home"
HOME="$work/home" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=offscreen "$rebound" "$work/home/A1.kst" \
  >"$work/out" 2>&1 &
pid=$!
recovery="$work/data/rebound/recovery"
wait_for_copy "$recovery"
[ -n "$copy" ] || { echo "no recovery copy within 10 s"; cat "$work/out"; exit 1; }
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
[ -f "$copy" ] || { echo "the copy went with the window"; exit 1; }
"$cli" info "$copy" --json >"$work/info" || { echo "the copy does not read as a project"; exit 1; }
grep -q '"components"' "$work/info"
# The copy names no original file (a new project) and counts its zones.
note="$recovery/$(basename "$copy" .prj).txt"
grep -q '^original=$' "$note"
grep -q '^zones=[1-9]' "$note"
echo "recovery copy left by the killed window: $copy"
