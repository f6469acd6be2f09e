#!/usr/bin/env bash
# What --files-from and --json cost: lumtrex-cli over 100 photos (links to one
# generated 4000 x 3000 photo-like JPEG) with the names on the command line,
# from a list file, with JSON lines, and with both; for `info` (headers only,
# where a cost per file would show most) and `resize --size 800x600`. Each
# process is pinned to one core (taskset, when there) and the four forms
# alternate within every run, so all see the same load. Printed: the median CPU
# time (user + sys) of each form and its ratio to the plain command line; with
# valgrind installed also the instructions of the `info` forms (callgrind),
# which a loaded machine does not disturb at all.
#
#   bench/cli_overhead.sh [BUILD_DIR] [RUNS]      (defaults: build, 9; resize runs a third as often)
set -euo pipefail

build=${1:-build}
runs=${2:-9}
cli=$(realpath "$build/cli/lumtrex-cli")
[ -x "$cli" ] || { echo "no $cli: build lumtrex-cli first" >&2; exit 2; }
[ -x "$build/bench/bench_resize_job" ] || { echo "build bench_resize_job (LUMTREX_BUILD_BENCH=ON)" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/bench/bench_resize_job" make "$tmp/photo.jpg"
mkdir "$tmp/many"
for ((k = 0; k < 100; ++k)); do ln "$tmp/photo.jpg" "$tmp/many/photo$k.jpg"; done
ls "$tmp"/many/*.jpg > "$tmp/list.txt"
mapfile -t photos < "$tmp/list.txt"

pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)

forms=(args list json both)
form_args() {  # form -> the options and names
    case $1 in
    args) printf '%s\n' "${photos[@]}" ;;
    list) printf '%s\n' --files-from "$tmp/list.txt" ;;
    json) printf '%s\n' --json "${photos[@]}" ;;
    both) printf '%s\n' --json --files-from "$tmp/list.txt" ;;
    esac
}

cpu_ms() {  # command... -> CPU ms of the process
    local t
    t=$( { TIMEFORMAT='%3U %3S'; time "${pin[@]}" "$@" >/dev/null 2>&1; } 2>&1 ) || true
    awk -v t="$t" 'BEGIN { split(t, a, " "); printf "%.1f\n", (a[1] + a[2]) * 1000 }'
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A cpu
for step in info resize; do
    n=$runs
    [ "$step" = resize ] && n=$(((runs + 2) / 3))
    for ((i = 0; i < n; ++i)); do
        for form in "${forms[@]}"; do
            mapfile -t rest < <(form_args "$form")
            if [ "$step" = info ]; then
                cpu[$step/$form]+="$(cpu_ms "$cli" info "${rest[@]}") "
            else
                # resize writes beside each photo: the new files are removed after every run.
                cpu[$step/$form]+="$(cpu_ms "$cli" resize --size 800x600 "${rest[@]}") "
                find "$tmp/many" -name 'photo*.jpg_*' -delete
            fi
        done
    done
done

echo "100 photos of 4000 x 3000; pinned: ${pin[*]:-no}; CPU ms, median of $runs runs (resize: $(((runs + 2) / 3)))"
printf '%-7s %-6s %10s %8s\n' step form cpu ratio
for step in info resize; do
    base=$(median <<<"${cpu[$step/args]}")
    for form in "${forms[@]}"; do
        c=$(median <<<"${cpu[$step/$form]}")
        printf '%-7s %-6s %10s %8s\n' "$step" "$form" "$c" "$(awk -v a="$c" -v b="$base" 'BEGIN { printf "%.3f", a / b }')"
    done
done

if command -v valgrind >/dev/null; then
    echo "info over 100 photos, instructions (callgrind)"
    for form in "${forms[@]}"; do
        mapfile -t rest < <(form_args "$form")
        ir=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$cli" info "${rest[@]}" 2>&1 >/dev/null |
            awk '/Collected/ { print $NF }')
        [ "$form" = args ] && base_ir=$ir
        printf '%-7s %-6s %14s %8s\n' info "$form" "$ir" "$(awk -v a="$ir" -v b="$base_ir" 'BEGIN { printf "%.4f", a / b }')"
    done
fi
