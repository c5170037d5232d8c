#!/usr/bin/env bash
# Home loading benchmark: the whole loading after a reload against its slowest call, in Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
node bench/home/home.mjs "$@"
