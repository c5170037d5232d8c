#!/usr/bin/env bash
# One payment reminder pass over 10 000 open invoices past due (PELMAR_REMINDER_BENCH overrides the binary).
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${PELMAR_REMINDER_BENCH:-build/bin/pelmar_reminder_pass_bench}
[ -x "$bin" ] || { echo "run.sh: build $bin first (it needs Google Benchmark)" >&2; exit 1; }
"$bin" --benchmark_min_time=1
