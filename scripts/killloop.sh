#!/usr/bin/env bash
# Kills the customer-file driver (tests/killloop) with SIGKILL at random
# points of its opens, writes and closes, COUNT times (200 by default).
# Every few kills, and after the last one, a fresh run opens every customer
# file and checks that it holds its last committed data; the loop ends with
# every file closed into its archive and no scratch file left.
#
#   scripts/killloop.sh [COUNT] [BUILD_FOLDER]
#
# Needs a build (scripts/test.sh or cmake --build build); not part of the
# test runs.
set -euo pipefail

count=${1:-200}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build}
driver="$build/tests/customerfile_killdriver"
shipped="$build/bin"

cmake --build "$build" --target customerfile_killdriver quarnel_shipped_files >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program="$work/program"
mkdir -p "$program" "$work/settings"
cp "$shipped/Reference.min" "$shipped/Sebrin.001" "$program/"
export QT_QPA_PLATFORM=offscreen QUARNEL_SETTINGS_DIR="$work/settings"
journal="$work/journal"
log="$work/driver.log"

verify() {
    if ! "$driver" verify "$program" "$journal" >>"$work/found" 2>>"$log"; then
        echo "after kill $1: a customer file lost data or does not open" >&2
        tail -n 5 "$work/found" >&2
        cat "$log" >&2
        ls -la "$program/ApplicationFiles" >&2
        exit 1
    fi
}

checks=0
for ((i = 1; i <= count; i++)); do
    rm -f "$journal.ready"
    "$driver" run "$program" "$journal" 2>>"$log" &
    pid=$!
    # Once its start-up is over, somewhere within its next few file switches.
    for ((tries = 0; tries < 2000; tries++)); do
        [ -e "$journal.ready" ] && break
        sleep 0.01
    done
    sleep "0.$(printf '%03d' $((RANDOM % 400)))"
    if ! kill -KILL "$pid" 2>/dev/null; then
        echo "the driver stopped by itself before kill $i" >&2
        cat "$log" >&2
        exit 1
    fi
    wait "$pid" 2>/dev/null || true
    if ((RANDOM % 4 == 0 || i == count)); then
        verify "$i"
        checks=$((checks + 1))
    fi
done

left=$(find "$program/ApplicationFiles" -maxdepth 1 -name '.*' -type f | wc -l)
if ((left != 0)); then
    echo "scratch files left in the customer folder:" >&2
    ls -la "$program/ApplicationFiles" >&2
    exit 1
fi
commits=$(grep -c '^C ' "$journal" || true)
journals=$(awk '/^found:/ { n += $2 } END { print n + 0 }' "$work/found")
scratch=$(awk '/^found:/ { n += $5 } END { print n + 0 }' "$work/found")
echo "killloop: $count kills, $commits committed edits, $checks checks (which found $journals hot journals and $scratch scratch files of interrupted steps): every customer file opens with its last committed data"
ls "$program/ApplicationFiles"
