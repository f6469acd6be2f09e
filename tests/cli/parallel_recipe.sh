#!/usr/bin/env bash
# The recipes of the README for more than one machine, run on this one: GNU
# parallel with "-S :" (the local host) in both of its forms, the Slurm array
# script of examples/ as each of its tasks would run, and the shard script of
# the Kubernetes Job. Over 50 generated photos, each must write byte for byte
# the files of one `lumtrex-cli ... --jobs 2` run, and tell every photo as done
# in its JSON lines.
#   parallel_recipe.sh LUMTREX_CLI SOURCE_DIR
set -euo pipefail
cli=$(realpath "$1")
src=$(realpath "$2")
command -v parallel >/dev/null || { echo "GNU parallel is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
# The recipes call lumtrex-cli by name, as on an installed host.
export PATH=$(dirname "$cli"):$PATH

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/photos"
perl "$src/tests/cli/make_photos.pl" "$tmp/photos" 50
for run in one parallel pipe slurm kubernetes; do
    cp -r "$tmp/photos" "$tmp/$run"
    (cd "$tmp/$run" && ls *.bmp > photos.txt)
done

fail() { echo "FAILED: $*" >&2; exit 1; }

# Every photo told once as done in the JSON lines.
check_results() {  # name files...
    local name=$1
    shift
    local ok
    ok=$(cat "$@" | grep -c '"status":"ok"' || true)
    [ "$ok" = 50 ] || fail "$name: $ok photos told as done, not 50"
    [ "$(cat "$@" | wc -l)" = 50 ] || fail "$name: not one line per photo"
}

# The reference: one run over the whole list, two jobs at once.
(cd "$tmp/one" && lumtrex-cli convert --to jpeg --quality 85 --overwrite --jobs 2 --files-from photos.txt)

# GNU parallel, each photo sent to a host and its JPEG brought back.
(cd "$tmp/parallel" &&
    parallel --will-cite -S : --transferfile {} --return {.}.JPG --cleanup \
        lumtrex-cli convert --to jpeg --quality 85 --overwrite --json {} :::: photos.txt > results.jsonl)
check_results parallel "$tmp/parallel/results.jsonl"

# GNU parallel on shared storage: blocks of the list on standard input.
(cd "$tmp/pipe" && sed "s|^|$PWD/|" photos.txt > absolute.txt &&
    parallel --will-cite --pipe -N 10 -S : \
        lumtrex-cli convert --to jpeg --quality 85 --overwrite --jobs 2 --json --files-from - \
        < absolute.txt > results.jsonl)
check_results pipe "$tmp/pipe/results.jsonl"

# The Slurm array script: four tasks, numbered from 3 as `--array=3-6` would.
for id in 3 4 5 6; do
    (cd "$tmp/slurm" && SLURM_ARRAY_TASK_ID=$id SLURM_ARRAY_TASK_MIN=3 SLURM_ARRAY_TASK_COUNT=4 \
        SLURM_CPUS_PER_TASK=2 bash "$src/examples/slurm-array.sh" photos.txt)
done
check_results slurm "$tmp/slurm"/results/*.jsonl
[ "$(ls "$tmp/slurm/results" | wc -l)" = 4 ] || fail "slurm: not one result file per task"

# The Kubernetes Job's script (the block under "args:"), as its 16 pods run it.
awk '/^ *- \|$/ { on = 1; next } on && /^ *[a-z]+:/ { on = 0 } on { sub(/^              /, ""); print }' \
    "$src/examples/kubernetes-job.yaml" > "$tmp/pod.sh"
grep -q lumtrex-cli "$tmp/pod.sh" || fail "kubernetes: no script found in the manifest"
for k in $(seq 0 15); do
    (cd "$tmp/kubernetes" && JOB_COMPLETION_INDEX=$k SHARDS=16 bash "$tmp/pod.sh")
done
check_results kubernetes "$tmp/kubernetes"/results/*.jsonl

# The same files, byte for byte.
count=0
for f in "$tmp/one"/*.JPG; do
    name=$(basename "$f")
    for run in parallel pipe slurm kubernetes; do
        cmp -s "$f" "$tmp/$run/$name" || fail "$run: $name differs from the one run"
    done
    count=$((count + 1))
done
[ "$count" = 50 ] || fail "the one run wrote $count JPEGs, not 50"
for run in parallel pipe slurm kubernetes; do
    [ "$(ls "$tmp/$run"/*.JPG | wc -l)" = 50 ] || fail "$run: not 50 JPEGs"
done
echo "parallel recipe: 50 photos, every recipe byte for byte the same as one --jobs 2 run"
