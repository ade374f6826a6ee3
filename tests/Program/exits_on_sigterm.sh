#!/bin/sh
# Starts the program on a machine without a Bluetooth service, checks that it keeps
# running, then sends SIGTERM and expects a clean exit with status 0.
set -eu
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No system bus: BlueZ is unreachable, which the program must survive.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-such-bus"
export DBUS_SESSION_BUS_ADDRESS="disabled:"
export QT_QPA_PLATFORM=offscreen

"$program" > "$work/out.log" 2>&1 &
pid=$!

# Still running after a few of its 2-second ticks?
i=0
while [ $i -lt 30 ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended by itself:"; cat "$work/out.log"; exit 1
    fi
    sleep 0.1
    i=$((i + 1))
done

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
    echo "exit status $status after SIGTERM:"; cat "$work/out.log"; exit 1
fi
echo "clean exit after SIGTERM"
