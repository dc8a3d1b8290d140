#!/usr/bin/env bash
# Fails when docs/*.md or README.md names a repository path that does not exist, so that the docs
# cannot point at files and folders that were moved or never were.
#
# What counts as a path (in backticks or plain text):
# - a word with a slash whose first part is a top-level entry of the repository, or that ends in a
#   slash, or whose last part has a source extension: it is read from the repository root and must
#   exist ("domain/errors/LexoError.h", "tests/support/", "LexoDesignSystem/graphics/icons/");
# - a single name ending in a slash ("shaders/") must be the name of a folder somewhere in the tree;
# - a single file name with a source extension ("LexoTexts.h") must be the name of a file somewhere.
# Words with placeholders or globs (<Feature>, …, *), URLs, resource paths (qrc:/, :/…), absolute
# paths and paths git ignores (build/…, build outputs) are not repository paths and are skipped. A
# slash between two words that are neither ("llvmpipe/softpipe") is plain language.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

shopt -s nullglob
docs=(docs/*.md README.md)
[[ ${#docs[@]} -eq 0 ]] && exit 0

# Every file of the tree, committed or new (ignored files are no part of the repository), and the
# names of its files and folders.
declare -A top=() fileNames=() folderNames=()
while IFS=$'\t' read -r kind name; do
  case "$kind" in
    top) top[$name]=1 ;;
    file) fileNames[$name]=1 ;;
    folder) folderNames[$name]=1 ;;
  esac
done < <(git ls-files --cached --others --exclude-standard | awk -F/ '
  {
    print "top\t" $1
    print "file\t" $NF
    for (i = 1; i < NF; i++) print "folder\t" $i
  }' | sort -u)

extensions='h|cpp|qml|sh|cmake|md|json|txt|list|svg|frag|vert|in'
failed=0
while IFS=$'\t' read -r where word; do
  case "$word" in
    *'<'* | *'>'* | *'…'* | *'*'* | *'$'* | *'='* | *'%'* | *'@'* | *'#'* | *'~'* | *:* | /*) continue ;;
  esac
  trimmed=${word%/}
  first=${trimmed%%/*}
  last=${trimmed##*/}
  hasExtension=0
  [[ $last =~ \.($extensions)$ ]] && hasExtension=1
  # An extension alone (`.h`) names no file.
  [[ $trimmed =~ ^\.[A-Za-z]+$ ]] && continue
  # A dotted name without a slash may be a member (`LexoRadius.md`): only a path names a document.
  [[ $trimmed != */* && $last == *.md ]] && hasExtension=0
  if [[ $trimmed != */* ]]; then
    # One name: a folder anywhere when it ends in a slash, else a file anywhere by its name.
    if [[ $word == */ ]]; then
      [[ -n $trimmed && -n ${folderNames[$trimmed]:-} ]] && continue
      [[ -z $trimmed ]] && continue
    elif [[ $hasExtension == 1 ]]; then
      [[ -n ${fileNames[$trimmed]:-} ]] && continue
    else
      continue
    fi
  else
    [[ -n ${top[$first]:-} || $word == */ || $hasExtension == 1 ]] || continue
    [[ -e $trimmed ]] && continue
    git check-ignore -q --no-index "$trimmed" 2>/dev/null && continue
  fi
  echo "$where: no such path in the repository: $word"
  failed=1
done < <(awk '
  {
    line = $0
    # Quotes, brackets and list punctuation part words; a slash or a dot inside a word stays.
    gsub(/[`"'"'"'(){}\[\],;|]/, " ", line)
    n = split(line, words, /[ \t]+/)
    for (i = 1; i <= n; i++) {
      w = words[i]
      sub(/^[:!?]+/, "", w)
      sub(/[.:!?]+$/, "", w)
      if (w ~ /\// || w ~ /\.[A-Za-z]+$/)
        printf "%s:%d\t%s\n", FILENAME, FNR, w
    }
  }' "${docs[@]}")

if [[ $failed != 0 ]]; then
  echo "Paths in the docs are read from the repository root; write a placeholder as <Name>."
  exit 1
fi
