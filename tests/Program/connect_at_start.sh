#!/bin/sh
# The program against a BlueZ of the test's own, with paired earbuds that are not connected:
# started with --connect while BlueZ has not answered yet, it connects them as soon as BlueZ
# has said they are paired; and quitting while BlueZ hangs mid-connect returns at once.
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

bluez / org.bluez.Mock.AddAdapter hci0 "This computer" > /dev/null
bluez / org.bluez.Mock.AddDevice hci0 AA:BB:CC:DD:EE:FF "HUAWEI FreeBuds Pro 3" > /dev/null
bluez / org.bluez.Mock.PairDevice hci0 AA:BB:CC:DD:EE:FF 2360324 > /dev/null

connects() { bluez "$buds" org.freedesktop.DBus.Mock.GetMethodCalls Connect | grep -q uint64; }

# BlueZ answers only once the program has started and asked for the connection.
kill -STOP "$bluez_pid"
"$program" --connect > "$work/program.log" 2>&1 &
pid=$!
gdbus wait --session --timeout 10 org.tavelin.Tavelin || fail "the program did not start"
sleep 0.5
kill -CONT "$bluez_pid"
i=0
while ! connects; do
    i=$((i + 1))
    [ $i -gt 100 ] && fail "no Device1.Connect within 10 s of BlueZ's answer"
    sleep 0.1
done

# The earbuds now count as connected and the program opens their channel; BlueZ hangs.
kill -STOP "$bluez_pid"
sleep 2.5
start=$(date +%s%N)
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
took=$((($(date +%s%N) - start) / 1000000))
pid=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
# A call that waits for the hung daemon waits 25 s; the program's own end takes well under 1.
[ "$took" -lt 5000 ] || fail "quitting took $took ms while BlueZ hung"
echo "connected at start once BlueZ answered; quit in $took ms while BlueZ hung"
