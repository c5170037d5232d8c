#!/usr/bin/env bash
# Long runs of the fuzz targets: 10^6 inputs each (docs/performance.md, "Readers of outside input").
set -euo pipefail
exec "$(dirname "$0")/../../scripts/fuzz.sh" long "${1:-1000000}"
