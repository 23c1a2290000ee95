#!/usr/bin/env bash
# Pages never call each other's C++: they meet through the stores and the navigation model. No source of a
# page's folder may include a header from another page's folder (QML imports of shared views are fine).
set -euo pipefail
src=$1
pages=(quickplay collection nowplaying pocketplayer settings)
status=0
for page in "${pages[@]}"; do
    for other in "${pages[@]}"; do
        [ "$page" = "$other" ] && continue
        if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$other/" "$src/$page" \
            --include='*.cpp' --include='*.h'; then
            echo "$page includes C++ of $other" >&2
            status=1
        fi
    done
done
exit $status
