# What the sessions on a virtual display share; sourced by their session
# scripts, which find it beside themselves.

# Starts the window manager (its process in $wm) and waits until it runs.
start_window_manager() {
  openbox >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 1 100); do
    wmctrl -m >/dev/null 2>&1 && break
    sleep 0.1
  done
}
# Waits up to $2 seconds for a window whose title matches $1; prints its id.
find_window() {
  for _ in $(seq 1 $(( $2 * 10 ))); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# Waits up to $1 seconds for the shell condition $2.
until_true() {
  for _ in $(seq 1 $(( $1 * 10 ))); do
    eval "$2" && return 0
    sleep 0.1
  done
  return 1
}
# Whether the shell condition $2 holds all through the next $1 seconds, looked
# at every tenth of a second. The clock ends the look, not a count of looks,
# which a busy machine would stretch.
holds_for() {
  local end=$(( ${EPOCHREALTIME//[!0-9]/} + $1 * 1000000 ))
  while (( ${EPOCHREALTIME//[!0-9]/} < end )); do
    eval "$2" || return 1
    sleep 0.1
  done
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
# Closes the program $1 through the window manager (its main window $2),
# answering Yes to the exit question, and waits until it ended well.
close_program() {
  local program="$1" main="$2" box
  for _ in $(seq 1 100); do
    kill -0 "$program" 2>/dev/null || break
    box=$(xdotool search --onlyvisible --name '^ZEV Acquisition software$' 2>/dev/null | head -n 1 || true)
    if [ -n "$box" ]; then
      xdotool windowactivate --sync "$box" key --clearmodifiers alt+y 2>/dev/null || true
      until_true 1 '! viewable "$box"' ||
        xdotool windowactivate --sync "$box" key Return 2>/dev/null || true
    else
      wmctrl -i -c "$main" 2>/dev/null || true
    fi
    sleep 0.3
  done
  until_true 30 '! kill -0 "$program" 2>/dev/null' || { kill -9 "$program"; fail "the program did not end"; }
  wait "$program" || fail "the program ended with a failure"
}
