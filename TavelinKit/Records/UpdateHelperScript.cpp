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
#   tvl-update.sh PID ARCHIVE FOLDER [LAUNCH [LOG [SETTLE]]]
#
# PID: the process to wait for; ARCHIVE: the verified tarball of the new program folder;
# FOLDER: the installed program folder; LAUNCH: 1 to start the program afterwards;
# LOG: where to append what happens; SETTLE: seconds the new copy must keep running.
# Every path is quoted, so blanks and other special characters in them are harmless.

PID=$1
ARCHIVE=$2
APP=$3
LAUNCH=${4:-1}
LOG=${5:-/dev/null}
SETTLE=${6:-8}
PROGRAM="bin/tavelin"
STARTED=""

log() {
    printf '%s %s\n' "$(date '+%F %T')" "$1" >>"$LOG" 2>/dev/null
}

notify() {
    gdbus call --session --dest org.freedesktop.Notifications \
        --object-path /org/freedesktop/Notifications \
        --method org.freedesktop.Notifications.Notify \
        "Tavelin" 0 "" "Tavelin" "$1" "[]" "{}" -1 >/dev/null 2>&1 ||
        notify-send "Tavelin" "$1" >/dev/null 2>&1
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

fail() {
    log "FAILED: $1"
    if [ -d "$APP.old" ] && [ ! -d "$APP" ]; then
        if mv -T "$APP.old" "$APP"; then
            log "put the old version back"
        fi
    fi
    rm -rf "$APP.update"
    if [ "$LAUNCH" = 1 ]; then
        launch
    fi
    notify "Could not update. The previous version was kept."
    exit 1
}

log "waiting for $PID to quit"
for _ in $(seq 80); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.25
done
if kill -0 "$PID" 2>/dev/null; then
    fail "the app did not quit"
fi

# Leftovers of an earlier attempt.
rm -rf "$APP.update" "$APP.old"
mkdir "$APP.update" || fail "could not copy the new version"
if ! tar -xzf "$ARCHIVE" -C "$APP.update" --no-same-owner 2>>"$LOG"; then
    fail "could not open the installer"
fi
if [ ! -f "$APP.update/$PROGRAM" ] || [ ! -x "$APP.update/$PROGRAM" ]; then
    fail "the installer has no app to install"
fi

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
    launch
    notify "The new version did not open. The previous version was kept."
    exit 1
fi

rm -rf "$APP.old"
rm -f "$ARCHIVE"
log "done"
)SCRIPT");
}

} // namespace tavelin
