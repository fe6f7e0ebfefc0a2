#!/usr/bin/env bash
# The program as a user starts it: the real executable in a demo program
# folder with the logger-box emulator and the demo run, on a virtual display
# with a window manager. The test finds the main window by its title, saves a
# screenshot, closes the window through the window manager, answers the exit
# question when frames arrive, and checks that the program ended and wrote its
# window-state file. The first start shows the scope window below the main
# window; a second start must put the main window where the first left it, at
# the same size. The first start also opens the About box from the menu bar
# (the window manager keeps Alt+Space for its own menu), and hides the scope
# with Escape, maximises the main window and shows the scope again from the
# menu: it must come back where it was.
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
source "$(dirname "$0")/session_helpers.sh"
start_window_manager
geometry_of() { wmctrl -lG | awk -v id="$(printf '0x%08x' "$1")" '$1 == id { print $3, $4, $5, $6 }'; }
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
geometry_of "$main" > "$demo/../geometry.$start"
scope=$(find_window '^Channel$' 10) || { echo "the scope window never appeared" >&2; exit 1; }
geometry_of "$scope" > "$demo/../scope.$start"
if [ "$start" = 1 ]; then
  xdotool windowactivate --sync "$main" key --clearmodifiers alt+a
  about=$(find_window '^About ZEV Acquisition Software$' 10) ||
    { echo "Alt+A did not open the About box from the menu bar" >&2; exit 1; }
  import -window root "$shots/program_under_xvfb_about.png"
  xdotool windowactivate --sync "$about" key Return
  until_true 10 '! xdotool search --onlyvisible --name "^About ZEV Acquisition Software$" >/dev/null 2>&1' ||
    { echo "the About box did not close on Enter" >&2; exit 1; }

  before=$(geometry_of "$scope")
  xdotool windowactivate --sync "$scope" key Escape
  until_true 10 '! viewable "$scope"' || { echo "Escape did not hide the scope window" >&2; exit 1; }
  wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz
  until_true 10 'xprop -id "$main" _NET_WM_STATE | grep -q MAXIMIZED_HORZ' ||
    { echo "the main window was not maximised" >&2; exit 1; }
  # Tools, then its second item, "Extended Scope Tool".
  shown=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l)
  xdotool windowactivate --sync "$main" key --clearmodifiers alt+t
  until_true 10 '[ "$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l)" -gt "$shown" ]' ||
    { echo "Alt+T did not open the Tools menu" >&2; exit 1; }
  xdotool key Down Return
  until_true 10 'viewable "$scope"' || { echo "the menu did not show the scope window again" >&2; exit 1; }
  until_true 5 '[ "$(geometry_of "$scope")" = "$before" ]' ||
    { echo "the scope window came back elsewhere: at $before before Escape, at $(geometry_of "$scope") after" >&2; exit 1; }
  import -window root "$shots/program_under_xvfb_scope_again.png"
  wmctrl -i -r "$main" -b remove,maximized_vert,maximized_horz
  until_true 10 '! xprop -id "$main" _NET_WM_STATE | grep -q MAXIMIZED_HORZ' ||
    { echo "the main window stayed maximised" >&2; exit 1; }
fi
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
cp "$(dirname "$0")/session_helpers.sh" "$work/"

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
