#!/usr/bin/env bash
# The field work of the stand-in in one thread: a 2 000-character dictation against 500 items,
# and the checks of a 450 KiB photo report.
# Usage: bench/field/run.sh   (PELMAR_FIELD_BENCH overrides the binary)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${PELMAR_FIELD_BENCH:-build/bin/pelmar_field_bench}
[ -x "$bin" ] || { echo "run.sh: build $bin first (it needs Google Benchmark)" >&2; exit 1; }
"$bin" --benchmark_min_time=1
