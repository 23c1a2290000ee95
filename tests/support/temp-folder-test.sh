#!/usr/bin/env bash
# A test program removes the temporary folder of one that was cut short, leaves those of running ones, and
# leaves none of its own behind.
#   temp-folder-test.sh PROGRAM [ARG...]   (any test program that links the test support)
set -euo pipefail
base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
# As a program killed while it ran leaves its folder: the lock file there, held by nobody.
mkdir "$base/velto-tests.killed"
# A file whose name is no valid UTF-8 among them, as a test of such names leaves it.
touch "$base/velto-tests.killed/.lock" "$base/velto-tests.killed/song.flac" "$base/velto-tests.killed/$(printf 'caf\351').mp3"
# A running program's folder: its lock held.
mkdir "$base/velto-tests.running"
exec {held}>"$base/velto-tests.running/.lock"
flock "$held"
# Not a test program's folder (no lock file), though it has the name.
mkdir "$base/velto-tests.other"

seen=$(TMPDIR=$base "$@" 2>&1) || { echo "$seen"; echo "the program failed"; exit 1; }
status=0
[ ! -e "$base/velto-tests.killed" ] || { echo "the folder of a program that was cut short is still there"; status=1; }
[ -d "$base/velto-tests.running" ] || { echo "the folder of a running program was removed"; status=1; }
[ -d "$base/velto-tests.other" ] || { echo "a folder without a lock file was removed"; status=1; }
left=$(find "$base" -mindepth 1 -maxdepth 1 ! -name velto-tests.running ! -name velto-tests.other)
[ -z "$left" ] || { echo "left behind: $left"; status=1; }
exit $status
