#!/usr/bin/env bash
# Development: the interface from Vite's server (with the host's development policy) in the
# development build of the host.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/node-path.sh
export PELMAR_DEV_CSP="$(build/tools/pelmar-content-policy --development)"
(cd client && npx vite) & vite_pid=$!
trap 'kill $vite_pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do curl -fsS -o /dev/null http://127.0.0.1:1420/ && break; sleep 0.1; done
build/bin/pelmar-desktop-dev
