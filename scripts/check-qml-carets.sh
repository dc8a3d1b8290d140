#!/usr/bin/env bash
# Fails on an editable text field of the QML without `LexoCaret` as its cursor delegate: the style's
# caret blinks for as long as the field has the focus, and every blink redraws the window, so a
# screen whose field is left alone never goes idle. A TextField, TextArea, TextInput or TextEdit
# (written in place, as a component's root or as an inline component) passes when it sets
# `cursorDelegate: LexoCaret` or `readOnly: true` among its own bindings; a readOnly bound to anything
# else can be editable and needs the caret. LexoTextField brings its own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files 'LexoDesignSystem/*.qml' 'LexoCards/*.qml' 'LexoFeatures/*.qml' 'Lexo/*.qml')
[[ ${#files[@]} -eq 0 ]] && exit 0
# Each file is read with comments and string contents blanked out, and braces counted: a field's own
# bindings are the lines one level inside its opening brace.
read -r -d '' program <<'PERL' || true
use strict;
use warnings;
my $failed = 0;
for my $file (@ARGV) {
    open(my $in, '<', $file) or die "$file: $!";
    my @fields; # open fields: [line, type, depth inside, caret or read-only seen]
    my $depth = 0;
    my $inComment = 0;
    while (my $line = <$in>) {
        # Blank block comments, line comments and the contents of strings.
        my $code = '';
        my $rest = $line;
        while (length $rest) {
            if ($inComment) {
                if ($rest =~ s/^.*?\*\///s) { $inComment = 0; } else { $rest = ''; }
                next;
            }
            if ($rest =~ s/^("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'|`(?:[^`\\]|\\.)*`)//) { $code .= '""'; next; }
            if ($rest =~ s/^\/\/.*//s) { next; }
            if ($rest =~ s/^\/\*//) { $inComment = 1; next; }
            $rest =~ s/^(.)//s;
            $code .= $1;
        }
        # A binding of an open field, one level inside it.
        if (@fields && $fields[-1][2] == $depth
            && $code =~ /(?:^|[;{]|\s)(?:cursorDelegate\s*:\s*LexoCaret\b|readOnly\s*:\s*true\s*(?:;|$))/) {
            $fields[-1][3] = 1;
        }
        for my $char (split //, $code) {
            if ($char eq '{') {
                ++$depth;
            } elsif ($char eq '}') {
                if (@fields && $fields[-1][2] == $depth) {
                    my $field = pop @fields;
                    if (!$field->[3]) {
                        print "$file:$field->[0]: $field->[1] without cursorDelegate: LexoCaret\n";
                        $failed = 1;
                    }
                }
                --$depth;
            }
        }
        # A field opened on this line (its bindings begin on the next).
        if ($code =~ /(?:^|[\s:])(TextField|TextArea|TextInput|TextEdit)\s*\{\s*$/) {
            push @fields, [$., $1, $depth, 0];
        }
    }
    close($in);
}
exit $failed;
PERL
if ! perl -e "$program" "${files[@]}"; then
    echo "check-qml-carets: editable fields above; give each \`cursorDelegate: LexoCaret {}\` (docs/performance.md)" >&2
    exit 1
fi
echo "check-qml-carets: every editable text field rests its caret with LexoCaret"
