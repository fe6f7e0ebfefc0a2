#!/usr/bin/env bash
# The program's modal dialogs as the window manager and the operator see them:
# the real executable in a demo program folder with the logger-box emulator,
# on a virtual display with a window manager. The SEG-2 depth-range dialog and
# the header dialog of a new log, both opened without a parent, must be
# transient for the main window; while each is up, File > Exit from the main
# window, the probe-control bar's Power and a second Record do nothing, and the
# program ends normally once they are answered.
set -euo pipefail
build="$1"
work=$(mktemp -d /tmp/zev_x11_modal_XXXXXX)
trap 'rm -rf "$work"' EXIT
demo="$work/demo"
mkdir -p "$demo/Demo" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/ZEV" "$build/emulator/libftd2xx.so" "$demo/"
cp "$(dirname "$0")/../../demo/emulator.ini" "$demo/"
cp "$build/Demo/demo_zev.qvd" "$build/Demo/demo_zev.hed" "$build/Demo/demo_sonde.qvk" "$demo/Demo/"
shots="$build/renders"
mkdir -p "$shots"

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
demo="$1"; shots="$2"
source "$(dirname "$0")/session_helpers.sh"
start_window_manager
fail() { echo "$1" >&2; import -window root "$shots/modal_dialogs_failure.png" || true; exit 1; }
shown() { xdotool search --onlyvisible --pid "$program" 2>/dev/null | sort; }
# Waits up to $2 seconds for a window of the program that is not among $1.
new_window() {
  for _ in $(seq 1 $(( $2 * 10 ))); do
    id=$(comm -13 <(echo "$1") <(shown) | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | awk '{ print $NF }'; }
is_main() { [ "$(( $(transient_for "$1") ))" = "$main" ]; }
# Clicks at a point of a window's client area.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# File > Exit from the keyboard, as after a click on the main window.
file_exit() { xdotool windowactivate "$main" 2>/dev/null || true; xdotool key --clearmodifiers alt+f; xdotool key e; }
# Nothing of a shut-down for 3 seconds: the program runs and its main window
# stays, with the dialog $1 in front of it.
still_running_under() {
  dialog="$1"
  holds_for 3 'kill -0 "$program" 2>/dev/null && viewable "$main" && viewable "$dialog"' || fail "$2"
}
# The probe-control bar's Power and Record buttons, in the main window's client area.
power=(23 54)
record=(65 54)
# Whether the Power button shows the sonde powered: its icon is green, not red.
powered() {
  import -window "$main" -crop 10x10+$(( power[0] - 5 ))+$(( power[1] - 5 )) +repage "$demo/../power.png" 2>/dev/null &&
    [ "$(convert "$demo/../power.png" -format '%[fx:mean.g > mean.r ? 1 : 0]' info:)" = 1 ]
}

(cd "$demo" && exec ./ZEV) &
program=$!
main=$(find_window '^ZEV Acquisition software version' 60) || fail "main window never appeared"
until_true 30 'xdotool search --onlyvisible --name "^Channel$" >/dev/null 2>&1' || fail "the scope window never appeared"
until_true 30 '[ -f "$demo/OvZEV.cfg" ]' || fail "the settings were never written"

# SEG-2: File > Export to > SEG-2, the proposed demo run, then the range dialog.
xdotool windowactivate --sync "$main" key --clearmodifiers alt+f
xdotool key x Return
chooser=$(find_window '^Open$' 20) || fail "the run chooser of the SEG-2 export never appeared"
xdotool windowactivate --sync "$chooser" key Return
range=$(find_window '^Set start and end depht to export$' 20) || fail "the SEG-2 range dialog never appeared"
is_main "$range" || fail "the SEG-2 range dialog is transient for $(transient_for "$range"), not for the main window $main"
xprop -id "$range" _NET_WM_STATE | grep -q MODAL || fail "the SEG-2 range dialog is not modal"
file_exit
still_running_under "$range" "File > Exit went ahead under the SEG-2 range dialog"
import -window root "$shots/modal_seg2_range_after_exit.png"
xdotool windowactivate --sync "$range" key Escape
until_true 10 '! viewable "$range"' || fail "Escape did not close the SEG-2 range dialog"

# The demo sonde: Tools > Communication, page Probe, Add, its import file.
xdotool windowactivate --sync "$main" key --clearmodifiers alt+t
xdotool key Return
setup=$(find_window '^Logger Setup$' 20) || fail "Logger Setup was never made"
until_true 20 'viewable "$setup"' || fail "Logger Setup never appeared"
click "$setup" 99 12
before=$(shown)
click "$setup" 293 101
import_chooser=$(new_window "$before" 20) || fail "Add did not open the sonde chooser"
xdotool windowactivate --sync "$import_chooser" type --delay 20 "Demo/demo_sonde.qvk"
xdotool key Return
until_true 20 '! viewable "$import_chooser"' || fail "the sonde chooser stayed"
for _ in $(seq 1 20); do
  viewable "$setup" || break
  xdotool windowactivate --sync "$setup" key Escape
  until_true 1 '! viewable "$setup"' || true
done
viewable "$setup" && fail "Logger Setup did not close on Escape"

# Power, then Record: the recording mode (OK), the run's name, then the header dialog.
click "$main" "${power[@]}"
until_true 30 powered || fail "Power did not power the sonde"
before=$(shown)
for _ in $(seq 1 60); do
  click "$main" "${record[@]}"
  mode=$(new_window "$before" 1) && break
done
[ -n "${mode:-}" ] || fail "Record never opened the recording-mode dialog"
xdotool windowactivate --sync "$mode" key Return
save=$(find_window '^Save As$' 20) || fail "the new log's chooser never appeared"
before=$(shown)
xdotool windowactivate --sync "$save" type --delay 20 "runA.qvd"
xdotool key Return
header=$(new_window "$before" 20) || fail "the header dialog never appeared"
is_main "$header" || fail "the header dialog is transient for $(transient_for "$header"), not for the main window $main"
import -window root "$shots/modal_header_dialog.png"

# A second Record, then Power and File > Exit: none may act under the header dialog.
before=$(shown)
click "$main" "${record[@]}"
if new_window "$before" 3 >/dev/null; then fail "a second Record opened a window under the header dialog"; fi
click "$main" "${power[@]}"
file_exit
still_running_under "$header" "Power and File > Exit went ahead under the header dialog"
powered || fail "Power switched the sonde off under the header dialog"
xdotool windowactivate --sync "$header" key Escape
until_true 10 '! viewable "$header"' || fail "Escape did not close the header dialog"
until_true 20 '[ -n "$(find "$demo" -name runA.qvd -size +0)" ]' || fail "no run was recorded after the header dialog"

# Power off, then close through the window manager: Yes to the question, OK
# to the refusal while the sonde is still powered.
click "$main" "${power[@]}"
close_program "$program" "$main"
kill "$wm" 2>/dev/null || true
SESSION
chmod +x "$work/session.sh"
cp "$(dirname "$0")/session_helpers.sh" "$work/"

HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$work/session.sh" "$demo" "$shots"
echo "the range and header dialogs were the main window's, and held it until they were answered"
