#!/usr/bin/env bash
# The sources speak in this program's own terms: no comment, test, script or document names the
# documents the program was planned from (by their section numbers or by their name), speaks
# of "the original" program, or cites a resource by a bare number (menu 133, template 160,
# control 1141) that no reader of this repository can look up: such numbers are named by the
# constant that holds them.
# Usage: source_words_test.sh SOURCE_DIR
set -uo pipefail
top=$1
cd "$top" || exit 1
self=tests/source_words_test.sh
files=$(find app disk platform signature bench tests scripts res CMakeLists.txt README.md -type f \
        \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' -o -name '*.py' -o -name '*.c' -o -name '*.md' \
           -o -name '*.txt' -o -name '*.cmake' \) ! -path "$self" | sort)
failed=0
check() {
    local what=$1 case=$2 pattern=$3 found
    # shellcheck disable=SC2086
    found=$(grep -n $case -E "$pattern" $files)
    if [ -n "$found" ]; then
        echo "FAIL: $what:"; echo "$found"; failed=1
    fi
}
check "the planning documents named" -i '\bspec\b|specification|\bparts? [0-9]+(\.[0-9]+)?\b'
check "a planning document's section named" "" "\b(the|a|this|that|each|every|[Tt]he) Parts?\b|\bPart's\b"
check "another program called the original" -i "(of|in|what|like) the original\b([^s']|$)|the original's (registry|code|program|read)"
check "a resource cited by a bare number" -i '//.*\b(menu|template|control|dialog|string|bitmap|icon|accelerator) [0-9]{2,}\b'
[ $failed = 0 ] && echo "ok"
exit $failed
