#!/bin/sh
# A real window asked to stop by a signal (a logout's SIGHUP, a shutdown's
# SIGTERM, Ctrl+C's SIGINT) quits as a close would, without a question: its
# unsaved work stays as the recovery copy, its lock file goes. The folder
# and the copies are their owner's alone, and the lock files and notes of
# windows that ended earlier are cleared at start.
# Usage: signalled_window_quits_cleanly.sh REBOUND INSTRUMENT_FILE
set -eu
. "$(dirname "$0")/recovery_copy.sh"
rebound=$1 instrument=$2
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/data"
cp "$instrument" "$work/home/A1.kst"
cd "$work/home"
recovery="$work/data/rebound/recovery"
# (SIGINT is handled alike, but a shell starts a background job with it
# ignored, and an ignored signal stays ignored.)
for signal in TERM HUP; do
  rm -rf "$recovery"
  mkdir -p "$recovery"
  chmod 755 "$recovery"
  # What ended windows left: a lock file and a note without a copy.
  : >"$recovery/4000001.lock"
  printf 'original=\ntime=\nzones=1\n' >"$recovery/4000002.txt"
  HOME="$work/home" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=offscreen "$rebound" "$work/home/A1.kst" \
    >"$work/out" 2>&1 &
  pid=$!
  wait_for_copy "$recovery"
  [ -n "$copy" ] || { echo "SIG$signal: no recovery copy within 10 s"; cat "$work/out"; exit 1; }
  base="$recovery/$(basename "$copy" .prj)"
  [ -f "$base.lock" ] || { echo "SIG$signal: no lock file while the window runs"; exit 1; }
  [ ! -e "$recovery/4000001.lock" ] || { echo "an ended window's lock file stayed"; exit 1; }
  [ ! -e "$recovery/4000002.txt" ] || { echo "an ended window's note stayed"; exit 1; }
  [ "$(stat -c %a "$recovery")" = 700 ] || { echo "recovery folder is $(stat -c %a "$recovery")"; exit 1; }
  [ "$(stat -c %a "$copy")" = 600 ] || { echo "copy is $(stat -c %a "$copy")"; exit 1; }
  [ "$(stat -c %a "$base.txt")" = 600 ] || { echo "note is $(stat -c %a "$base.txt")"; exit 1; }
  kill -"$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" = 0 ] || { echo "SIG$signal: the window ended with status $status"; cat "$work/out"; exit 1; }
  [ ! -e "$base.lock" ] || { echo "SIG$signal: the lock file stayed"; exit 1; }
  [ -s "$copy" ] || { echo "SIG$signal: the copy went with the window"; exit 1; }
  [ -s "$base.txt" ] || { echo "SIG$signal: the note went with the window"; exit 1; }
done
echo "the window quit cleanly on SIGTERM and SIGHUP"
