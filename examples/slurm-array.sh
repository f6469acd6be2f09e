#!/usr/bin/env bash
#SBATCH --job-name=lumtrex
#SBATCH --cpus-per-task=4
#SBATCH --output=logs/%x-%A_%a.out
#
# A Slurm array job: every task runs lumtrex-cli on one shard of a list of
# photos. The photos and the list are on storage every node sees under the same
# paths; submit from the folder that holds the list:
#
#   mkdir -p logs results
#   sbatch --array=0-15 slurm-array.sh photos.txt
#
# The list names one photo a line (LIST_NUL=1: NUL-separated, as `find -print0`
# writes). Of n tasks, task k (counted from 0) takes the names k+1, k+1+n,
# k+1+2n, ... of the list, so shards differ by one name at most and no name is
# taken twice. Each task writes one JSON object a line per photo to
# results/<k>.jsonl; its exit status is lumtrex-cli's: 0 every photo done,
# 1 some photo failed (named in the JSON lines with the reason, the others
# done), 2 bad usage or settings (nothing touched). Run again, a task writes
# the same files again: the work is the same for the same list.
set -euo pipefail

list=${1:?usage: sbatch --array=0-N slurm-array.sh LIST}
n=${SLURM_ARRAY_TASK_COUNT:?not run as a Slurm array task}
k=$((SLURM_ARRAY_TASK_ID - ${SLURM_ARRAY_TASK_MIN:-0}))

# What every photo goes through: here, a JPEG beside each picture.
work=(convert --to jpeg --quality 85 --overwrite)

sed_opts=(-n)
cli_opts=()
if [ "${LIST_NUL:-0}" = 1 ]; then
    sed_opts+=(-z)
    cli_opts+=(-0)
fi
mkdir -p results
# An empty shard (more tasks than photos) has nothing to do.
shard=$(mktemp)
trap 'rm -f "$shard"' EXIT
sed "${sed_opts[@]}" "$((k + 1))~${n}p" "$list" > "$shard"
[ -s "$shard" ] || exit 0
lumtrex-cli "${work[@]}" --jobs "${SLURM_CPUS_PER_TASK:-1}" --json --files-from "$shard" "${cli_opts[@]}" \
    > "results/$k.jsonl"
