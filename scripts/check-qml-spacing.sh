#!/usr/bin/env bash
# Fails on a grid value written as a number in a spacing, margin, padding, corner radius or x or y
# position of the QML: 4, 8, 12, 16, 20, 24, 32 and 48 are the spacing and radius tokens (LexoSpacing,
# LexoRadius), so such a value reads its token. A measure the design fixes off the grid is named once at the top
# of its component. Letter spacing and blur radii are no layout measures and are not read.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files 'LexoDesignSystem/*.qml' 'LexoCards/*.qml' 'LexoFeatures/*.qml' 'Lexo/*.qml')
[[ ${#files[@]} -eq 0 ]] && exit 0
# A line's comment is cut off first (a "//" outside a string); then a binding or a named property
# whose name ends in spacing, margin(s), padding or radius, or an `x` or `y` binding, reports a
# standalone grid number in its value.
if grep -nP '^(?:[^"/]|"(?:[^"\\]|\\.)*"|/(?!/))*?(?<![\w.])(?:readonly\s+property\s+\w+\s+)?(?:[\w]+\.)*(?:(?!letterSpacing|wordSpacing|blurRadius)\w*(?:[sS]pacing|[mM]argins?|[pP]adding|[rR]adius)|[xy])\s*:(?:[^"/]|"(?:[^"\\]|\\.)*"|/(?!/))*?(?<![\w.])(?:4|8|12|16|20|24|32|48)(?:\.0+)?(?![\w.])' "${files[@]}"; then
    echo "check-qml-spacing: grid values above; read them from LexoSpacing or LexoRadius, or name the measure" >&2
    exit 1
fi
echo "check-qml-spacing: every spacing, margin, padding, radius and position on the grid reads its token"
