#!/usr/bin/perl
# Writes names-{le,be}.tq next to this script: raw trace records in both byte
# orders whose process and thread names are left to the reader, packed field
# by field with Perl's pack and nothing of the viewer's. The first record
# names process 1000 "demo" and thread 1001 "worker"; thread 0 is never
# named. The later records lack both names and leave the room given beside
# each in their string area. The tests read the committed files; run this
# only to regenerate them.
#
# Header (72 bytes): flags u32, sync u16 (0xAAAA; the other byte order's
# writer leaves the bytes AB AB), reserved u8, level i8, time u64, pid u64,
# tid u64, key u64, counter u32, line u32, ten string offsets u16 (HOST, NODE,
# PNAME, TNAME, TQNAME, FILE, FUNC, TEXT, STR1, spare; 0 = absent), area
# length u16, u16 0; then the string area: a NUL, then each present string
# with its NUL.
use strict;
use warnings;
no warnings "portable"; # 64-bit times
use File::Basename qw(dirname);

my $t0 = 1700000000000000;
# the area holds 383 bytes; with the host, tag and NULs a text of n bytes
# leaves 383 - 8 - n
sub text_leaving { my ($room) = @_; return 'x' x (383 - 8 - $room); }

my @records = (
    # tid, [PNAME, TNAME], text
    [1001, ['demo', 'worker'], 'named'],
    [0, ['', ''], 'thread never named'],
    [1001, ['', ''], text_leaving(3)],    # 372 bytes
    [0, ['', ''], text_leaving(0)],
    [1001, ['', ''], text_leaving(7)],
    [1001, ['', ''], 'short'],
);

sub record {
    my ($r, $counter, $big) = @_;
    my ($tid, $names, $text) = @$r;
    my ($u16, $u32, $u64) = $big ? ('n', 'N', 'Q>') : ('v', 'V', 'Q<');
    my @strings = ('h1', '', $names->[0], $names->[1], 'AP', '', '', $text, '', '');
    my $area = "\0";
    my @offsets;
    for my $s (@strings) {
        if ($s eq '') { push @offsets, 0; next; }
        push @offsets, length $area;
        $area .= "$s\0";
    }
    die 'area size' if length $area > 383;
    my $header = pack($u32, 0) . ($big ? "\xAB\xAB" : "\xAA\xAA") . pack('C c', 0, 2)
        . pack("$u64 $u64 $u64 $u64", $t0 + 100 * $counter, 1000, $tid, 0)
        . pack("$u32 $u32", $counter, 10 + $counter)
        . pack("$u16" x 10, @offsets) . pack($u16, length $area) . pack($u16, 0);
    die 'header size' unless length $header == 72;
    return $header . $area;
}

my $dir = dirname(__FILE__);
for my $order (['le', 0], ['be', 1]) {
    my $path = "$dir/names-$order->[0].tq";
    open(my $out, '>:raw', $path) or die "$path: $!";
    my $counter = 0;
    print $out record($_, ++$counter, $order->[1]) for @records;
    close($out) or die "$path: $!";
}
