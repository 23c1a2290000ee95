#!/usr/bin/env bash
# Installs the build into a fresh prefix and starts the installed program from there, on the test display,
# with a session bus and a home of its own: it must draw its main window with nothing of the build folder,
# and end cleanly when asked.
#   install-test.sh BUILD
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${DISPLAY:-}" ] || { echo "no display: run it under Xvfb (ctest runs it through tests/support/on-own-display)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

desktop=$prefix/share/applications/com.tovrenhalstadiq.velto.desktop
metainfo=$prefix/share/metainfo/com.tovrenhalstadiq.velto.metainfo.xml
for f in "$prefix/bin/velto" "$prefix/libexec/velto/velto-prepare-scene" "$desktop" "$metainfo" "$prefix/share/icons/hicolor/scalable/apps/velto.svg"; do
    [ -f "$f" ] || { echo "not installed: ${f#"$prefix"/}"; exit 1; }
done
# The icon's PNG pictures beside the SVG, each of its folder's size.
for size in 16 22 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/velto.png
    [ -f "$png" ] || { echo "not installed: ${png#"$prefix"/}"; exit 1; }
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || { echo "${png#"$prefix"/} is ${w}x$h"; exit 1; }
done
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
for program in "$prefix/bin/velto" "$prefix/libexec/velto/velto-prepare-scene"; do
    if readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
        echo "the installed ${program##*/} looks for libraries in the build folder"
        exit 1
    fi
done
# The QML module the program loads when it first shows the pocket player in 3-D, where the installed
# program looks for it: in the library folder, beside nothing of the build.
scene=$(find "$prefix" -path '*/velto/qml/Velto/PocketScene' -type d)
[ -n "$scene" ] && [ -f "$scene/qmldir" ] && [ -f "$scene/libvelto_pocketscene.so" ] ||
    { echo "not installed: the 3-D scene's module"; exit 1; }
case "$scene" in "$prefix"/lib*/velto/qml/Velto/PocketScene) ;; *) echo "misplaced: $scene"; exit 1 ;; esac
if readelf -d "$scene/libvelto_pocketscene.so" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    echo "the installed scene module looks for libraries in the build folder"
    exit 1
fi

home=$tmp/home
mkdir -p "$home/data" "$home/config" "$home/cache" "$home/Music"
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
export QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="velto.startup.info=true" VELTO_AUDIO_SINK=fakesink
cd "$tmp"
# The program writes "velto.startup window" when its main window's first frame is drawn.
dbus-run-session --config-file="$here/../support/session-bus.conf" -- bash -c '
    LD_PRELOAD="${VELTO_PROGRAM_PRELOAD:-}" "$1" 2>"$2" &
    pid=$!
    for _ in $(seq 600); do
        grep -q "velto.startup window" "$2" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! grep -q "velto.startup window" "$2"; then
        echo "the installed program showed no window"; cat "$2"; kill "$pid" 2>/dev/null; exit 1
    fi
    # Once its start has settled it starts its installed helper to prepare the 3-D scenes. The helper runs at
    # the lowest priority, which a loaded machine may leave without CPU for minutes: seen started, it is
    # ended with the program and run once more here at the priority of this test, with what the program gave it.
    helper=
    for _ in $(seq 600); do
        helper=$(pgrep -P "$pid" -f "libexec/velto/velto-prepare-scene") && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$helper" ]; then
        echo "the installed program did not start its helper"; cat "$2"; kill "$pid" 2>/dev/null; exit 1
    fi
    modules=$(tr "\0" "\n" < "/proc/$helper/cmdline" | sed -n 2p)
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || { echo "it ended with $status"; cat "$2"; exit 1; }
    # It notes in the cache folder that it is done; it finds the scene module the program found.
    rm -f "$XDG_CACHE_HOME/VELTO/scene-prepared"
    "$(dirname "$1")/../libexec/velto/velto-prepare-scene" "$modules" ||
        { echo "the installed helper failed"; exit 1; }
    [ -f "$XDG_CACHE_HOME/VELTO/scene-prepared" ] || { echo "the installed helper did not prepare the 3-D scenes"; exit 1; }
' velto "$prefix/bin/velto" "$tmp/stderr"
