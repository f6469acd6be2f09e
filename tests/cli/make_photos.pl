# Writes COUNT photo-like 320 x 240 BMP files photo00.bmp ... into DIR, the
# same bytes on every machine (a fixed pseudo-random sequence, no clock).
#   perl make_photos.pl DIR COUNT
use strict; use warnings;
my ($dir, $count) = @ARGV;
my ($w, $h) = (320, 240);
my $seed = 1;
for my $k (0 .. $count - 1) {
    my $pixels = '';
    for my $y (reverse 0 .. $h - 1) {
        for my $x (0 .. $w - 1) {
            $seed = ($seed * 1103515245 + 12345) % 2147483648;
            my $n = ($seed >> 16) % 17 - 8;
            my $r = int(128 + 100 * sin(($x + 7 * $k) / 40) * cos($y / 55)) + $n;
            my $g = int(90 + 80 * sin(($x + $y) / (60 + $k))) + $n;
            my $b = int(60 + 0.5 * $y + 30 * cos($x / 25)) + $n;
            $pixels .= pack('C3', map { $_ < 0 ? 0 : $_ > 255 ? 255 : $_ } $b, $g, $r);
        }
    }
    my $size = 54 + length $pixels;
    open my $f, '>:raw', sprintf('%s/photo%02d.bmp', $dir, $k) or die "$dir: $!";
    print $f pack('A2 V v v V V l l v v V V l l V V', 'BM', $size, 0, 0, 54, 40, $w, $h, 1, 24, 0, length $pixels, 2835, 2835, 0, 0), $pixels;
    close $f;
}
