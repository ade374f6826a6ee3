# Sourced by the program's shell tests: a private home, runtime folder and session bus,
# and the helpers the tests share. A test may define `stop_more`, run first when it ends.
work=$(mktemp -d)
bus=""
stop_more() { :; }
cleanup() {
    stop_more
    [ -n "$bus" ] && kill "$bus" 2>/dev/null || true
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

# Waits up to 10 s for a line in a log.
wait_for_line() {
    i=0
    while ! grep -qF -- "$2" "$1" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 200 ] && fail "no \"$2\" in $1"
        sleep 0.05
    done
}

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-such-bus"
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="tavelin.shell.info=true"

cat > "$work/session.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/session.conf" --nofork --print-address=3 \
    3>"$work/bus-address" 2>/dev/null &
bus=$!
i=0
while [ ! -s "$work/bus-address" ]; do
    i=$((i + 1))
    [ $i -gt 200 ] && fail "the session bus did not start"
    sleep 0.05
done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
export DBUS_SESSION_BUS_ADDRESS
