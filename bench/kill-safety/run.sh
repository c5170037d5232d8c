#!/usr/bin/env bash
# The service killed with SIGKILL 30 times under eight writers and started again on the same
# data folder: answered writes kept, database sound, quote numbers without gap or duplicate.
# It is the kill-safety test of the service's tests, run longer.
# Usage: bench/kill-safety/run.sh [KILLS]   (PELMAR_KILL_SEED replays a run's kill moments)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${PELMAR_SERVICE_HTTP_TESTS:-build/bin/pelmar_service_http_tests}
[ -x "$bin" ] || { echo "run.sh: build $bin first" >&2; exit 1; }
PELMAR_KILL_CYCLES=${1:-30} "$bin" --gtest_filter='KillSafety.*' --gtest_brief=1
