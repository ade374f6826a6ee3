#!/bin/sh
# The idle window's arithmetic on three recorded looks at a program's threads, each a copy of
# /proc/<pid>/task as the kernel writes it: the main thread stays throughout; a pool thread
# ends after the second look (its earlier run time must not be taken off); a new thread is
# born; and the ended thread's id is given again to another new thread, which must count as
# a thread of its own.
set -eu
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# thread <look> <tid> <name> <start tick> <run ns> <voluntary> <involuntary switches>
thread() {
    dir="$work/$1/task/$2"
    mkdir -p "$dir"
    echo "$2 ($3) S 4100 4100 4100 0 -1 1077936192 1620 0 0 0 9 3 0 0 20 0 9 0 $4 1009582080 10338 18446744073709551615 1 1 0 0 0 0 0 4096 1073759485 0 0 0 -1 3 0 0 0 0 0 0 0 0 0 0 0 0 0" > "$dir/stat"
    echo "$5 2210483 $(($6 + $7))" > "$dir/schedstat"
    cat > "$dir/status" << STATUS
Name:	$3
Umask:	0022
State:	S (sleeping)
Tgid:	4100
Pid:	$2
PPid:	4090
Threads:	9
voluntary_ctxt_switches:	$6
nonvoluntary_ctxt_switches:	$7
STATUS
}

thread 0 4100 tavelin 5000 120000000 880 20
thread 0 4107 "Thread (pooled)" 5100 9400000 38 2
thread 1 4100 tavelin 5000 121000000 881 21
thread 1 4107 "Thread (pooled)" 5100 9460000 39 2
thread 2 4100 tavelin 5000 122500000 884 21
thread 2 4120 "QDBusConnection" 5150 300000 3 0
thread 2 4107 "Thread (pooled)" 5160 200000 2 0

# Each look as the tool takes it, stamped with the time it was recorded at: 0, 1 and 2 s.
for n in 0 1 2; do
    "$tool" look "$work/$n/task" | sed "1s/.*/look $((1000000000000 + n * 1000000000))/" \
        >> "$work/looks"
done
grep -qxF "4107 5100 9400000 40" "$work/looks" ||
    fail "a look did not read the pool thread's start, run time and switches:
$(cat "$work/looks")"

"$tool" sum "$work/looks" > "$work/figures" || fail "the sum failed"
cat "$work/figures"
# Stays 2.5 ms and 5 switches; the pool thread 0.06 ms and 1 until its last look; the two
# new threads 0.3 ms and 3, 0.2 ms and 2: 3.06 ms and 11 switches over 2 s.
grep -qxF "idle CPU over 2 s:         0.1530 % of a core (3.1 ms), 5.50 wake-ups/s (all threads)" \
    "$work/figures" || fail "wrong idle figures"
grep -qxF "threads in the idle:       1 throughout, 2 born inside, 1 ended inside (counted up to the last look, 1.0 s apart)" \
    "$work/figures" || fail "wrong count of threads"
if grep -qE -- '-[0-9]' "$work/figures"; then
    fail "a negative figure"
fi
echo "the idle window counts each thread once, by its id and start"
