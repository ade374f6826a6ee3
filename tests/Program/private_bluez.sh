# Sourced after private_session.sh by the program's shell tests that need Bluetooth: a
# system bus of the test's own with python-dbusmock's BlueZ on it, and `bluez` to call it.
# Exits with 77 (skipped) where the tools are missing.
if ! command -v gdbus > /dev/null 2>&1 || ! /usr/bin/python3 -c 'import dbusmock' 2>/dev/null; then
    echo "SKIP: gdbus or python3-dbusmock is not installed (scripts/setup installs them)"
    exit 77
fi

cat > "$work/system.conf" <<CONF
<busconfig>
  <type>system</type>
  <listen>unix:dir=$work</listen>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/system.conf" --nofork --print-address=3 \
    3>"$work/system-bus-address" 2>/dev/null &
system_bus=$!
i=0
while [ ! -s "$work/system-bus-address" ]; do
    i=$((i + 1))
    [ $i -gt 200 ] && fail "the system bus did not start"
    sleep 0.05
done
DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$work/system-bus-address")
export DBUS_SYSTEM_BUS_ADDRESS

/usr/bin/python3 -m dbusmock --system --template bluez5 > "$work/bluez.log" 2>&1 &
bluez_pid=$!
gdbus wait --system --timeout 10 org.bluez || fail "the BlueZ mock did not take its name"

stop_bluez() {
    kill -CONT "$bluez_pid" 2>/dev/null || true
    kill "$bluez_pid" "$system_bus" 2>/dev/null || true
}

# bluez PATH INTERFACE.METHOD ARGUMENTS...: one call to the mock, in gdbus's notation.
bluez() {
    path=$1
    method=$2
    shift 2
    gdbus call --system --dest org.bluez --object-path "$path" --method "$method" "$@"
}
