#!/usr/bin/env bash
# Real kills: starts the writer, kills it with SIGKILL at a random moment, checks the files and the
# next start, and again, KILLS times. Usage: kill_loop.sh KILLEE KILLS DIR [SEED]
set -euo pipefail
killee=$1 kills=$2 dir=$3
RANDOM=${4:-1}
rm -rf "$dir"
mkdir -p "$dir"
declare -A outcomes=()
for ((k = 1; k <= kills; k++)); do
  "$killee" write "$dir" &
  pid=$!
  # 1 to 120 ms: early kills land in the first write, late ones anywhere in a long stream of them.
  sleep "0.$(printf '%03d' $((RANDOM % 120 + 1)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null && { echo "kill $k: the writer ended on its own"; exit 1; }
  if ! line=$("$killee" check "$dir"); then
    echo "kill $k: $line"
    exit 1
  fi
  # "settings write 12 · preferences write 11" counts as "settings whole · preferences whole".
  key=$(sed -E 's/write [0-9]+/whole/g' <<<"$line")
  outcomes[$key]=$((${outcomes[$key]:-0} + 1))
done
echo "$kills kills, every one left whole files and a working next start:"
for key in "${!outcomes[@]}"; do echo "  ${outcomes[$key]} × $key"; done
