#!/usr/bin/env bash
# Outbox benchmark: one replay pass of a full device store against a loopback
# service, and the reads and admission checks of a full outbox.
set -euo pipefail
cd "$(dirname "$0")/../.."
node bench/outbox/outbox.mjs "$@"
