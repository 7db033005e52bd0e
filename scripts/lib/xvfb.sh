# shellcheck shell=bash
# Sourced by scripts and tests that need a virtual screen of their own.
#
# start_xvfb GEOMETRY [LOG]: starts Xvfb with one screen of GEOMETRY (for example 1024x768x24)
# on a display number the server picks itself (-displayfd), so two runs started at the same
# moment never take the same one and a display someone else holds is never used. Returns once
# the server accepts clients; sets xvfb_display (":N") and xvfb_pid. Non-zero if it did not
# start (a server that did not come up in 10 s is stopped again).
start_xvfb() {
  local geometry=$1 log=${2:-/dev/null} number_file i
  number_file=$(mktemp "${TMPDIR:-/tmp}/xvfb-display.XXXXXX")
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$number_file" >"$log" 2>&1 &
  xvfb_pid=$!
  xvfb_display=
  for ((i = 0; i < 100; i++)); do
    if [ -s "$number_file" ]; then
      xvfb_display=:$(head -n 1 "$number_file")
      break
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  [ -n "$xvfb_display" ] && return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  return 1
}
