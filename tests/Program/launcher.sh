#!/bin/sh
# The start-up launcher on its own, beside a stand-in for the program proper that only says
# how it was started, and with a stand-in for a running copy on the socket. A start without
# arguments hands "show" to a running copy that answers and starts nothing; every other case
# starts the program with the same arguments, or reports a running copy that does not answer.
set -eu
launcher=$1
work=$(mktemp -d)
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for log in "$work"/*.log "$work"/*.txt; do
        [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
    done
    exit 1
}

cp "$launcher" "$work/tavelin"
cat > "$work/tavelin-app" << 'EOF'
#!/bin/sh
printf '%s\n' "started:$#" "$@" > "$(dirname "$0")/started.txt"
EOF
chmod 755 "$work/tavelin-app"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
socket="$XDG_RUNTIME_DIR/tavelin.socket"

# A running copy for one connection: it answers "ok" (mode ok), or closes without a word
# (mode silent), and keeps what it received.
serve() {
    rm -f "$socket" "$work/ready" "$work/received.txt"
    /usr/bin/python3 - "$socket" "$1" "$work/received.txt" "$work/ready" << 'EOF' &
import socket, sys
path, mode, received, ready = sys.argv[1:]
server = socket.socket(socket.AF_UNIX)
server.bind(path)
server.listen(1)
open(ready, "w").close()
peer, _ = server.accept()
data = b""
while not data.endswith(b"end\n"):
    chunk = peer.recv(64)
    if not chunk:
        break
    data += chunk
open(received, "wb").write(data)
if mode == "ok":
    peer.sendall(b"ok\n")
peer.close()
EOF
    server=$!
    i=0
    while [ ! -e "$work/ready" ]; do
        i=$((i + 1))
        [ $i -gt 200 ] && fail "the stand-in running copy did not start"
        sleep 0.05
    done
}

expect_started() {
    [ -f "$work/started.txt" ] || fail "$1: the program was not started"
    printf '%s\n' "$2" | cmp -s - "$work/started.txt" || fail "$1: started otherwise than with: $2"
    rm -f "$work/started.txt"
}

# Nobody runs: the program starts, with no arguments.
"$work/tavelin" > "$work/first.log" 2>&1 || fail "a first start failed"
expect_started "first start" "started:0"

# A socket file left by a copy that crashed: the program sorts it out.
/usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$socket"
"$work/tavelin" > "$work/stale.log" 2>&1 || fail "a start beside a stale socket failed"
expect_started "stale socket" "started:0"

# A running copy takes "show": nothing else starts.
serve ok
"$work/tavelin" > "$work/show.log" 2>&1 || fail "the hand-over failed"
wait "$server"
server=""
printf 'show\nend\n' | cmp -s - "$work/received.txt" || fail "the running copy received something else"
[ -f "$work/started.txt" ] && fail "the program was started although a copy runs"
[ -s "$work/show.log" ] && fail "the hand-over wrote: $(cat "$work/show.log")"

# A running copy that does not answer: the start fails and says so.
serve silent
status=0
"$work/tavelin" > "$work/silent.log" 2>&1 || status=$?
wait "$server"
server=""
[ "$status" -eq 1 ] || fail "exit status $status after a running copy that did not answer"
grep -q "the running copy did not take the hand-over" "$work/silent.log" ||
    fail "no word about the running copy that did not answer"
[ -f "$work/started.txt" ] && fail "the program was started after a failed hand-over"

# Arguments belong to the program, which hands them over itself (the socket is not touched).
serve ok
"$work/tavelin" --connect "tavelin://anc/on" > "$work/args.log" 2>&1 || fail "a start with arguments failed"
expect_started "arguments" "started:2
--connect
tavelin://anc/on"
[ -e "$work/received.txt" ] && fail "a start with arguments talked to the running copy"
kill "$server" 2>/dev/null || true
server=""

# A runtime folder others can enter is not trusted here: the program decides.
chmod 755 "$XDG_RUNTIME_DIR"
serve ok
"$work/tavelin" > "$work/open.log" 2>&1 || fail "a start with an open runtime folder failed"
expect_started "open runtime folder" "started:0"
[ -e "$work/received.txt" ] && fail "the launcher used a socket in a folder others can enter"
echo "the launcher hands over, starts the program and reports as expected"
