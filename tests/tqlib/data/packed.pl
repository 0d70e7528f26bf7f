#!/usr/bin/perl
# Writes packed-{le,be}.{tq,tqd} next to this script: the same four records as
# raw and as data files, in both byte orders, packed field by field from the
# record layout with Perl's pack and nothing of the viewer's. The tests read
# the committed files; run this only to regenerate them.
#
# Header (72 bytes): flags u32, sync u16 (0xAAAA; the other byte order's
# writer leaves the bytes AB AB), reserved u8, level i8, time u64, pid u64,
# tid u64, key u64, counter u32, line u32, ten string offsets u16 (HOST, NODE,
# PNAME, TNAME, TQNAME, FILE, FUNC, TEXT, STR1, spare; 0 = absent), area
# length u16, u16 0; then the string area: a NUL, then each present string
# with its NUL. A data record puts the receiver's prefix first: STIME u64,
# IP u32, PROT u8, three bytes 0. The readers keep IP and PROT as they stand,
# so they are written the same way in both orders.
use strict;
use warnings;
no warnings "portable"; # 64-bit keys
use File::Basename qw(dirname);

my $t0 = 1700000000000000;
my @records = (
    # flags, level, time, pid, tid, key, counter, line, [ten slot strings]
    [0x2, 1, $t0, 4242, 7, 0x10, 1, 12,
     ['bench-7', 'node-a', 'agent', 'main', 'APP', 'main.c', 'run', '', '', '']],
    [0x0, 0, $t0 + 250, 4242, 7, 0x11, 2, 20,
     ['bench-7', 'node-a', 'agent', 'main', 'APP', 'main.c', 'run', 'disk 93% full', 'extra', '']],
    [0x0, -1, $t0 + 500, 4242, 8, 0x1234567890ABCDEF, 3, 33,
     ['bench-7', 'node-a', 'agent', 'io', 'NET', 'net.c', 'send', 'open failed: /tmp/x', '', '']],
    [0x4, 1, $t0 + 900, 4242, 7, 0x10, 4, 12,
     ['bench-7', 'node-a', 'agent', 'main', 'APP', 'main.c', 'run', '', '', '']],
);

sub record {
    my ($r, $big, $data) = @_;
    my ($flags, $level, $time, $pid, $tid, $key, $counter, $line, $strings) = @$r;
    my ($u16, $u32, $u64) = $big ? ('n', 'N', 'Q>') : ('v', 'V', 'Q<');
    my $area = "\0";
    my @offsets;
    for my $s (@$strings) {
        if ($s eq '') { push @offsets, 0; next; }
        push @offsets, length $area;
        $area .= "$s\0";
    }
    my $header = pack($u32, $flags) . ($big ? "\xAB\xAB" : "\xAA\xAA") . pack('C c', 0, $level)
        . pack("$u64 $u64 $u64 $u64", $time, $pid, $tid, $key)
        . pack("$u32 $u32", $counter, $line)
        . pack("$u16" x 10, @offsets) . pack($u16, length $area) . pack($u16, 0);
    die 'header size' unless length $header == 72;
    my $prefix = $data ? pack($u64, $time + 3) . pack('V C x3', 0xC0A80107, 6) : '';
    return $prefix . $header . $area;
}

my $dir = dirname(__FILE__);
for my $order (['le', 0], ['be', 1]) {
    for my $kind (['tq', 0], ['tqd', 1]) {
        my $path = "$dir/packed-$order->[0].$kind->[0]";
        open(my $out, '>:raw', $path) or die "$path: $!";
        print $out record($_, $order->[1], $kind->[1]) for @records;
        close($out) or die "$path: $!";
    }
}
