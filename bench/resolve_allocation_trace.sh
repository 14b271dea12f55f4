#!/usr/bin/env bash
# Turns the raw call stacks that HIDEHUNT_TRACE_ALLOCATIONS=1 writes into function names and
# lines, one stack per allocation, and counts how often each stack occurred.
# Usage: bench/resolve_allocation_trace.sh PROGRAM TRACE_FILE
set -euo pipefail
program="$1"
trace="$2"
awk -v prog="$(basename "$program")" '
    /^allocation at:/ { if (stack != "") print stack; stack = ""; next }
    index($0, prog "(") && match($0, /\(\+0x[0-9a-f]+\)/) {
        stack = stack " " substr($0, RSTART + 2, RLENGTH - 3)
    }
    END { if (stack != "") print stack }' "$trace" | sort | uniq -c | sort -rn |
while read -r count addresses; do
    echo "== $count x"
    # shellcheck disable=SC2086
    addr2line -Cfpe "$program" $addresses | sed 's/^/    /'
done
