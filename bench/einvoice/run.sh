#!/usr/bin/env bash
# Time to read a thousand received CII invoices, and to write one of 200 lines, in one thread.
# Usage: bench/einvoice/run.sh   (PELMAR_EINVOICE_BENCH overrides the binary)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${PELMAR_EINVOICE_BENCH:-build/bin/pelmar_einvoice_bench}
[ -x "$bin" ] || { echo "run.sh: build $bin first (it needs Google Benchmark)" >&2; exit 1; }
"$bin" --benchmark_min_time=1
