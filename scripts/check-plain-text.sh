#!/usr/bin/env bash
# Fails when a raw QML text item (Text, TextEdit, Label, TextArea) in the screen modules leaves its
# textFormat to Qt's guess, switches it by a binding, or shows rich text that is not the escaped
# `html` of a C++ format object (or a C++ value's `…Html`, as a library card face holds). LexoText
# and DetailText are plain by default; a raw item states its format itself, so no backend or user
# text is ever read as markup.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files 'LexoDesignSystem/*.qml' 'LexoCards/*.qml' 'LexoFeatures/*.qml' 'Lexo/*.qml')
[[ ${#files[@]} -eq 0 ]] && exit 0
awk '
function report(message) { print FILENAME ":" line[depth] ": " message; failed = 1 }
function closeFrame() {
    if (raw[depth] && format[depth] == "")
        report(kind[depth] " without a textFormat")
    if (format[depth] != "" && format[depth] !~ /^(Text|TextEdit|Label|TextArea)\.(PlainText|RichText)$/)
        report("textFormat must be a fixed PlainText or RichText, not " format[depth])
    if (format[depth] ~ /RichText$/ && binding[depth] !~ /\.([a-z][A-Za-z]*H|h)tml$/)
        report("rich text must show a format object'"'"'s escaped html, not " binding[depth])
    raw[depth] = 0; format[depth] = ""; binding[depth] = ""
    depth--
}
FNR == 1 { depth = 0; inComment = 0 }
{
    text = $0
    # Strings and comments hold no structure.
    gsub(/"([^"\\]|\\.)*"/, "\"\"", text)
    gsub(/'"'"'([^'"'"'\\]|\\.)*'"'"'/, "\"\"", text)
    if (inComment) {
        if (index(text, "*/") == 0) next
        text = substr(text, index(text, "*/") + 2); inComment = 0
    }
    gsub(/\/\*([^*]|\*[^\/])*\*\//, "", text)
    if (index(text, "/*") > 0) { text = substr(text, 1, index(text, "/*") - 1); inComment = 1 }
    sub(/\/\/.*/, "", text)
    # Split into statements: each brace is its own piece, so one-line items are read too.
    gsub(/\{/, "\n{\n", text); gsub(/\}/, "\n}\n", text); gsub(/;/, "\n", text)
    n = split(text, parts, "\n")
    pending = ""
    for (i = 1; i <= n; i++) {
        part = parts[i]
        if (part == "{") {
            depth++
            raw[depth] = 0; format[depth] = ""; binding[depth] = ""; line[depth] = FNR
            if (pending ~ /(^|[^A-Za-z0-9_.])(Text|TextEdit|Label|TextArea)[ \t]*$/) {
                raw[depth] = 1
                kind[depth] = pending; sub(/[ \t]+$/, "", kind[depth]); sub(/^.*[^A-Za-z0-9_]/, "", kind[depth])
            }
            pending = ""
        } else if (part == "}") {
            if (depth > 0) closeFrame()
            pending = ""
        } else {
            if (part ~ /^[ \t]*textFormat[ \t]*:/) {
                value = part; sub(/^[ \t]*textFormat[ \t]*:[ \t]*/, "", value); sub(/[ \t]+$/, "", value)
                format[depth] = value
            } else if (part ~ /^[ \t]*text[ \t]*:/) {
                value = part; sub(/^[ \t]*text[ \t]*:[ \t]*/, "", value); sub(/[ \t]+$/, "", value)
                binding[depth] = value
            }
            if (part ~ /[^ \t]/) pending = part
        }
    }
}
END { exit failed }
' "${files[@]}" || {
    echo "check-plain-text: give every raw text item a fixed textFormat (or use LexoText)" >&2
    exit 1
}
echo "check-plain-text: every raw text item states a fixed format"
