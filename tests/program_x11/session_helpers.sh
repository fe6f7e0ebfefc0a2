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
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
