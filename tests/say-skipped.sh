#!/bin/sh
# say-skipped.sh LOG: after a ctest run, names each test that was skipped and
# why, from ctest's log of the run (Testing/Temporary/LastTest.log). A
# GoogleTest skip gives its reason on the line after "...: Skipped"; a script
# run as a test says "NAME: skipped: REASON" and exits 77.
set -eu
[ -f "$1" ] || exit 0
awk '
/^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); reason_next = 0; next }
/^Output:$/ { output = 1; next }
/^<end of output>$/ { output = 0; next }
!output { next }
reason_next { said[++n] = name ": " $0; reason_next = 0; next }
/: Skipped$/ { reason_next = 1; next }
/: skipped: / { r = $0; sub(/^.*: skipped: /, "", r); said[++n] = name ": " r }
END {
    if (n == 0) exit
    print "Skipped, and why:"
    for (i = 1; i <= n; ++i) print "  " said[i]
}' "$1"
