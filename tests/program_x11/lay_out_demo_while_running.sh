#!/usr/bin/env bash
# Starting the demo a second time while it runs lays the demo folder out again
# under the running program. The program in use must not notice: it keeps
# running and keeps receiving frames, whether the build's files are the same
# as the ones in use or were rebuilt. Frames are seen arriving as the count of
# frames received that the status bar shows in its fourth pane.
frame_count_pane=70x16+78+2
set -euo pipefail
build="$1"
layout="$2"
work=$(mktemp -d /tmp/zev_relayout_XXXXXX)
trap 'rm -rf "$work"' EXIT
# A build of our own to rebuild: the layout step reads only these files.
mkdir -p "$work/build/emulator" "$work/build/Demo" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/ZEV" "$work/build/"
cp "$build/emulator/libftd2xx.so" "$work/build/emulator/"
cp "$build/Demo/demo_zev.qvd" "$build/Demo/demo_zev.hed" "$build/Demo/demo_sonde.qvk" "$work/build/Demo/"
demo="$work/demo"
"$layout" "$work/build" "$demo"

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -euo pipefail
work="$1"; layout="$2"; demo="$work/demo"
openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 1 100); do
  wmctrl -m >/dev/null 2>&1 && break
  sleep 0.1
done
(cd "$demo" && exec ./ZEV) &
program=$!
main=""
for _ in $(seq 1 600); do
  main=$(xdotool search --name '^ZEV Acquisition software version' 2>/dev/null | head -n 1 || true)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || { echo "the main window never appeared" >&2; exit 1; }
frame_count_pane="$3"
# The frame count the status bar shows, as a picture in `$1`.
shoot_frame_count() {
  kill -0 "$program" 2>/dev/null || { echo "the program ended" >&2; return 1; }
  timeout 10 import -window "$main" "$work/window.png" 2>/dev/null &&
    convert "$work/window.png" -gravity SouthEast -crop "$frame_count_pane" +repage "$1"
}
# True once the frame count shown changes, within 20 s.
receives_frames() {
  shoot_frame_count "$work/reference.png" || return 1
  for _ in $(seq 1 100); do
    sleep 0.2
    shoot_frame_count "$work/now.png" || return 1
    differing=$(compare -metric AE "$work/reference.png" "$work/now.png" null: 2>&1 || true)
    [ "${differing%% *}" != 0 ] && return 0
  done
  return 1
}
receives_frames || { echo "no frames arrive at the first start" >&2; exit 1; }

# Once more with the same build: nothing in use is touched.
"$layout" "$work/build" "$demo"
receives_frames || { echo "the program received no frames after the demo folder was laid out again" >&2; exit 1; }
# A rebuild: new program and library files take the place of those in use.
printf 'rebuilt' >> "$work/build/ZEV"
printf 'rebuilt' >> "$work/build/emulator/libftd2xx.so"
"$layout" "$work/build" "$demo"
cmp -s "$work/build/emulator/libftd2xx.so" "$demo/libftd2xx.so" || { echo "the rebuilt library was not laid out" >&2; exit 1; }
cmp -s "$work/build/ZEV" "$demo/ZEV" || { echo "the rebuilt program was not laid out" >&2; exit 1; }
receives_frames || { echo "the program received no frames after a rebuild was laid out under it" >&2; exit 1; }
sleep 2
receives_frames || { echo "the program stopped receiving frames after a rebuild was laid out under it" >&2; exit 1; }
kill "$program"
wait "$program" 2>/dev/null || true
kill "$wm" 2>/dev/null || true
SESSION
chmod +x "$work/session.sh"

HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x900x24" "$work/session.sh" "$work" "$layout" "$frame_count_pane"
echo "the running program kept receiving frames while the demo folder was laid out again, unchanged and rebuilt"
