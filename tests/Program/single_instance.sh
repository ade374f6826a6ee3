#!/bin/sh
# Two real starts of the program on a private session bus. The first finds a socket left by
# a crashed copy and takes its place; later starts hand over ("show", URLs) and quit; the
# desktop actions answer with an error while no earbuds are connected; SIGTERM ends the
# first cleanly and takes its socket along.
set -eu
program=$1
first=""
. "$(dirname "$0")/private_session.sh"
stop_more() { [ -n "$first" ] && kill "$first" 2>/dev/null || true; }

# A copy that crashed left its socket behind.
/usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
    "$XDG_RUNTIME_DIR/tavelin.socket"

"$program" > "$work/first.log" 2>&1 &
first=$!
gdbus wait --session --timeout 10 org.tavelin.Tavelin || fail "the desktop actions never appeared"
wait_for_line "$work/first.log" "removing a stale instance socket"
wait_for_line "$work/first.log" "panel shown"

# A second start without URLs shows the panel of the first and quits at once.
timeout 20 "$program" --connect > "$work/second.log" 2>&1 || fail "the second start failed"
grep -q "handed over to the running copy" "$work/second.log" || fail "the second start did not hand over"
grep -q "tray" "$work/second.log" && fail "the second start made a tray item"
wait_for_line "$work/first.log" "hand-over received: show 1, 0 URLs"
wait_for_line "$work/first.log" "panel brought to the front"

# A start without arguments hands over through the launcher alone.
timeout 20 "$program" > "$work/plain.log" 2>&1 || fail "a start without arguments failed"
i=0
while [ "$(grep -c "hand-over received: show 1, 0 URLs" "$work/first.log")" -lt 2 ]; do
    i=$((i + 1))
    [ $i -gt 200 ] && fail "the start without arguments did not reach the running copy"
    sleep 0.05
done

# URLs go to the running copy, in order, letter case aside.
timeout 20 "$program" "TAVELIN://ANC/ON" "tavelin://eq?n=Bass&g=1,2,3,4,5,6,7,8,9,10" \
    > "$work/third.log" 2>&1 || fail "the third start failed"
wait_for_line "$work/first.log" "hand-over received: show 0, 2 URLs"
wait_for_line "$work/first.log" "URL action ancOn"
wait_for_line "$work/first.log" "URL without action, offered to the profile prompt"
wait_for_line "$work/first.log" "shared profile waits for the user's answer"

# Nothing can be done without earbuds: each action answers with an error.
for method in NoiseControlOff NoiseCancellation Transparency; do
    if out=$(gdbus call --session --dest org.tavelin.Tavelin --object-path /org/tavelin/Tavelin \
        --method "org.tavelin.Tavelin.$method" 2>&1); then
        fail "$method succeeded without earbuds: $out"
    fi
    echo "$out" | grep -q "org.tavelin.Tavelin.Error.NotConnected" ||
        fail "$method: unexpected answer: $out"
    echo "$out" | grep -q "The earbuds are not connected." || fail "$method: no message: $out"
done

kill -TERM "$first"
status=0
wait "$first" || status=$?
first=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
[ -e "$XDG_RUNTIME_DIR/tavelin.socket" ] && fail "the socket outlived the program"
echo "hand-over, URLs, desktop actions and exit as expected"
