#!/bin/sh
# The running copy runs out of file descriptors while later starts knock: it keeps its
# socket and goes on listening, and once descriptors are free again a later start still
# hands over instead of becoming a second running copy.
set -eu
program=$1
first=""
holder=""
. "$(dirname "$0")/private_session.sh"
stop_more() {
    [ -n "$holder" ] && kill "$holder" 2>/dev/null || true
    [ -n "$first" ] && kill "$first" 2>/dev/null || true
}

command -v prlimit >/dev/null || { echo "SKIP: no prlimit"; exit 77; }
# UndefinedBehaviorSanitizer's dynamic type check needs a pipe of its own, and this test
# takes every descriptor away: a sanitizer build runs with the stand-in for that check
# (the test's second argument), which checks whenever a descriptor pair is free.
preload=""
if grep -q "__ubsan_handle\|__asan_init" "$program"; then
    [ -n "${2:-}" ] && [ -f "$2" ] || fail "a sanitizer build needs the check's stand-in"
    preload=$2
fi

if [ -n "$preload" ]; then
    # The stand-in comes before the sanitizers' runtime, which by default insists on being
    # first.
    LD_PRELOAD="$preload" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        "$program" > "$work/first.log" 2>&1 &
else
    "$program" > "$work/first.log" 2>&1 &
fi
first=$!
wait_for_line "$work/first.log" "panel shown"
socket="$XDG_RUNTIME_DIR/tavelin.socket"
[ -S "$socket" ] || fail "no socket"

# A few descriptors more than it holds now (the soft limit only, which any process may
# raise again): the idle connections below use them up.
open_now=$(ls "/proc/$first/fd" | wc -l)
prlimit --nofile=$((open_now + 4)): --pid "$first" || fail "prlimit refused"

/usr/bin/python3 - "$socket" "$work/held" "$work/release" > "$work/holder.log" 2>&1 <<'PY' &
import os, socket, sys, time
held = []
for _ in range(32):
    s = socket.socket(socket.AF_UNIX)
    s.connect(sys.argv[1])
    held.append(s)
open(sys.argv[2], "w").close()
while not os.path.exists(sys.argv[3]):
    time.sleep(0.05)
PY
holder=$!
# Until the running copy has met the lack of descriptors, its socket must stay all along.
i=0
while ! grep -qF "cannot accept a later start" "$work/first.log"; do
    [ -S "$socket" ] || fail "the socket was removed while its copy still runs"
    i=$((i + 1))
    [ $i -gt 200 ] && fail "the running copy never ran out of descriptors"
    sleep 0.05
done
[ -S "$socket" ] || fail "the socket was removed while its copy still runs"

# A start while the descriptors are still gone: it may not get through, but it must not
# take over.
timeout 20 "$program" --connect > "$work/during.log" 2>&1 || true
grep -q "tray\|panel shown" "$work/during.log" && fail "a second copy started while the first ran"

touch "$work/release"
wait "$holder" || true
holder=""
prlimit --nofile=1024: --pid "$first" || fail "prlimit could not give the descriptors back"

# The idle connections it did accept are let go after their time-out; then a start hands over.
timeout 20 "$program" --connect > "$work/second.log" 2>&1 || fail "the later start failed"
grep -q "handed over to the running copy" "$work/second.log" || fail "the later start did not hand over"
wait_for_line "$work/first.log" "hand-over received: show 1, 0 URLs"
kill -0 "$first" || fail "the running copy ended"
echo "kept listening through a lack of file descriptors and handed over afterwards"
