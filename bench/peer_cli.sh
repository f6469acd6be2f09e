#!/usr/bin/env bash
# lumtrex-cli side by side with the command-line tools of ImageMagick,
# GraphicsMagick and libvips, as whole processes, in one run: start-up, info,
# info over 100 photos in one process, resize to 800 x 600 (Lanczos, quality
# 80), convert to GIF and rotate by 90 degrees, on a generated 4000 x 3000
# photo-like JPEG (the 100 photos are links to it). Every process is pinned
# to one core (taskset, when there); the runs of all tools alternate so that all
# see the same load. Printed: the median CPU time (user + sys, which a loaded
# machine disturbs far less than wall time) and the median wall time of each
# tool, and lumtrex's CPU time as a ratio of each peer's.
#
# Today's formats, against the libraries' own tools (heif-convert, avifenc,
# cwebp, cjxl) as well: 12 MP HEIC -> JPEG, JPEG -> AVIF, JPEG -> WebP and
# 12 MP JPEG -> JPEG XL, at the same settings; their peak memory is printed too.
#
#   bench/peer_cli.sh [BUILD_DIR] [RUNS]      (defaults: build, 7)
#   STEPS="heic2jpg jpg2avif" bench/peer_cli.sh ...   only the steps named
#
# It installs nothing: a peer that is not installed is left out, and a step a
# peer cannot do (a GIF writer missing from a libvips build) is shown as "-".
set -euo pipefail

build=${1:-build}
runs=${2:-7}
cli=$build/cli/lumtrex-cli
[ -x "$cli" ] || { echo "no $cli: build lumtrex-cli first" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The photo: made by the resize benchmark when it is built, else by ImageMagick.
photo=$tmp/photo.jpg
if [ -x "$build/bench/bench_resize_job" ]; then
    "$build/bench/bench_resize_job" make "$photo"
elif command -v convert >/dev/null; then
    convert -size 4000x3000 plasma:fractal -seed 1 -quality 92 "$photo"
else
    echo "cannot make a test photo: build bench_resize_job (LUMTREX_BUILD_BENCH=ON)" >&2
    exit 2
fi

# A HEIC of the photo for the HEIC step (quality 90), when heif-enc is there.
heic=$tmp/photo.heic
command -v heif-enc >/dev/null && heif-enc -q 90 "$photo" -o "$heic" >/dev/null 2>&1 || true

many=$tmp/many
mkdir "$many"
for ((k = 0; k < 100; ++k)); do ln "$photo" "$many/photo$k.jpg"; done

pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)

# Tools present (vipsthumbnail only resizes), and for each step the command line of each. In every command
# IN is the input, OUT a fresh output path; both are filled in per run.
tools=(lumtrex)
command -v convert >/dev/null && convert -version 2>/dev/null | grep -q ImageMagick && tools+=(imagemagick)
command -v gm >/dev/null && tools+=(graphicsmagick)
command -v vips >/dev/null && tools+=(libvips)
command -v vipsthumbnail >/dev/null && tools+=(vipsthumbnail)
for t in heif-convert avifenc cwebp cjxl; do command -v $t >/dev/null && tools+=($t); done

cmd_of() {  # step tool -> the command, or nothing when the tool cannot do the step
    local step=$1 tool=$2
    case $step/$tool in
    start-up/lumtrex) echo "$cli --help" ;;
    start-up/imagemagick) echo "convert -version" ;;
    start-up/graphicsmagick) echo "gm version" ;;
    start-up/libvips) echo "vips --version" ;;
    info/lumtrex) echo "$cli info IN" ;;
    info/imagemagick) echo "identify IN" ;;
    info/graphicsmagick) echo "gm identify IN" ;;
    info/libvips) echo "vipsheader IN" ;;
    info100/lumtrex) echo "$cli info MANY" ;;
    info100/imagemagick) echo "identify MANY" ;;
    info100/graphicsmagick) echo "gm identify MANY" ;;
    info100/libvips) echo "vipsheader MANY" ;;
    resize/lumtrex) echo "$cli resize --size 800x600 --filter sharp IN" ;;
    resize/imagemagick) echo "convert IN -filter Lanczos -resize 800x600! -quality 80 OUT.jpg" ;;
    resize/graphicsmagick) echo "gm convert IN -filter Lanczos -resize 800x600! -quality 80 OUT.jpg" ;;
    resize/libvips) echo "vips resize IN OUT.jpg[Q=80] 0.2 --kernel lanczos3" ;;
    # Shrinks while decoding (a quarter-size JPEG decode), then Lanczos-3.
    resize/vipsthumbnail) echo "vipsthumbnail IN -s 800x600 -o OUT.jpg[Q=80]" ;;
    gif/lumtrex) echo "$cli convert --to gif IN" ;;
    gif/imagemagick) echo "convert IN OUT.gif" ;;
    gif/graphicsmagick) echo "gm convert IN OUT.gif" ;;
    gif/libvips) vips -l 2>/dev/null | grep -q gifsave && echo "vips copy IN OUT.gif" ;;
    rotate/lumtrex) echo "$cli rotate cw IN" ;;
    rotate/imagemagick) echo "convert IN -rotate 90 -quality 80 OUT.jpg" ;;
    rotate/graphicsmagick) echo "gm convert IN -rotate 90 -quality 80 OUT.jpg" ;;
    rotate/libvips) echo "vips rot IN OUT.jpg[Q=80] d90" ;;
    # Today's formats at one setting each: JPEG quality 90 from a HEIC; AVIF at
    # quantizer 25 (quality 60), 4:2:0, speed 6, one thread; WebP quality 80,
    # method 4; JPEG XL distance 1 (quality 90), effort 7, encoded from pixels.
    heic2jpg/lumtrex) echo "$cli convert --to jpeg --quality 90 HEIC" ;;
    heic2jpg/heif-convert) echo "heif-convert -q 90 HEIC OUT.jpg" ;;
    heic2jpg/imagemagick) echo "convert HEIC -quality 90 OUT.jpg" ;;
    heic2jpg/libvips) echo "vips copy HEIC OUT.jpg[Q=90]" ;;
    jpg2avif/lumtrex) echo "$cli convert --to avif --quality 60 --speed 6 IN" ;;
    jpg2avif/avifenc) echo "avifenc -j 1 -s 6 -y 420 --min 25 --max 25 --minalpha 25 --maxalpha 25 IN OUT.avif" ;;
    jpg2avif/imagemagick) echo "convert IN -quality 60 OUT.avif" ;;
    jpg2webp/lumtrex) echo "$cli convert --to webp --quality 80 IN" ;;
    jpg2webp/cwebp) echo "cwebp -quiet -q 80 -m 4 IN -o OUT.webp" ;;
    jpg2webp/imagemagick) echo "convert IN -quality 80 OUT.webp" ;;
    jpg2webp/libvips) echo "vips webpsave IN OUT.webp --Q 80 --effort 4" ;;
    jpg2jxl/lumtrex) echo "$cli convert --to jxl --quality 90 IN" ;;
    jpg2jxl/cjxl) echo "cjxl --quiet --lossless_jpeg=0 -d 1 -e 7 IN OUT.jxl" ;;
    jpg2jxl/libvips) vips -l 2>/dev/null | grep -q jxlsave && echo "vips jxlsave IN OUT.jxl --distance 1 --effort 7" ;;
    esac
}

# Runs one command on a fresh copy of the photo in a folder of its own (the
# commands that write do so beside their input); prints "cpu_ms wall_ms".
run_once() {
    local command=$1 dir
    dir=$(mktemp -d "$tmp/run.XXXX")
    cp "$photo" "$dir/in.jpg"
    if [[ $command == *HEIC* ]]; then
        [ -s "$heic" ] || { rm -rf "$dir"; echo "- -"; return; }
        cp "$heic" "$dir/in.heic"
        command=${command//HEIC/$dir/in.heic}
    fi
    command=${command//IN/$dir/in.jpg}
    command=${command//OUT/$dir/out}
    local t0 t1 cpu words
    read -ra words <<<"$command"
    if [ "${words[-1]}" = MANY ]; then
        unset 'words[-1]'
        words+=("$many"/*.jpg)
    fi
    t0=$(date +%s%N)
    cpu=$( { TIMEFORMAT='%3U %3S'; time "${pin[@]}" "${words[@]}" >/dev/null 2>&1; } 2>&1 ) || true
    t1=$(date +%s%N)
    rm -rf "$dir"
    awk -v c="$cpu" -v w=$(((t1 - t0) / 1000)) 'BEGIN { split(c, a, " "); printf "%.1f %.1f\n", (a[1] + a[2]) * 1000, w / 1000 }'
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "-" }'; }

read -ra steps <<<"${STEPS:-start-up info info100 resize gif rotate heic2jpg jpg2avif jpg2webp jpg2jxl}"
declare -A cpu wall
for ((i = 0; i < runs; ++i)); do
    for step in "${steps[@]}"; do
        for tool in "${tools[@]}"; do
            command=$(cmd_of "$step" "$tool") || true
            [ -n "$command" ] || continue
            read -r c w < <(run_once "$command")
            [ "$c" = - ] && continue
            cpu[$step/$tool]+="$c "
            wall[$step/$tool]+="$w "
        done
    done
done

echo "runs: $runs; photo: 4000 x 3000 JPEG; pinned: ${pin[*]:-no}; times in ms (median)"
printf '%-9s %-15s %9s %9s %s\n' step tool cpu wall "lumtrex cpu / tool cpu"
for step in "${steps[@]}"; do
    ours=$(median <<<"${cpu[$step/lumtrex]:-}")
    for tool in "${tools[@]}"; do
        if [ -z "${cpu[$step/$tool]:-}" ]; then
            [ -n "$(cmd_of "$step" "$tool" || true)" ] && printf '%-9s %-15s %9s %9s\n' "$step" "$tool" - -
            continue
        fi
        c=$(median <<<"${cpu[$step/$tool]}")
        w=$(median <<<"${wall[$step/$tool]}")
        ratio=""
        [ "$tool" != lumtrex ] && ratio=$(awk -v a="$ours" -v b="$c" 'BEGIN { if (b > 0) printf "%.2f", a / b }')
        printf '%-9s %-15s %9s %9s %s\n' "$step" "$tool" "$c" "$w" "$ratio"
    done
done

# Peak memory (largest resident set) of one run of each tool on today's formats;
# one decoded 12 MP picture is 36 MB (24 bits).
if [ -x /usr/bin/time ]; then
    for step in heic2jpg jpg2avif jpg2webp jpg2jxl; do
        [[ " ${steps[*]} " == *" $step "* ]] || continue
        for tool in "${tools[@]}"; do
            command=$(cmd_of "$step" "$tool") || true
            [ -n "$command" ] || continue
            dir=$(mktemp -d "$tmp/mem.XXXX")
            cp "$photo" "$dir/in.jpg"
            [ -s "$heic" ] && cp "$heic" "$dir/in.heic"
            command=${command//HEIC/$dir/in.heic}
            command=${command//IN/$dir/in.jpg}
            command=${command//OUT/$dir/out}
            read -ra words <<<"$command"
            /usr/bin/time -o "$tmp/peak" -f %M "${pin[@]}" "${words[@]}" >/dev/null 2>&1 || true
            printf '%-9s %-15s peak memory %4d MB\n' "$step" "$tool" $(($(tail -1 "$tmp/peak") / 1024))
            rm -rf "$dir"
        done
    done
fi

# Peak memory (largest resident set) of one process resizing 8 such photos with
# one and with two jobs.
if [ -x /usr/bin/time ] && [[ " ${steps[*]} " == *" resize "* ]]; then
    batch=$tmp/batch
    mkdir "$batch"
    for ((k = 0; k < 8; ++k)); do cp "$photo" "$batch/photo$k.jpg"; done
    for jobs in 1 2; do
        rm -f "$batch"/*_*.jpg
        /usr/bin/time -o "$tmp/peak" -f %M "$cli" resize --size 800x600 --filter sharp --jobs "$jobs" \
            "$batch"/photo*.jpg >/dev/null 2>&1 || true
        kb=$(tail -1 "$tmp/peak")
        echo "resize of 8 photos, --jobs $jobs: peak memory $((kb / 1024)) MB"
    done
fi
