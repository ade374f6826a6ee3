#!/bin/sh
# Under a virtual X display with a tray host and a window manager: the program docks its
# item in the tray, a click opens the panel beside it (under a tray at the top, above one at
# the bottom), and Escape, another click, a focus change elsewhere and a click on the
# desktop close it again. Screenshots of the tray item and the open panel go to the folder
# given as the second argument; the third is the tray's edge, "top" (the default) or
# "bottom". With TAVELIN_NO_WM set it runs without a window manager.
set -eu
program=$1
shots=$2
edge=${3:-top}
case "$edge" in
top) suffix="" ;;
bottom) suffix="-bottom" ;;
*) echo "FAIL: unknown edge $edge"; exit 1 ;;
esac

for tool in Xvfb trayer xdotool xwininfo import convert-im6.q16; do
    if ! command -v "$tool" > /dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/setup installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for log in "$work"/*.log; do
        [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
    done
    exit 1
}

# Polls a command for up to 10 s.
wait_until() {
    what=$1
    shift
    i=0
    while ! "$@" > /dev/null 2>&1; do
        i=$((i + 1))
        [ $i -gt 200 ] && fail "timed out waiting for $what"
        sleep 0.05
    done
}

log_has() { grep -qF -- "$1" "$work/program.log"; }
log_count() { grep -cF -- "$1" "$work/program.log" || true; }

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$shots"
chmod 700 "$XDG_RUNTIME_DIR"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-such-bus" DBUS_SESSION_BUS_ADDRESS="disabled:"
export QT_LOGGING_RULES="tavelin.shell.info=true"
unset QT_QPA_PLATFORM
# No GPU here: Qt Quick draws in software rather than through the GL stand-in driver.
export QT_QUICK_BACKEND=software

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3> "$work/display" \
    2> "$work/xvfb.log" &
pids="$pids $!"
wait_until "the X server" test -s "$work/display"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

trayer --edge "$edge" --align right --widthtype request --height 24 --SetDockType true \
    --transparent false --tint 0x333333 > "$work/trayer.log" 2>&1 &
pids="$pids $!"
if [ -z "${TAVELIN_NO_WM:-}" ] && command -v openbox > /dev/null 2>&1; then
    openbox --sm-disable > "$work/openbox.log" 2>&1 &
    pids="$pids $!"
fi

"$program" > "$work/program.log" 2>&1 &
program_pid=$!
pids="$pids $program_pid"

tray_line() { xwininfo -root -tree | grep -F '"panel": ("panel" "trayer")'; }
# The item's window, embedded in the tray's.
item_line() {
    xwininfo -root -tree | grep -A4 -F '"panel": ("panel" "trayer")' | grep -F '("tavelin" "Tavelin")'
}
# "WxH+x+y  +absX+absY" of a line of the tree as "W H absX absY".
frame_of() { sed -E 's/.*  ([0-9]+)x([0-9]+)\+[-0-9]+\+[-0-9]+  \+([-0-9]+)\+([-0-9]+).*/\1 \2 \3 \4/'; }
wait_until "the tray" tray_line
wait_until "the program's tray line" log_has "tray available"
wait_until "the item to dock" item_line
item_viewable() {
    id=$(item_line | awk '{print $1}')
    [ -n "$id" ] && xwininfo -id "$id" | grep -q "IsViewable"
}
wait_until "the item to show in the tray" item_viewable

set -- $(tray_line | frame_of)
import -window root -crop "${1}x${2}+${3}+${4}" "$shots/tray-item$suffix.png"
set -- $(item_line | frame_of)
tray_w=$1 tray_h=$2 tray_x=$3 tray_y=$4

click_tray() { xdotool mousemove $((tray_x + tray_w / 2)) $((tray_y + tray_h / 2)) click 1; }
panel_line() {
    xwininfo -root -tree | grep -F '("tavelin" "Tavelin")' | grep -E '  340x[0-9]+\+' | head -n 1
}
panel_mapped() {
    id=$(panel_line | awk '{print $1}')
    [ -n "$id" ] && xwininfo -id "$id" | grep -q "IsViewable"
}
panel_unmapped() { ! panel_mapped; }

# The tray may still be settling the item when the first click comes, and such a click is
# lost; one more is allowed before the panel must show.
click_tray
i=0
while ! panel_mapped && [ $i -lt 60 ]; do
    i=$((i + 1))
    sleep 0.05
done
panel_mapped || click_tray
wait_until "the panel" panel_mapped
set -- $(panel_line | frame_of)
panel_w=$1 panel_h=$2 panel_x=$3 panel_y=$4
if [ "$edge" = top ]; then
    [ "$panel_y" -eq $((tray_y + tray_h + 6)) ] || fail "panel top $panel_y, item bottom $((tray_y + tray_h))"
else
    [ $((panel_y + panel_h)) -eq $((tray_y - 6)) ] ||
        fail "panel bottom $((panel_y + panel_h)), item top $tray_y"
fi
[ $((panel_x + panel_w)) -le $((1280 - 8)) ] || fail "panel reaches $((panel_x + panel_w))"
centre=$((tray_x + tray_w / 2 - panel_w / 2))
[ "$panel_x" -eq "$centre" ] || [ "$panel_x" -eq $((1280 - 8 - panel_w)) ] ||
    fail "panel at x $panel_x, neither centred ($centre) nor against the edge"
# The window maps before its first frame is drawn: picture the screen until the panel shows.
painted() {
    import -window root "$work/screen.png"
    mean=$(convert-im6.q16 "$work/screen.png" \
        -crop "${panel_w}x${panel_h}+${panel_x}+${panel_y}" -colorspace Gray -format "%[fx:mean]" info:)
    awk "BEGIN { exit !($mean > 0.02) }"
}
wait_until "the panel to be painted" painted
cp "$work/screen.png" "$shots/tray-panel$suffix.png"

# Escape closes it; a click reopens it; a click on the item closes it.
xdotool key Escape
wait_until "Escape to close the panel" panel_unmapped
sleep 0.3 # past the guard against a click that reopens at once
click_tray
wait_until "the panel again" panel_mapped
click_tray
wait_until "a click to close the panel" panel_unmapped

# The focus going elsewhere closes it (a window manager tells which window is active).
if [ -z "${TAVELIN_NO_WM:-}" ]; then
    sleep 0.3
    click_tray
    wait_until "the panel once more" panel_mapped
    wait_until "the panel to take the focus" sh -c '[ "$(xdotool getactivewindow getwindowname)" = Tavelin ]'
    xdotool windowfocus "$(tray_line | awk '{print $1}')"
    wait_until "focus loss to close the panel" panel_unmapped
fi

# A click on the desktop, away from the panel and the tray, closes it too: the panel holds
# the pointer while it shows, so this works also where no focus change follows the click
# (TAVELIN_NO_WM runs without a window manager, where none does).
sleep 0.3
click_tray
wait_until "the panel for the outside click" panel_mapped
xdotool mousemove 40 400 click 1
wait_until "a click outside to close the panel" panel_unmapped

kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
echo "tray item docked, panel opened under it and closed; screenshots in $shots"
