#!/usr/bin/env bash
# Fails on an editable text field of the QML without `LexoCaret` as its cursor delegate: the style's
# caret blinks for as long as the field has the focus, and every blink redraws the window, so a
# screen whose field is left alone never goes idle. A TextField, TextArea, TextInput or TextEdit
# (written in place, as a component's root or as an inline component, with or without a module
# qualifier such as `T.TextField`, on one line or over several, its brace on the type's line or the
# next) passes when it sets `cursorDelegate: LexoCaret` or `readOnly: true` among its own bindings;
# a readOnly bound to anything else can be editable and needs the caret. LexoTextField brings its own.
#
# With file arguments it checks those files; without, every QML file of the application. Each run
# first checks itself over the fixtures in tests/scripts/check-qml-carets/: every file in
# editable/ must be reported, none in resting/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# Each file is read whole with comments and string contents blanked out (line breaks kept), then
# walked token by token with its braces counted: a field's own bindings are those one level inside
# its opening brace.
read -r -d '' program <<'PERL' || true
use strict;
use warnings;
my $failed = 0;
for my $file (@ARGV) {
    open(my $in, '<', $file) or die "$file: $!";
    my $text = do { local $/; <$in> };
    close($in);
    my $code = '';
    while ($text =~ /\G(?:(\/\*.*?(?:\*\/|\z))|(\/\/[^\n]*)|("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'|`(?:[^`\\]|\\.)*`)|(.))/gcs) {
        if (defined $1 || defined $3) {
            my $blanked = defined $1 ? $1 : $3;
            my $breaks = ($blanked =~ tr/\n//);
            $code .= (defined $3 ? '""' : ' ') . ("\n" x $breaks);
        } elsif (defined $4) {
            $code .= $4;
        }
    }
    my @fields; # open fields: [line, type, depth inside, caret or read-only seen]
    my $depth = 0;
    my $line = 1;
    while ($code =~ /\G(?:((?:[A-Za-z_]\w*\.)*(TextField|TextArea|TextInput|TextEdit)\b\s*\{)|((?<![\w.])(?:cursorDelegate\s*:\s*LexoCaret\b|readOnly\s*:\s*true\s*(?=[;}\n])))|([A-Za-z_]\w*)|(.))/gcs) {
        if (defined $1) {
            # A field opens: its bindings are one level inside its brace.
            ++$depth;
            push @fields, [$line, $2, $depth, 0];
            $line += ($1 =~ tr/\n//);
        } elsif (defined $3) {
            $fields[-1][3] = 1 if @fields && $fields[-1][2] == $depth;
            $line += ($3 =~ tr/\n//);
        } elsif (defined $5) {
            my $char = $5;
            if ($char eq "\n") {
                ++$line;
            } elsif ($char eq '{') {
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
    }
}
exit $failed;
PERL

# The check first proves on its fixtures that it still tells the two kinds apart.
fixtures="tests/scripts/check-qml-carets"
for fixture in "$fixtures"/editable/*.qml; do
  if perl -e "$program" "$fixture" >/dev/null; then
    echo "check-qml-carets: the check passes $fixture, an editable field without LexoCaret" >&2
    exit 1
  fi
done
for fixture in "$fixtures"/resting/*.qml; do
  if ! perl -e "$program" "$fixture" >/dev/null; then
    echo "check-qml-carets: the check fails $fixture, whose fields all rest their caret" >&2
    exit 1
  fi
done

if [[ $# -gt 0 ]]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files 'LexoDesignSystem/*.qml' 'LexoCards/*.qml' 'LexoFeatures/*.qml' 'Lexo/*.qml')
fi
[[ ${#files[@]} -eq 0 ]] && exit 0
if ! perl -e "$program" "${files[@]}"; then
  echo "check-qml-carets: editable fields above; give each \`cursorDelegate: LexoCaret {}\` (docs/performance.md)" >&2
  exit 1
fi
echo "check-qml-carets: every editable text field rests its caret with LexoCaret"
