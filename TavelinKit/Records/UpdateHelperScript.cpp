// The install helper: a bash script the checker writes into the download's private folder
// and starts with an argument list once the archive is verified.

#include "Records/UpdateChecker.h"

namespace tavelin {

QString UpdateChecker::helperScript() {
    return QStringLiteral(R"SCRIPT(#!/bin/bash
# Replaces an installed Tavelin folder with the one in a verified update archive once the
# running copy has quit, starts the new copy and puts the previous one back when anything
# fails.
#
#   tvl-update.sh PID ARCHIVE FOLDER [LAUNCH [LOG [SETTLE [RESULT]]]]
#   tvl-update.sh --check FOLDER
#
# PID: the process to wait for; ARCHIVE: the verified tarball of the new program folder;
# FOLDER: the installed program folder; LAUNCH: 1 to start the program afterwards;
# LOG: where to append what happens; SETTLE: seconds the new copy must keep running;
# RESULT: where to leave, after a failure, the sentence that says why, for the program's
# next start (nothing is left after a success).
# Every path is quoted, so blanks and other special characters in them are harmless.
# Only a folder of Tavelin's own is replaced, and the archive must hold a program folder of
# its own with nothing in it that a program folder may not hold.

PID=$1
ARCHIVE=$2
APP=$3
LAUNCH=${4:-1}
LOG=${5:-/dev/null}
SETTLE=${6:-8}
RESULT=${7:-}
PROGRAM="bin/tavelin"
MANIFEST=".tavelin-files"
# The private folder the program made for this update, with the archive and this script.
PRIVATE=$(dirname -- "$ARCHIVE")
LISTING="$PRIVATE/listing"
STARTED=""

log() {
    printf '%s %s\n' "$(date '+%F %T')" "$1" >>"$LOG" 2>/dev/null
}

# "--" ends gdbus's options: the time-out -1 is an argument of the call, not an option.
notify() {
    gdbus call --session --dest org.freedesktop.Notifications \
        --object-path /org/freedesktop/Notifications \
        --method org.freedesktop.Notifications.Notify \
        -- "Tavelin" 0 "" "Tavelin" "$1" "[]" "{}" -1 >/dev/null 2>&1 ||
        notify-send "Tavelin" "$1" >/dev/null 2>&1
}

# The update's private folder goes once the attempt is over, whatever its end: its files by
# their fixed names, then the folder when nothing else is in it.
cleanup() {
    rm -f -- "$ARCHIVE" "$LISTING" "$PRIVATE/tvl-update.sh"
    rmdir -- "$PRIVATE" 2>/dev/null
}

# Tells the user why the attempt failed: a notification now, and the same sentence in a
# file the program reads at its next start. The file is written whole beside its place,
# forced to the disk and renamed over it, so the program never reads half a sentence.
report() {
    notify "$1"
    [ -n "$RESULT" ] || return 0
    local fresh="$RESULT.new"
    rm -f -- "$fresh"
    if (set -C && printf '%s\n' "$1" >"$fresh") 2>/dev/null && sync -- "$fresh" 2>/dev/null; then
        mv -f -- "$fresh" "$RESULT" 2>/dev/null || rm -f -- "$fresh"
    else
        rm -f -- "$fresh"
    fi
}

launch() {
    "$APP/$PROGRAM" </dev/null >/dev/null 2>&1 &
    STARTED=$!
}

# Whether the copy started by launch still runs. An ended one that is not yet reaped shows as
# a zombie ("Z") and counts as ended. The state follows the last ")" of the stat line, since
# the program's name before it may hold blanks.
running() {
    local stat
    [ -n "$STARTED" ] || return 1
    { read -r stat <"/proc/$STARTED/stat"; } 2>/dev/null || return 1
    stat=${stat##*) }
    case ${stat%% *} in
    "" | Z | X) return 1 ;;
    esac
    return 0
}

# Whether folder $1 is a program folder of Tavelin's own: it holds the install script's list
# of files, and every entry in it is a listed file or a folder on the way to one (a link
# counts as a file). A folder shared with other programs (a prefix such as ~/.local) fails,
# so it is never replaced. The list is one the install script writes: a plain file of at
# most 64 KiB of UTF-8 text without control characters, each line a path inside the folder
# with no empty, "." or ".." part, and at least one path. The program and the install script
# apply the same rule.
own_folder() {
    local dir=$1 line type path count=0
    local -A files=() folders=()
    [ -f "$dir/$MANIFEST" ] && [ ! -L "$dir/$MANIFEST" ] || return 1
    [ "$(wc -c <"$dir/$MANIFEST")" -le 65536 ] || return 1
    ! LC_ALL=C.UTF-8 grep -qaxv '.*' "$dir/$MANIFEST" || return 1
    LC_ALL=C tr -d '\000-\011\013-\037\177' <"$dir/$MANIFEST" | cmp -s - "$dir/$MANIFEST" ||
        return 1
    ! LC_ALL=C grep -qa $'\302[\200-\237]' "$dir/$MANIFEST" || return 1
    while IFS= read -r line || [ -n "$line" ]; do
        [ -n "$line" ] || continue
        case "/$line/" in
        //* | */./* | */../* | *//*) return 1 ;;
        esac
        count=$((count + 1))
        files["$line"]=1
        while [[ $line == */* ]]; do
            line=${line%/*}
            folders["$line"]=1
        done
    done <"$dir/$MANIFEST"
    [ "$count" -gt 0 ] || return 1
    files["$MANIFEST"]=1
    find "$dir" -mindepth 1 -printf '%y %P\0' >"$LISTING" 2>/dev/null || return 1
    while IFS= read -r -d '' line; do
        type=${line%% *}
        path=${line#* }
        if [ "$type" = d ]; then
            [ -n "${folders["$path"]+set}" ] || return 1
        else
            [ -n "${files["$path"]+set}" ] || return 1
        fi
    done <"$LISTING"
    return 0
}

# tvl-update.sh --check FOLDER: only whether FOLDER is Tavelin's own, as the exit status.
if [ "$1" = --check ]; then
    LISTING=$(mktemp) || exit 2
    own_folder "$2"
    status=$?
    rm -f -- "$LISTING"
    exit "$status"
fi

# Whether the archive holds only what a program folder may: regular files, folders and
# symbolic links, with no set-user-id, set-group-id or sticky bit. Device nodes, pipes,
# sockets and hard links fail. The listing is GNU tar's, one line per member (it escapes
# line breaks in names), starting with the member's type and mode.
safe_archive() {
    tar -tvzf "$ARCHIVE" >"$LISTING" 2>>"$LOG" || return 1
    ! LC_ALL=C grep -qv '^[-dl][-rwx]\{9\} ' "$LISTING"
}

# Whether what was unpacked into $1 is as safe as its listing said: regular files, folders
# and links only, owned by this user, no set-id bit, and every link ending inside $1.
safe_unpacked() {
    local dir=$1 real link target
    real=$(realpath -e -- "$dir") || return 1
    if [ -n "$(find "$dir" \( \( ! -type f ! -type d ! -type l \) -o -perm /7000 -o \
        ! -user "$(id -u)" \) -print -quit 2>&1)" ]; then
        return 1
    fi
    find "$dir" -type l -print0 >"$LISTING" 2>/dev/null || return 1
    while IFS= read -r -d '' link; do
        target=$(realpath -m -- "$link") || return 1
        case $target in
        "$real"/*) ;;
        *) return 1 ;;
        esac
    done <"$LISTING"
    return 0
}

fail() {
    log "FAILED: $1"
    if [ -d "$APP.old" ] && [ ! -d "$APP" ]; then
        if mv -T "$APP.old" "$APP"; then
            log "put the old version back"
        fi
    fi
    rm -rf "$APP.update"
    cleanup
    # Before the start, so the started copy finds the reason.
    report "Could not update: $1. The previous version was kept."
    if [ "$LAUNCH" = 1 ]; then
        launch
    fi
    exit 1
}

# An account of an earlier attempt is out of date once this one starts.
[ -z "$RESULT" ] || rm -f -- "$RESULT"
log "waiting for $PID to quit"
for _ in $(seq 80); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.25
done
if kill -0 "$PID" 2>/dev/null; then
    fail "the app did not quit"
fi

# Only a folder of Tavelin's own is ever moved aside and removed.
own_folder "$APP" || fail "the program folder holds files Tavelin did not install"

# Leftovers of an earlier attempt.
rm -rf "$APP.update" "$APP.old"
safe_archive || fail "the installer holds something a program folder may not hold"
mkdir "$APP.update" || fail "could not copy the new version"
# As this user, with this user's file modes: nothing unpacked keeps a foreign owner or a
# set-id bit even as root.
if ! tar -xzf "$ARCHIVE" -C "$APP.update" --no-same-owner --no-same-permissions 2>>"$LOG"; then
    fail "could not open the installer"
fi
safe_unpacked "$APP.update" || fail "the installer holds something a program folder may not hold"
if [ ! -f "$APP.update/$PROGRAM" ] || [ ! -x "$APP.update/$PROGRAM" ]; then
    fail "the installer has no app to install"
fi
[ -f "$APP.update/$MANIFEST" ] || fail "the archive has no list of its files"
own_folder "$APP.update" || fail "the archive holds a file its list does not name"

# -T: never move a folder into another one that happens to exist.
mv -T "$APP" "$APP.old" || fail "could not move the old version aside"
mv -T "$APP.update" "$APP" || fail "could not put the new version in place"
log "installed"

if [ "$LAUNCH" = 1 ]; then
    launch
fi
sleep "$SETTLE"
if [ "$LAUNCH" = 1 ] && ! running; then
    log "FAILED: the new version did not stay open"
    rm -rf "$APP.bad"
    if mv -T "$APP" "$APP.bad" && mv -T "$APP.old" "$APP"; then
        log "put the old version back"
        rm -rf "$APP.bad"
    fi
    cleanup
    report "The new version did not open. The previous version was kept."
    launch
    exit 1
fi

rm -rf "$APP.old"
cleanup
log "done"
)SCRIPT");
}

} // namespace tavelin
