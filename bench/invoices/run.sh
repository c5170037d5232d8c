#!/usr/bin/env bash
# The invoice list over 2 000 invoices (PELMAR_SERVICE_BIN overrides the service binary).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/node-path.sh
node bench/invoices/list.mjs
