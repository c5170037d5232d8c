#!/usr/bin/env bash
# The planning: the free ranges of a crowded week and the reading of a 5 MiB calendar in one
# thread, then the list of open missions and the week through the real stand-in on loopback.
# Usage: bench/planning/run.sh   (PELMAR_PLANNING_BENCH and PELMAR_SERVICE_BIN override the binaries)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${PELMAR_PLANNING_BENCH:-build/bin/pelmar_planning_bench}
[ -x "$bin" ] || { echo "run.sh: build $bin first (it needs Google Benchmark)" >&2; exit 1; }
"$bin" --benchmark_min_time=1
node bench/planning/http.mjs
