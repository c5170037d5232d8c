#!/usr/bin/env bash
# The requests: reading a 20 000-character mail and a 4-month slot search in one thread, then
# the inbox of 2 000 requests and the public request page through the real stand-in on loopback.
# Usage: bench/requests/run.sh   (PELMAR_REQUESTS_BENCH and PELMAR_SERVICE_BIN override the binaries)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${PELMAR_REQUESTS_BENCH:-build/bin/pelmar_requests_bench}
[ -x "$bin" ] || { echo "run.sh: build $bin first (it needs Google Benchmark)" >&2; exit 1; }
"$bin" --benchmark_min_time=1
node bench/requests/http.mjs
