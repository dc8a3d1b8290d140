#!/usr/bin/env bash
# Fails on a Q_PROPERTY or Q_INVOKABLE of a feature (declared under LexoFeatures/) that nothing but
# the tests names: no QML file anywhere in the tree and no C++ file outside tests/. A view model's
# surface is what its screen or a caller needs; tests assert through that surface, the list models
# and the fakes.
#
# Names are matched as whole words, after comments are cut off. What does not count as naming a
# member: its own declaration and out-of-line definition, and every Q_PROPERTY line (the READ, WRITE
# and NOTIFY names in it). A property is named by its own name (QML or C++) or, in C++, by its READ or
# WRITE function; an invokable by its name. A C++ file counts only when it also names the member's
# class, and the class's own files (its header and those defining its functions) do not count. An
# invokable that overrides a base's function, and a property whose READ or WRITE function does, is
# left out: its callers name the base. A gadget's properties that QML reads from a row count like any
# other (the row's delegate names them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# The program reads the tree's file names, NUL-separated, and prints one line per unread member.
read -r -d '' program <<'PERL' || true
use strict;
use warnings;

my @files = grep { -f $_ } map { chomp; $_ } <STDIN>;
my $strings = qr{R"([^(\s]*)\((?s:.*?)\)\1"|"(?:[^"\\\n]|\\.)*"|\x27(?:[^\x27\\\n]|\\.)*\x27};

# Comments out (their line breaks kept), strings and raw strings kept: a string may name a member.
sub uncommented {
    my ($text) = @_;
    $text =~ s{($strings)|//[^\n]*|/\*(?s:.*?)\*/}{defined $1 ? $1 : join("", $& =~ /\n/g)}ge;
    return $text;
}

my $balanced = qr{(\((?:[^()]++|(?-1))*\))};
my (%text, @members);
for my $file (@files) {
    open(my $in, "<", $file) or die "$file: $!";
    local $/;
    $text{$file} = uncommented(<$in>);
}

# Declarations: every Q_PROPERTY and Q_INVOKABLE of the features headers, with its class (the last
# class or struct opened above it).
for my $file (sort grep { m{^LexoFeatures/.*\.h$} } @files) {
    my $body = $text{$file};
    my @classes;
    while ($body =~ /(?<!enum )\b(?:class|struct)\s+(\w+)(?:\s+final)?\s*(?::[^;{()]*)?\{/g) {
        push @classes, [ $-[0], $1 ];
    }
    my $classAt = sub {
        my ($at) = @_;
        my $name = "";
        for (@classes) { $name = $_->[1] if $_->[0] < $at; }
        return $name;
    };
    my $lineAt = sub { return 1 + (substr($body, 0, $_[0]) =~ tr/\n//); };
    while ($body =~ /\bQ_PROPERTY\s*$balanced/g) {
        my ($at, $spec) = ($-[0], $1);
        $spec =~ s/^\(|\)$//g;
        $spec =~ s/\s+/ /g;
        my ($name) = $spec =~ /(\w+)\s+(?:READ|MEMBER|BINDABLE)\b/ or next;
        my @functions = grep { defined } ($spec =~ /\bREAD\s+(\w+)/, $spec =~ /\bWRITE\s+(\w+)/);
        # A property read through a role its class overrides is read by the role's callers.
        next if grep { $body =~ /\b\Q$_\E\s*$balanced[^;{]*\boverride\b/ } @functions;
        push @members, { file => $file, line => $lineAt->($at), class => $classAt->($at), kind => "property",
            name => $name, functions => \@functions };
    }
    while ($body =~ /\bQ_INVOKABLE\s+([^;{}()]*?)\b(\w+)\s*$balanced([^;{]*)/g) {
        my ($at, $name, $tail) = ($-[0], $2, $4);
        my $class = $classAt->($at);
        next if $name eq $class || $tail =~ /\boverride\b/;
        push @members, { file => $file, line => $lineAt->($at), class => $class, kind => "invokable",
            name => $name, functions => [$name] };
    }
}

# What does not name a member: the Q_PROPERTY lines, the declarations of its functions in its own
# header and their definitions (a line opening at its first column with the class named before the
# function).
my (%declared, %defined);
for my $member (@members) {
    for my $function ($member->{name}, @{ $member->{functions} }) {
        $declared{ $member->{file} }{$function} = 1;
        $defined{"$member->{class}::$function"} = 1;
    }
}
my $qualifiers = qr{(?:\[\[nodiscard\]\]\s*|(?:static|virtual|inline|constexpr|Q_INVOKABLE)\s+)*};
my $type = qr{(?!(?:return|co_return|co_await|co_yield|else|case|throw|new|delete|Q_EMIT|emit)\b)[\w:]+(?:<[^;{}()]*>)?[\s*&]+};
for my $file (@files) {
    next if $file =~ /\.qml$/;
    $text{$file} =~ s/\bQ_PROPERTY\s*$balanced/ /g;
    if (my $functions = $declared{$file}) {
        $text{$file} =~ s/^(\s*$qualifiers(?:$type)+)(\w+)(?=\s*\()/$functions->{$2} ? "$1\x01" : $&/mge;
    }
    if ($file =~ /\.cpp$/) {
        $text{$file} =~ s/^([A-Za-z_][^\n;=]*?(?<![&:\w])(?:\w+::)*(\w+)::)(\w+)(?=\s*\()/$defined{"$2::$3"} ? "$1\x01" : $&/mge;
    }
}

# The words QML names, and the files of C++ outside the tests that name each word. A class's own
# files (its header and the files defining its functions) are no readers of its QML surface: a
# function it only calls itself needs no Q_INVOKABLE, a value it only reads itself no Q_PROPERTY.
my (%qml, %cpp, %own);
for my $file (@files) {
    if ($file =~ /\.qml$/) {
        $qml{$1} = 1 while $text{$file} =~ /\b(\w+)\b/g;
        # A handler "on<Name>Changed" reads the property <name> through its change signal.
        $qml{ lcfirst $1 } = 1 while $text{$file} =~ /\bon([A-Z]\w*)Changed\b/g;
        next;
    }
    next if $file =~ m{^tests/};
    my %seen;
    $seen{$1} = 1 while $text{$file} =~ /\b(\w+)\b/g;
    push @{ $cpp{$_} }, $file for keys %seen;
    if ($file =~ /\.cpp$/) {
        $own{$1}{$file} = 1 while $text{$file} =~ /^[A-Za-z_][^\n;=]*?(?<![&:\w])(?:\w+::)*(\w+)::~?\w+\s*\(/mg;
    }
}

my @unread;
for my $member (@members) {
    next if $qml{ $member->{name} };
    my %ownFiles = (%{ $own{ $member->{class} } // {} }, $member->{file} => 1);
    my @names = ($member->{name});
    push @names, @{ $member->{functions} } if $member->{kind} eq "property";
    my %namesClass = map { $_ => 1 } @{ $cpp{ $member->{class} } // [] };
    next if grep { !$ownFiles{$_} && $namesClass{$_} } map { @{ $cpp{$_} // [] } } @names;
    push @unread, "$member->{file}:$member->{line}: $member->{class}.$member->{name} ($member->{kind})";
}
print "$_\n" for @unread;
exit(@unread ? 1 : 0);
PERL
git ls-files -z --cached --others --exclude-standard -- '*.qml' '*.h' '*.cpp' | perl -0 -e "$program" || {
    echo "check-unread-members: the members above are named by nothing but tests; remove them, or let QML name what it reads" >&2
    exit 1
}
