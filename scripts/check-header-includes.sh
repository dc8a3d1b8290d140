#!/usr/bin/env bash
# Fails on a header that does not compile on its own: every target builds with a precompiled header
# of common Qt and standard headers, so a header that uses something it never includes (QObject for
# a Q_GADGET, <optional>, QList) builds in the tree and breaks the first file that includes it
# elsewhere. Each tracked header is compiled alone, as the only include of an empty file, with the
# defines and include folders of the build (its compile_commands.json) and no precompiled header.
# Runs a compiler per header, in parallel (LEXO_JOBS at a time, all cores by default): about 36
# minutes of processor time, eight minutes of wall time on six cores, so it is run by hand or in CI,
# not by test.sh. Usage: check-header-includes.sh [header...] (default: every tracked header).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build_dir="${LEXO_BUILD_DIR:-$root/build}"
commands="$build_dir/compile_commands.json"
if [[ ! -f "$commands" ]]; then
    echo "check-header-includes: no $commands; build first (scripts/build.sh)" >&2
    exit 1
fi
if [[ $# -gt 0 ]]; then
    headers=("$@")
else
    mapfile -t headers < <(git ls-files '*.h')
fi
[[ ${#headers[@]} -eq 0 ]] && exit 0
# The union of the compile commands' defines (the first value of each name), include folders and
# language standard, one argument a line; no forced include (the precompiled header) is taken. The
# program's argument picks the commands: "tests" those of the test and benchmark executables (which
# allow an implicit QString from a char *), "product" all others.
read -r -d '' program <<'PERL' || true
use strict;
use warnings;
use JSON::PP;
use Text::ParseWords;
my $want = shift @ARGV;
local $/;
my $entries = JSON::PP->new->decode(<STDIN>);
my (%seen, %defined, @flags);
for my $entry (@$entries) {
    my @args = exists $entry->{arguments} ? @{$entry->{arguments}} : shellwords($entry->{command});
    my ($output) = map { $args[$_ + 1] } grep { $args[$_] eq '-o' } 0 .. $#args - 1;
    my $isTest = defined $output && $output =~ m{^(?:tests|bench)/};
    next if $isTest != ($want eq 'tests');
    for (my $i = 1; $i < @args; ++$i) {
        my @flag;
        if ($args[$i] eq '-isystem' || $args[$i] eq '-I' || $args[$i] eq '-D') {
            @flag = ($args[$i], $args[$i + 1]);
            ++$i;
        } elsif ($args[$i] =~ /^-(?:[ID].|std=)/) {
            @flag = ($args[$i]);
        } else {
            next;
        }
        my $key = join("\0", @flag);
        next if $seen{$key}++;
        if ($flag[0] =~ /^-D/ && $flag[-1] =~ /^(?:-D)?([A-Za-z_]\w*)/) {
            next if $defined{$1}++;
        }
        push @flags, @flag;
    }
}
print "$_\n" for @flags;
PERL
compiler="${CXX:-c++}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
perl -e "$program" product <"$commands" >"$work/product.flags"
perl -e "$program" tests <"$commands" >"$work/tests.flags"
mkdir "$work/failures"
export compiler work root
# One compiler run per header; a failing header leaves its first errors in the failures folder.
printf '%s\0' "${headers[@]}" | xargs -0 -n 1 -P "${LEXO_JOBS:-$(nproc)}" bash -c '
    case "$1" in tests/* | bench/*) kind=tests ;; *) kind=product ;; esac
    mapfile -t flags <"$work/$kind.flags"
    if ! out="$(printf "#include \"%s\"\n" "$root/$1" | "$compiler" "${flags[@]}" -w -fsyntax-only -x c++ - 2>&1)"; then
        printf "%s\n%s\n" "$1" "$(grep -m 3 "error" <<<"$out")" >"$work/failures/$(tr / _ <<<"$1")"
    fi' check
if compgen -G "$work/failures/*" >/dev/null; then
    cat "$work"/failures/*
    echo "check-header-includes: the headers above do not compile alone; include what each uses" >&2
    exit 1
fi
echo "check-header-includes: all ${#headers[@]} headers compile on their own"
