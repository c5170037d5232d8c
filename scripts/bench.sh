#!/usr/bin/env bash
# Runs the benchmarks; their figures are recorded in docs/performance.md.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== desktop host start-up"
xvfb-run -a -s "-screen 0 1920x1200x24" node bench/host/startup.mjs
for script in bench/service/run.sh bench/outbox/run.sh; do
  if [ -x "$script" ]; then echo "== $script"; "$script"; fi
done
