#!/bin/sh
# The program started with --connect before Bluetooth is ready for it, against a BlueZ of
# the test's own: it asks for the earbuds' connection once BlueZ appears with them, and once
# the adapter is switched on; never while the adapter is off, and only once per start.
set -eu
program=$1
pid=""
. "$(dirname "$0")/private_session.sh"
. "$(dirname "$0")/private_bluez.sh"
stop_more() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    stop_bluez
}
buds=/org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF

connects() {
    bluez "$buds" org.freedesktop.DBus.Mock.GetMethodCalls Connect | grep -o uint64 | wc -l
}
# Waits up to 10 s for the number of connects asked for.
wait_for_connects() {
    i=0
    while [ "$(connects)" -ne "$1" ]; do
        i=$((i + 1))
        [ $i -gt 100 ] && fail "$2: $(connects) connects asked for, not $1"
        sleep 0.1
    done
}
power() {
    bluez /org/bluez/hci0 org.freedesktop.DBus.Mock.UpdateProperties org.bluez.Adapter1 \
        "{'Powered': <$1>}" > /dev/null
}
# The earbuds, paired; their connect leaves them disconnected, so that only the program's
# own rule keeps it from asking again.
add_earbuds() {
    bluez / org.bluez.Mock.AddDevice hci0 AA:BB:CC:DD:EE:FF "HUAWEI FreeBuds Pro 3" > /dev/null
    bluez "$buds" org.freedesktop.DBus.Mock.AddMethod org.bluez.Device1 Connect "''" "''" \
        pass > /dev/null
    bluez / org.bluez.Mock.PairDevice hci0 AA:BB:CC:DD:EE:FF 2360324 > /dev/null
}
start_program() {
    "$program" --connect > "$work/program-$1.log" 2>&1 &
    pid=$!
    gdbus wait --session --timeout 10 org.tavelin.Tavelin || fail "the program did not start"
}
stop_program() {
    kill -TERM "$pid"
    wait "$pid" || fail "the program did not end cleanly"
    pid=""
}

# 1. BlueZ starts after the program.
kill "$bluez_pid"
wait "$bluez_pid" 2>/dev/null || true
i=0
while gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.bluez | grep -q true; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "the BlueZ mock kept its name"
    sleep 0.1
done
start_program late
sleep 1
/usr/bin/python3 -m dbusmock --system --template bluez5 > "$work/bluez-late.log" 2>&1 &
bluez_pid=$!
gdbus wait --system --timeout 10 org.bluez || fail "the BlueZ mock did not take its name"
bluez / org.bluez.Mock.AddAdapter hci0 "This computer" > /dev/null
add_earbuds
wait_for_connects 1 "BlueZ started after the program"
sleep 2.5 # more than one step of the program's connection machine
[ "$(connects)" -eq 1 ] || fail "BlueZ started after the program: asked again"
stop_program

# 2. The adapter is off at the start and switched on later.
bluez / org.freedesktop.DBus.Mock.Reset > /dev/null
bluez / org.bluez.Mock.AddAdapter hci0 "This computer" > /dev/null
power false
add_earbuds
start_program off
sleep 3
[ "$(connects)" -eq 0 ] || fail "a connect was asked for while the adapter was off"
power true
wait_for_connects 1 "the adapter switched on after the start"
power false
power true
sleep 2.5
[ "$(connects)" -eq 1 ] || fail "the adapter switched on again: asked again"
stop_program
echo "asked once when BlueZ appeared, and once when the adapter was switched on"
