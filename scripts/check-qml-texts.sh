#!/usr/bin/env bash
# Fails on a Chinese string literal in the screen modules' QML: every text a user reads comes from
# the tables by key (`LexoTexts.text(key)`), so no wording lives twice. Comments may quote texts.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files 'LexoDesignSystem/*.qml' 'LexoCards/*.qml' 'LexoFeatures/*.qml' 'Lexo/*.qml')
[[ ${#files[@]} -eq 0 ]] && exit 0
# A line's comment is cut off first (a "//" outside a string), then any quoted run holding a Han
# character is reported.
if grep -nP '^(?:[^"/]|"(?:[^"\\]|\\.)*"|/(?!/))*?"(?:[^"\\]|\\.)*[\x{3400}-\x{9fff}]' "${files[@]}"; then
    echo "check-qml-texts: Chinese literals above; look them up by key (LexoTexts.text)" >&2
    exit 1
fi
