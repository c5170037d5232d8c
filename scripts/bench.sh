#!/usr/bin/env bash
# Runs the benchmarks; their figures are recorded in docs/performance.md.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/node-path.sh
echo "== desktop host start-up"
xvfb-run -a -s "-screen 0 1920x1200x24" node bench/host/startup.mjs
for script in bench/*/run.sh; do
  echo "== $script"
  "$script"
done
