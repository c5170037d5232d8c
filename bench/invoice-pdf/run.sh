#!/usr/bin/env bash
# Time to render an invoice's PDF (5 lines, and 200 lines over several pages), in one thread.
# Usage: bench/invoice-pdf/run.sh   (PELMAR_INVOICE_PDF_BENCH overrides the binary)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${PELMAR_INVOICE_PDF_BENCH:-build/bin/pelmar_invoice_pdf_bench}
[ -x "$bin" ] || { echo "run.sh: build $bin first (it needs Google Benchmark)" >&2; exit 1; }
"$bin" --benchmark_min_time=1
