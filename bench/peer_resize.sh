#!/usr/bin/env bash
# Side by side, in one run: "decode a 4000 x 3000 JPEG, resample it to 800 x 600
# with Lanczos-3, encode it at quality 80" by our bench_resize_job (one thread,
# pinned to one core when taskset is there) and by ImageMagick's convert with its
# default threads and with one thread. Runs alternate so that all three see the
# same load; the medians of wall-clock times are printed with their ratios.
#
#   bench/peer_resize.sh BUILD_DIR/bench/bench_resize_job [RUNS] [INPUT.jpg]
#
# Without INPUT a photo-like 4000 x 3000 JPEG (quality 92) is made first.
set -euo pipefail

job=${1:?usage: peer_resize.sh PATH/TO/bench_resize_job [RUNS] [INPUT.jpg]}
runs=${2:-7}
command -v convert >/dev/null || { echo "ImageMagick's convert is not installed" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
input=${3:-$tmp/photo.jpg}
[ -n "${3:-}" ] || "$job" make "$input"

pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)

now() { date +%s%N; }
ours=() im=() im1=()
for ((i = 0; i < runs; ++i)); do
    t0=$(now)
    "${pin[@]}" "$job" run "$input" "$tmp/ours.jpg"
    t1=$(now)
    convert "$input" -filter Lanczos -resize '800x600!' -quality 80 "$tmp/im.jpg"
    t2=$(now)
    convert -limit thread 1 "$input" -filter Lanczos -resize '800x600!' -quality 80 "$tmp/im1.jpg"
    t3=$(now)
    ours+=($(((t1 - t0) / 1000))) im+=($(((t2 - t1) / 1000))) im1+=($(((t3 - t2) / 1000)))
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
m_ours=$(median "${ours[@]}") m_im=$(median "${im[@]}") m_im1=$(median "${im1[@]}")
echo "runs: $runs, input: $input"
printf 'lumtrex (1 thread)          %8.1f ms\n' "$(echo "$m_ours / 1000" | bc -l)"
printf 'convert (default threads)   %8.1f ms   lumtrex / convert = %.2f\n' \
    "$(echo "$m_im / 1000" | bc -l)" "$(echo "$m_ours / $m_im" | bc -l)"
printf 'convert (1 thread)          %8.1f ms   lumtrex / convert = %.2f\n' \
    "$(echo "$m_im1 / 1000" | bc -l)" "$(echo "$m_ours / $m_im1" | bc -l)"
if command -v identify >/dev/null; then
    echo "output sizes: lumtrex $(identify -format '%wx%h' "$tmp/ours.jpg"), convert $(identify -format '%wx%h' "$tmp/im.jpg")"
fi
