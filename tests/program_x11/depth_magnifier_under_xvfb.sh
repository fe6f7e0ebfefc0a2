#!/usr/bin/env bash
# The depth magnifier as the window manager and the operator see it: the real
# executable in a demo program folder with the logger-box emulator, on a
# virtual display with a window manager. Opened from the depth panel's button,
# the magnifier must be the main window's (transient for it), modeless, and
# stay above the main window while frames come in with no input, and after
# clicks on the main window, which take the focus there as in any window the
# magnifier does not hold.
set -euo pipefail
build="$1"
work=$(mktemp -d /tmp/zev_x11_magnifier_XXXXXX)
trap 'rm -rf "$work"' EXIT
demo="$work/demo"
mkdir -p "$demo/Demo" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/ZEV" "$build/emulator/libftd2xx.so" "$demo/"
cp "$(dirname "$0")/../../demo/emulator.ini" "$demo/"
cp "$build/Demo/demo_zev.qvd" "$build/Demo/demo_zev.hed" "$demo/Demo/"
shots="$build/renders"
mkdir -p "$shots"

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
demo="$1"; shots="$2"
source "$(dirname "$0")/session_helpers.sh"
start_window_manager
fail() { echo "$1" >&2; import -window root "$shots/depth_magnifier_failure.png" || true; exit 1; }
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | awk '{ print $NF }'; }
# The window manager's stacking order, bottom to top, one decimal id a line.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x' | while read -r id; do echo $(( id )); done; }
place_in_stack() { stacking | grep -n -x "$1" | cut -d: -f1; }
above_main() {
  local magnifier_at main_at
  magnifier_at=$(place_in_stack "$magnifier"); main_at=$(place_in_stack "$main")
  [ -n "$magnifier_at" ] && [ -n "$main_at" ] && [ "$magnifier_at" -gt "$main_at" ]
}
# The magnifier is above the main window now and for $1 seconds more.
stays_above() { holds_for "$1" above_main; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# The depth panel's magnifier button, and a quiet place of the main window's
# client area (the depth-log image) away from the magnifier.
magnifier_button=(415 100)
log_image=(250 450)

(cd "$demo" && exec ./ZEV) &
program=$!
main=$(find_window '^ZEV Acquisition software version' 60) || fail "main window never appeared"
until_true 30 'xdotool search --onlyvisible --name "^Channel$" >/dev/null 2>&1' || fail "the scope window never appeared"
until_true 30 '[ -f "$demo/OvZEV.cfg" ]' || fail "the settings were never written"

click "$main" "${magnifier_button[@]}"
magnifier=$(find_window '^Depth magnifier$' 20) || fail "the depth panel's button did not open the magnifier"
until_true 10 'viewable "$magnifier"' || fail "the magnifier never showed"
[ "$(( $(transient_for "$magnifier") ))" = "$main" ] ||
  fail "the magnifier is transient for $(transient_for "$magnifier"), not for the main window $main"
if xprop -id "$magnifier" _NET_WM_STATE | grep -q MODAL; then fail "the magnifier is modal"; fi

# Frames arrive and the windows repaint; nobody touches anything.
stays_above 5 || fail "the magnifier fell behind the main window with no input"
import -window root "$shots/depth_magnifier_shown.png"

for round in 1 2 3; do
  click "$main" "${log_image[@]}"
  until_true 5 '[ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ]' ||
    fail "a click on the main window did not make it the active window (round $round)"
  stays_above 2 || fail "the magnifier fell behind the main window after a click on it (round $round)"
done
until_true 10 'xdotool windowactivate --sync "$main" 2>/dev/null' || fail "the main window could not be activated"
stays_above 2 || fail "the magnifier fell behind the main window when it was activated"
import -window root "$shots/depth_magnifier_after_clicks.png"

xdotool windowactivate --sync "$magnifier" key Escape
until_true 10 '! viewable "$magnifier"' || fail "Escape did not hide the magnifier"

# Close through the window manager: Yes to the question while frames arrive.
close_program "$program" "$main"
kill "$wm" 2>/dev/null || true
SESSION
chmod +x "$work/session.sh"
cp "$(dirname "$0")/session_helpers.sh" "$work/"

HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$work/session.sh" "$demo" "$shots"
echo "the depth magnifier was the main window's, modeless, and stayed above it"
