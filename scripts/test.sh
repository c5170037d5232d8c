#!/usr/bin/env bash
# Every test of the project: first the format and lint checks (scripts/lint.sh), then the
# Node.js set-up, host and service (CTest), the service again under the address and
# undefined-behaviour sanitizers, a short run of each fuzz target, the
# interface's unit tests, the browser tests in Chromium against the real stand-in service, and
# the real desktop host under a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/node-path.sh
jobs=${JOBS:-$(nproc)}
step() { printf '\n== %s\n' "$*"; }

scripts/lint.sh

step "set-up of Node.js (scripts)"
scripts/tests/setup_node_test.sh

step "host and service (ctest)"
ctest --test-dir build --output-on-failure -j"$jobs"

if [ -f service/CMakeLists.txt ]; then
  step "service under AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPELMAR_SANITIZE=ON -DPELMAR_BUILD_HOST=OFF >/dev/null
  cmake --build build-asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j"$jobs"
fi

step "readers of outside input under libFuzzer, ASan and UBSan (short runs)"
scripts/fuzz.sh short

step "interface unit tests (vitest)"
(cd client && npx vitest run)

step "interface in Chromium (playwright)"
(cd client && npx playwright test)

step "desktop host in the real web view (WebKitWebDriver under Xvfb)"
# The automation build of the host is told its service's address at start: each file's
# service takes a free port, so this runs beside `make run` or another checkout's tests.
(cd client && xvfb-run -a -s "-screen 0 1920x1200x24" npx playwright test -c playwright.host.config.ts)
