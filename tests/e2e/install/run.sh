#!/usr/bin/env bash
# An installed copy and a moved build tree each find their own resources and run from anywhere.
# Usage: run.sh BUILD_DIR SCRIPT
set -euo pipefail
build=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
test -x "$work/prefix/bin/moravique"
test -f "$work/prefix/share/moravique/resources/data/settings.json"

mkdir -p "$work/tree"
cp "$build/moravique" "$work/tree/"
cp -r "$build/resources" "$work/tree/resources"

for exe in "$work/prefix/bin/moravique" "$work/tree/moravique"; do
  # From a folder that holds nothing of ours.
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && "$exe" --headless --script "$script" --documents "$work/docs" --data "$work/data" --fresh) > "$work/out.log" 2>&1 || {
    echo "FAILED: $exe"; cat "$work/out.log"; exit 1; }
  if grep -q "not found in the resources folder\|cannot read\|missing" "$work/out.log"; then
    echo "resources not found by $exe:"; cat "$work/out.log"; exit 1
  fi
done
echo "installed and moved copies both ran"
