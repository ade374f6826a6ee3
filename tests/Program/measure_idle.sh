#!/bin/sh
# scripts/measure-idle on the program over a short idle: every figure it prints is there and
# is a number of the right sign (a time, a memory size, a rate, never below zero). The build
# it is given may be any, a sanitizer's included: the figures differ, their signs may not.
set -eu
script=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
"$script" "$program" 3 > "$work/out" 2> "$work/err" || status=$?
if [ "$status" -eq 2 ]; then
    echo "SKIP: $(cat "$work/err")"
    exit 77
fi
cat "$work/out"
if [ "$status" -ne 0 ]; then
    echo "FAIL: measure-idle ended with status $status:"
    cat "$work/err"
    exit 1
fi

n='[0-9]+(\.[0-9]+)?'
memory="RSS $n MiB = $n MB \(PSS $n MiB\)"
failed=0
expect() {
    if ! grep -qE "^$1\$" "$work/out"; then
        echo "FAIL: no line of the form: $1"
        failed=1
    fi
}
expect "start to tray item: +$n ms"
expect "memory, panel never opened: $memory"
expect "idle CPU over [0-9]+ s: +$n % of a core \($n ms\), $n wake-ups/s \(all threads\)"
expect "threads in the idle: +[0-9]+ throughout, [0-9]+ born inside, [0-9]+ ended inside( \(counted up to the last look, $n s apart\))?"
expect "system calls while idle: +$n/s over [0-9]+ s \(strace -c -f\)"
expect "this machine after the idle: $n ms to read 40 MiB it held \($n ms before the idle\)"
expect "second start hands over: +$n ms to exit, $n ms to the panel on screen"
expect "third start, panel made: +$n ms to the panel on screen"
expect "memory, panel opened: +$memory"
expect "exit after SIGTERM: +$n ms"
# Memory cannot be nothing.
if grep -E "^memory" "$work/out" | grep -qE "RSS 0(\.0)? MiB"; then
    echo "FAIL: no memory"
    failed=1
fi
if grep -qE -- '-[0-9]|nan|inf' "$work/out"; then
    echo "FAIL: a negative figure or not a number"
    failed=1
fi
exit $failed
