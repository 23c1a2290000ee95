#!/usr/bin/env bash
# The programs whose figures stand for VELTO's run on the allocator it ships with, and with its settings:
#   shipped-allocator-test.sh [SANITIZER] -- VELTO [PROGRAM...]
# Each program is asked (VELTO_ALLOCATOR_REPORT) which allocator serves it and the settings it holds. VELTO must
# say jemalloc, serving its malloc, with every setting as it was set (a build with a sanitizer says the
# sanitizer's allocator), and every other program must answer as VELTO does.
set -euo pipefail
sanitizer=
while [ "$1" != "--" ]; do sanitizer=$1; shift; done
shift
velto=$1
shift
# What the build gives, not what the environment asks for on top of it.
report() { env -u MALLOC_CONF VELTO_ALLOCATOR_REPORT=1 "$1" </dev/null; }
shipped=$(report "$velto")
echo "velto: $shipped"
status=0
if [ -n "$sanitizer" ]; then
    case "$shipped" in "not jemalloc"*) ;; *) echo "FAIL: a sanitizer's build of velto says $shipped"; status=1 ;; esac
else
    # "jemalloc VERSION SETTINGS", the settings as read back from jemalloc, then "set: SETTINGS" as given.
    read -r name version settings extra <<<"$(head -n 1 <<<"$shipped")"
    set_with=$(sed -n 's/^set: //p' <<<"$shipped")
    if [ "$name" != jemalloc ] || [ -n "$extra" ] || [ -z "$settings" ]; then
        echo "FAIL: velto is not served by jemalloc with its settings"
        status=1
    elif [ "$settings" != "$set_with" ]; then
        echo "FAIL: velto holds $settings, set with $set_with"
        status=1
    fi
fi
for program in "$@"; do
    said=$(report "$program" || true)
    if [ "$said" != "$shipped" ]; then
        echo "FAIL: $(basename "$program") says: $said"
        status=1
    fi
done
[ $status -eq 0 ] && echo "$# other programs as velto"
exit $status
