#!/usr/bin/env bash
# The receipts book of a micro-enterprise over a year of 5 000 entries: its reading, the declaration,
# the thresholds and the year's PDF (PELMAR_SERVICE_BIN overrides the service binary).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/node-path.sh
node bench/books/books.mjs
