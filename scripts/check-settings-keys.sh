#!/usr/bin/env bash
# Fails when a settings key string is declared more than once in the program's sources (tests aside, which
# spell stored keys out on purpose). A key lives in LexoSettingsKeys or beside its one reader, so each key
# text appears in code exactly once; comments may quote it. The key shapes in use:
#   "lexo.<area>.<name>"  dotted keys, and "lexo.<area>." prefixes a key is built on ("lexo.hotkeys.");
#   "Lexo<Name>"          camel-case keys ("LexoFloatingTranslatorPinned"), unless the text names a C++ type
#                         of the program (a raw enum's name, the error class).
# Usage: check-settings-keys.sh [root] (default: the repository holding this script); the sources are the
# files git knows there, or every file when the root is no git work tree.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -- '*.h' '*.cpp' '*.qml' '*.js'
  else
    find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.qml' -o -name '*.js' \) | sed 's#^\./##'
  fi | grep -v -E '^(tests|build[^/]*)/' | sort
}
mapfile -t files < <(sources)

awk '
  # Code only: whole-line comments and trailing "// …" comments go.
  {
    line = $0
    if (line ~ /^[[:space:]]*(\/\/|\/\*|\*)/) next
    sub(/[[:space:]]\/\/[[:space:]].*$/, "", line)
    rest = line
    while (match(rest, /(class|struct|enum|namespace)[[:space:]]+Lexo[A-Za-z0-9]+/)) {
      word = substr(rest, RSTART, RLENGTH); sub(/.*[[:space:]]/, "", word); types[word] = 1
      rest = substr(rest, RSTART + RLENGTH)
    }
    rest = line
    while (match(rest, /"(lexo\.[A-Za-z0-9_]+\.[A-Za-z0-9_.]*|Lexo[A-Z][A-Za-z0-9]+)"/)) {
      key = substr(rest, RSTART, RLENGTH)
      count[key]++
      places[key] = places[key] "  " FILENAME ":" FNR "\n"
      rest = substr(rest, RSTART + RLENGTH)
    }
  }
  END {
    status = 0
    for (key in count) {
      name = key; gsub(/"/, "", name)
      if (name in types || count[key] < 2) continue
      printf "settings key %s is declared more than once (put it in LexoSettingsKeys or beside its one reader):\n%s", key, places[key]
      status = 1
    }
    exit status
  }' "${files[@]}"
