#!/usr/bin/env bash
# A contact sheet of a two-minute 1080p movie: `lumtrex-cli stills sheet` with
# its defaults (5 x 5 cells 128 wide, the height in the movie's shape, gaps of
# 30, every 30th frame from frame 0) against FFmpeg's own filter chain for the
# same sheet (select every 30th frame, scale to 128 x 72, tile 5 x 5 with gaps
# of 30 on white, stop at the first sheet). Both are whole processes, pinned to
# one core (taskset, when there), run alternately so that both see the same
# load; printed are the median CPU time (user + sys) and wall time of each and
# lumtrex's CPU time as a ratio of FFmpeg's.
#
#   bench/peer_stills.sh [BUILD_DIR] [RUNS] [MOVIE]    (defaults: build, 7, made here)
#
# Without MOVIE, a 1920 x 1080, 25 fps, 120 s H.264 AVI with B-frames (the most
# common kind of .avi) is made with the `ffmpeg` tool once and kept as
# BUILD_DIR/bench/stills_1080p.avi for the next run. Needs the `ffmpeg` tool.
set -euo pipefail

build=${1:-build}
runs=${2:-7}
movie=${3:-}
cli=$build/cli/lumtrex-cli
[ -x "$cli" ] || { echo "no $cli: build lumtrex-cli first" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "no ffmpeg: install Debian's ffmpeg package" >&2; exit 2; }

if [ -z "$movie" ]; then
    movie=$build/bench/stills_1080p.avi
    if [ ! -s "$movie" ]; then
        mkdir -p "$(dirname "$movie")"
        echo "making $movie (once; a few minutes)" >&2
        ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=120" \
            -c:v libx264 -preset veryfast -crf 23 -bf 3 -pix_fmt yuv420p \
            "$movie.part.avi"
        mv "$movie.part.avi" "$movie"
    fi
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)

# The cell height in the movie's shape, as lumtrex takes it (128 wide).
size=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 "$movie")
height=$(awk -F, -v w=128 '{ h = w * $2 / $1; r = int(h + 0.5); if (h + 0.5 == r && r % 2) r--; print r }' <<<"$size")

# Runs one command; prints "cpu_ms wall_ms".
run_once() {
    local t0 t1 cpu
    t0=$(date +%s%N)
    cpu=$( { TIMEFORMAT='%3U %3S'; time "${pin[@]}" "$@" >/dev/null 2>&1; } 2>&1 ) || true
    t1=$(date +%s%N)
    awk -v c="$cpu" -v w=$(((t1 - t0) / 1000)) 'BEGIN { split(c, a, " "); printf "%.1f %.1f\n", (a[1] + a[2]) * 1000, w / 1000 }'
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "-" }'; }

declare -A cpu wall
for ((i = 0; i < runs; ++i)); do
    rm -rf "$tmp/out" && mkdir "$tmp/out"
    read -r c w < <(run_once "$cli" stills sheet -o "$tmp/out" "$movie")
    cpu[lumtrex]+="$c "
    wall[lumtrex]+="$w "
    read -r c w < <(run_once ffmpeg -v error -nostdin -y -i "$movie" -an \
        -vf "select='not(mod(n\,30))',scale=128:$height:flags=bicubic,tile=5x5:padding=30:color=white" \
        -frames:v 1 "$tmp/ffmpeg.bmp")
    cpu[ffmpeg]+="$c "
    wall[ffmpeg]+="$w "
done

[ -s "$tmp/out/$(basename "$movie").bmp" ] || { echo "lumtrex wrote no sheet" >&2; exit 1; }
[ -s "$tmp/ffmpeg.bmp" ] || { echo "ffmpeg wrote no sheet" >&2; exit 1; }

echo "runs: $runs; movie: $movie ($size); pinned: ${pin[*]:-no}; times in ms (median)"
printf '%-8s %9s %9s\n' tool cpu wall
for tool in lumtrex ffmpeg; do
    printf '%-8s %9s %9s\n' "$tool" "$(median <<<"${cpu[$tool]}")" "$(median <<<"${wall[$tool]}")"
done
ours=$(median <<<"${cpu[lumtrex]}")
theirs=$(median <<<"${cpu[ffmpeg]}")
awk -v a="$ours" -v b="$theirs" 'BEGIN { if (b > 0) printf "lumtrex cpu / ffmpeg cpu: %.2f\n", a / b }'
