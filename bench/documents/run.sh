#!/usr/bin/env bash
# A document at the limits (50 pages, about 10 MiB): its import checks, the deposit scanner over
# it, and its signing with a block on every page, in one thread.
# Usage: bench/documents/run.sh   (PELMAR_DOCUMENTS_BENCH overrides the binary)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${PELMAR_DOCUMENTS_BENCH:-build/bin/pelmar_documents_bench}
[ -x "$bin" ] || { echo "run.sh: build $bin first (it needs Google Benchmark)" >&2; exit 1; }
"$bin" --benchmark_min_time=1
