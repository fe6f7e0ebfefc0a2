#!/usr/bin/env bash
# The program as a user starts it: the real executable in a demo program
# folder with the logger-box emulator and the demo run, on a virtual display
# with a window manager. The test finds the main window by its title, saves a
# screenshot, closes the window through the window manager, answers the exit
# question when frames arrive, and checks that the program ended and wrote its
# window-state file. The first start shows the scope window below the main
# window; a second start must put the main window where the first left it, at
# the same size.
set -euo pipefail
build="$1"
work=$(mktemp -d /tmp/zev_x11_XXXXXX)
trap 'rm -rf "$work"' EXIT
demo="$work/demo"
mkdir -p "$demo/Demo" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/ZEV" "$demo/"
cp "$build/emulator/libftd2xx.so" "$demo/"
cp "$build/Demo/demo_zev.qvd" "$build/Demo/demo_zev.hed" "$demo/Demo/"
shots="$build/renders"
mkdir -p "$shots"

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
demo="$1"; shots="$2"; start="$3"
openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 1 100); do
  wmctrl -m >/dev/null 2>&1 && break
  sleep 0.1
done
# Waits up to $2 seconds for a window whose title matches $1; prints its id.
find_window() {
  for _ in $(seq 1 $(( $2 * 10 ))); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
(cd "$demo" && exec ./ZEV) &
program=$!
main=$(find_window '^ZEV Acquisition software version' 60) || { echo "main window never appeared" >&2; exit 1; }
# Let the link connect and the status bar fill in before the screenshot.
for _ in $(seq 1 100); do
  [ -f "$demo/OvZEV.cfg" ] && break
  sleep 0.1
done
sleep 3
import -window root "$shots/program_under_xvfb_$start.png"
wmctrl -lG | awk -v id="$(printf '0x%08x' "$main")" '$1 == id { print $3, $4, $5, $6 }' > "$demo/../geometry.$start"
scope=$(find_window '^Channel$' 10) || { echo "the scope window never appeared" >&2; exit 1; }
wmctrl -lG | awk -v id="$(printf '0x%08x' "$scope")" '$1 == id { print $3, $4, $5, $6 }' > "$demo/../scope.$start"
wmctrl -i -c "$main"
# With frames arriving the program asks before it ends; No is the default, so
# the test answers Yes.
for _ in $(seq 1 100); do
  kill -0 "$program" 2>/dev/null || break
  box=$(xdotool search --name '^ZEV Acquisition software$' 2>/dev/null | head -n 1 || true)
  if [ -n "$box" ]; then
    xdotool windowactivate --sync "$box" key --clearmodifiers alt+y 2>/dev/null || true
  fi
  sleep 0.3
done
for _ in $(seq 1 300); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program" 2>/dev/null; then
  echo "the program did not end after its window was closed" >&2
  kill -9 "$program"
  exit 1
fi
wait "$program" || { echo "the program ended with a failure" >&2; exit 1; }
kill "$wm" 2>/dev/null || true
SESSION
chmod +x "$work/session.sh"

for start in 1 2; do
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$work/session.sh" "$demo" "$shots" "$start"
done
first=$(cat "$work/geometry.1"); second=$(cat "$work/geometry.2")
[ -n "$first" ] || { echo "the main window's geometry was not found" >&2; exit 1; }
[ "$first" = "$second" ] || { echo "the main window moved or grew between two starts: $first, then $second" >&2; exit 1; }
# At the first start the scope window sits below the main window, not under it.
read -r _ main_y _ main_height < "$work/geometry.1"
read -r _ scope_y _ _ < "$work/scope.1"
[ "$scope_y" -ge $(( main_y + main_height )) ] ||
  { echo "the scope window starts under the main window: its top at $scope_y, the main window's bottom at $(( main_y + main_height ))" >&2; exit 1; }

state="$demo/OvZEV.dat"
[ -f "$state" ] || { echo "no window-state file after the exit" >&2; exit 1; }
size=$(stat -c %s "$state")
[ "$size" = 193 ] || { echo "window-state file of $size bytes" >&2; exit 1; }
echo "program ran twice, showed its window where it left it and ended with its window-state file written"
