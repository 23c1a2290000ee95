#!/usr/bin/env bash
# The software-centre metadata as the build writes it: valid for appstreamcli, released as the project's
# version, with a screenshot block that is valid once its address is given; and the build named by its
# commit in a checkout, "?" (empty) outside one, or as a packager names it.
#   metainfo-test.sh SOURCE BUILD VERSION
set -euo pipefail
src=$1 build=$2 version=$3
meta=$build/com.tovrenhalstadiq.velto.metainfo.xml
appstreamcli validate --no-net "$meta"
grep -Eq "<release version=\"${version//./\\.}\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"/>" "$meta" ||
    { echo "release is not version $version with a date"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
name() { # name SOURCE_DIR BUILD OUT [SCREENSHOT_URL]
    cmake -DSOURCE_DIR="$1" -DVERSION="$version" -DBUILD="$2" -DHEADER="$3.h" \
        -DMETAINFO_IN="$src/data/com.tovrenhalstadiq.velto.metainfo.xml.in" -DMETAINFO="$3.metainfo.xml" \
        -DSCREENSHOT_URL="${4:-}" -P "$src/cmake/VeltoBuildInfo.cmake"
}

name "$src" "" "$tmp/shot" https://example.org/velto/main.png
appstreamcli validate --no-net "$tmp/shot.metainfo.xml"
grep -q "<image>https://example.org/velto/main.png</image>" "$tmp/shot.metainfo.xml"
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
    commit=$(git -C "$src" describe --always --tags --dirty)
    grep -qF "#define VELTO_BUILD \"$commit\"" "$tmp/shot.h" || { echo "the build is not named $commit"; exit 1; }
fi

mkdir "$tmp/plain"
name "$tmp/plain" "" "$tmp/plain-build"
grep -qF '#define VELTO_BUILD ""' "$tmp/plain-build.h" || { echo "outside a checkout the build is not unknown"; exit 1; }
appstreamcli validate --no-net "$tmp/plain-build.metainfo.xml"

name "$src" "7.1-2" "$tmp/packaged"
grep -qF '#define VELTO_BUILD "7.1-2"' "$tmp/packaged.h"
grep -qF "#define VELTO_VERSION \"$version\"" "$tmp/packaged.h"
