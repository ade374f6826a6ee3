#!/bin/sh
# A newcomer's first build prints nothing that reads as trouble: configuring as scripts/run
# does finds every package it looks for, and the code whose warnings only an optimised
# build brings out compiles without one.
#
#   first_build_quiet.sh SOURCE_DIR CXX_COMPILER
set -eu
root=$1
compiler=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if ! cmake -S "$root" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVELIN_WERROR=OFF >"$work/configure.log" 2>&1; then
    cat "$work/configure.log"
    fail "the project does not configure"
fi
if grep -E "Could NOT find|CMake Warning" "$work/configure.log"; then
    fail "configuring names a missing package or warns (scripts/setup installs what it needs)"
fi

# The byte storage the packet items move around: gcc follows those moves only when it
# optimises. These files need nothing but the standard library.
for source in Link/SmallBytes.cpp Link/HuaweiPacket.cpp; do
    "$compiler" -std=c++20 -O2 -g -Wall -Wextra -Wpedantic -Wshadow -Werror \
        -I "$root/TavelinKit" -c "$root/TavelinKit/$source" -o "$work/object.o" ||
        fail "$source warns in an optimised build"
done
echo "configured without a missing package and compiled without a warning"
