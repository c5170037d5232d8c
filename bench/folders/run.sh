#!/usr/bin/env bash
# The archive of a full folder and the service's memory while it is answered.
# Usage: bench/folders/run.sh   (PELMAR_SERVICE_BIN overrides the binary)
set -euo pipefail
cd "$(dirname "$0")/../.."
node bench/folders/zip-memory.mjs
