#!/bin/sh
# Fuzzes the link's receive parser and frame readers for a bounded time
# (scripts/fuzz.sh link).
#
#   scripts/fuzz-link.sh [seconds] [build-folder]
exec "$(dirname "$0")/fuzz.sh" link "$@"
