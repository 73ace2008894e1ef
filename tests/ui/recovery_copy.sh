# Sourced by the window's shell tests: waits up to 10 s until the window
# started has written its recovery copy and the copy's note into the folder
# $1, and sets `copy` to the copy's path (empty when none came).
wait_for_copy() {
  copy=
  for _ in $(seq 1 100); do
    copy=$(ls "$1"/*.prj 2>/dev/null | head -n 1 || true)
    [ -n "$copy" ] && [ -s "$1/$(basename "$copy" .prj).txt" ] && return 0
    copy=
    sleep 0.1
  done
  return 0
}
