#!/usr/bin/env perl
# Turns the unit of work of one packet, as a server log with
# log_statement = all shows it (prefix '%m [%p] '), into a pgbench script
# that replays its statements in the same order, each with the values the
# service bound, so that pgbench -M prepared sends what the service sends.
# Each client writes rows of its own: the packet id, the source, the
# instance and the source's visualizations become pgbench variables
# (client c: source FIRST_SOURCE + c, instance c + 1, visualizations
# 10 * source + 1 .. 4, as in bench/instances_plant.sql, packet ids
# 10,000,000 * (c + 1) + 1, 2, ...), and so does the receipt time, one second
# after 2000-01-01 per packet id, so that no unique index rejects a row.
#
#   packet_replay.pl [--pipeline | --trips] PACKET SOURCE INSTANCE RECEIPT_DATE FIRST_SOURCE < server.log
#
# A unit ends with its COMMIT and holds every statement of the session
# since the one before, but the reading of the next packets: the reads a
# unit runs before its first write come before its BEGIN (sent alone, or
# pipelined with its writes). With --pipeline the statements are sent in
# one pipeline (pgbench's \startpipeline), the floor of a packet's round
# trips. With --trips they are sent in the round trips the service makes:
# the reads before BEGIN in one pipeline, BEGIN to COMMIT in a second, with
# no work of a client between them. Run pgbench with -D n=0 (the client's
# packet count) and, with --pipeline or --trips, -M prepared or extended.
# Fails unless the log holds a unit of the packet.
use strict;
use warnings;

my $mode = @ARGV && $ARGV[0] =~ /^--(pipeline|trips)$/ ? substr(shift @ARGV, 2) : '';
my ($packet, $source, $instance, $receipt, $first_source) = @ARGV;
die "usage: packet_replay.pl [--pipeline | --trips] PACKET SOURCE INSTANCE RECEIPT_DATE FIRST_SOURCE\n"
    unless defined $first_source;

# pgbench reads ":name" as a variable even inside a quoted text: a colon
# inside a text is written as an escape, which leaves the value alone.
sub text_constant {
    my ($value) = @_;
    return "'$value'" unless $value =~ /:/;
    $value =~ s/\\/\\\\/g;
    $value =~ s/:/\\x3a/g;
    return "E'$value'";
}

my %variable = ($packet => ':packet', $source => ':source', $instance => ':instance');
$variable{10 * $source + $_} = ":v$_" for 1 .. 4;
my $receipt_text = "to_char(TIMESTAMP '2000-01-01' + :packet::integer * INTERVAL '1 second', "
    . text_constant('YYYY-MM-DD HH24:MI:SS') . ")";

# A bound value in the statement's text.
sub replacement {
    my ($logged) = @_;
    return 'NULL' if $logged eq 'NULL';
    (my $value = substr($logged, 1, -1)) =~ s/''/'/g;
    return $variable{$value} if exists $variable{$value};
    return $receipt_text if $value eq $receipt;
    if ($value =~ /^\{(.*)\}$/ && grep { exists $variable{$_} } split /,/, $1) {
        return 'ARRAY[' . join(', ', map { exists $variable{$_} ? "$variable{$_}::integer" : $_ } split /,/, $1) . ']';
    }
    $value =~ s/'/''/g;
    return text_constant($value);
}

sub statement_text {
    my ($sql) = @_;
    $sql =~ s/'((?:[^']|'')*)'/text_constant($1)/ge;
    return $sql;
}

my (%unit, %ours, %skipped);
while (my $line = <STDIN>) {
    chomp $line;
    my ($backend) = $line =~ /^\S+ \S+ \S+ \[(\d+)\] / or next;
    $unit{$backend} //= [];
    if ($line =~ /LOG:  (?:statement|execute <unnamed>): BEGIN$/) {
        push @{ $unit{$backend} }, 'BEGIN;';
        $skipped{$backend} = 0;
    } elsif ($line =~ /LOG:  (?:statement|execute <unnamed>): COMMIT$/) {
        if ($ours{$backend}) {
            print "\\set n :n + 1\n";
            print "\\set packet 10000000 * (:client_id + 1) + :n\n";
            print "\\set source $first_source + :client_id\n";
            print "\\set instance :client_id + 1\n";
            print "\\set v$_ 10 * :source + $_\n" for 1 .. 4;
            print "\\startpipeline\n" if $mode;
            my $sent = 0;
            for my $statement (@{ $unit{$backend} }, 'COMMIT;') {
                # The reads before BEGIN, if any, end the first round trip.
                print "\\endpipeline\n\\startpipeline\n" if $mode eq 'trips' && $statement eq 'BEGIN;' && $sent;
                print "$statement\n";
                ++$sent;
            }
            print "\\endpipeline\n" if $mode;
            exit 0;
        }
        $unit{$backend} = [];
        $ours{$backend} = 0;
    } elsif ($line =~ /LOG:  execute read_next_packets: /) {
        # Not the packet's: the reading of a batch.
        $skipped{$backend} = 1;
    } elsif ($line =~ /LOG:  execute [^:]*: (.*)$/) {
        push @{ $unit{$backend} }, statement_text($1) . ';';
        $skipped{$backend} = 0;
    } elsif ($line =~ /LOG:  statement: /) {
        $skipped{$backend} = 1;
    } elsif ($line =~ /DETAIL:  parameters: (.*)$/ && !$skipped{$backend} && @{ $unit{$backend} }) {
        my %bound = $1 =~ /\$(\d+) = (NULL|'(?:[^']|'')*')/g;
        $ours{$backend} = 1 if grep { $_ eq "'$packet'" } values %bound;
        my $sql = pop @{ $unit{$backend} };
        # Replaced from the highest number down, so that $1 leaves $10 alone;
        # after a statement's own texts were escaped.
        for my $n (sort { $b <=> $a } keys %bound) {
            my $with = replacement($bound{$n});
            $sql =~ s/\$$n(?!\d)/$with/g;
        }
        push @{ $unit{$backend} }, $sql;
    }
}
die "no unit of packet $packet in the log\n";
