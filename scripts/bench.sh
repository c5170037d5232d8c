#!/usr/bin/env bash
# Runs the benchmarks; their figures are recorded in docs/performance.md.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/node-path.sh
for script in bench/*/run.sh; do
  echo "== $script"
  "$script"
done
