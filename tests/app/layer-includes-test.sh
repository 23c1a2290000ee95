#!/usr/bin/env bash
# C++ dependencies point one way: core <- platform <- library <- playback <- shell <- kit <- pages <- window
# <- app. The link lines hold that for code that needs the other library's symbols; a header-only type
# included upward would still pass them. So every source and header under src/ is read here, and a file
# that includes a header of a folder above its own fails the test.
#
# The pocket scene is the 3-D module the pocket player loads at run time: it makes the pocket player's scene
# interface, so it sits above the pages. tools/ are build-time programs, at the top with app/.
# (Which page may include which other page is the page test's concern: pages share one floor here.)
set -euo pipefail
src=$(cd "$1" && pwd)

declare -A floor=(
    [core]=0 [platform]=1 [library]=2 [playback]=3 [shell]=4 [kit]=5
    [quickplay]=6 [collection]=6 [nowplaying]=6 [pocketplayer]=6 [settings]=6
    [pocketscene]=7 [window]=8 [app]=9 [tools]=9
)

# Every folder under src/ holding C++ must have a floor: a new one is placed here before it can be checked.
status=0
for dir in "$src"/*/; do
    name=$(basename "$dir")
    if [ -z "${floor[$name]+x}" ] && [ -n "$(find "$dir" \( -name '*.cpp' -o -name '*.h' \) -print -quit)" ]; then
        echo "src/$name has no place in the layer order of $0" >&2
        status=1
    fi
done

cd "$src"
mapfile -d '' files < <(find . \( -name '*.cpp' -o -name '*.h' \) -printf '%P\0')

# Sets `target` to the folder under src/ an include reaches, or to nothing for a header outside src/ (Qt's,
# the system's, a generated one). Tried in the compiler's order: beside the including file, then from src/;
# then a quoted bare name that a module finds through an include folder of its own (shell's look/, say), by
# the path's end anywhere under src/. Builtins only: there are thousands of includes.
reach() {
    local from=$1 path=$2 quoted=$3 hit= candidate
    if [ -f "${from%/*}/$path" ]; then
        hit=${from%/*}/$path
    elif [ -f "$path" ]; then
        hit=$path
    elif [ "$quoted" = '"' ]; then
        for candidate in "${files[@]}"; do
            if [[ "$candidate" == */"$path" ]]; then
                hit=$candidate
                break
            fi
        done
    fi
    target=${hit%%/*}
}

pattern='^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]+)[">]'
while IFS= read -r line; do
    [[ "$line" =~ $pattern ]] || continue
    rel=${BASH_REMATCH[1]} number=${BASH_REMATCH[2]} path=${BASH_REMATCH[4]}
    own=${rel%%/*}
    [ -n "${floor[$own]+x}" ] || continue
    reach "$rel" "$path" "${BASH_REMATCH[3]}"
    [ -n "$target" ] && [ -n "${floor[$target]+x}" ] || continue
    if ((floor[$target] > floor[$own])); then
        echo "src/$rel:$number includes $path, of $target/, above $own/" >&2
        status=1
    fi
done < <(printf '%s\0' "${files[@]}" | xargs -0 grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]')
exit $status
