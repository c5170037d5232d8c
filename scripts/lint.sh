#!/usr/bin/env bash
# The checks that need no test to run: the interface's format and lint (Prettier, ESLint with
# the layers of client/README.md), the C++ format (.clang-format) and clang-tidy's checks
# (.clang-tidy) over host/ and service/ through the compile database of build/. Each fails on
# the first violation; `make fix` applies what can be applied.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/node-path.sh
jobs=${JOBS:-$(nproc)}
step() { printf '\n== %s\n' "$*"; }

step "interface format (prettier)"
(cd client && npx prettier --check --log-level warn .)

step "interface lint and layers (eslint)"
(cd client && npx eslint --max-warnings 0 .)

step "C++ format (clang-format)"
scripts/cxx-sources.sh | xargs -P"$jobs" -n 16 clang-format --dry-run --Werror

step "C++ checks (clang-tidy)"
[ -f build/compile_commands.json ] || { echo "lint: build/compile_commands.json is missing: run make build" >&2; exit 1; }
# The programs' own translation units, in parallel: not the tests, whose test framework and
# HTTP client make each file several times slower to check, nor the generated asset table.
# The readers over qpdf build as C++17 under clang (qpdf 11.3's JSON.hh is refused in C++20
# there), so clang-tidy reads them apart with that standard.
qpdf_readers='service/src/pdf/(pdf_examine|pdf_signing|incremental_update|facturx_file)\.cpp'
{
  run-clang-tidy -quiet -p build -j "$jobs" "$PWD/(host/(src|tools)|service/src)/(?!pdf/(pdf_examine|pdf_signing|incremental_update|facturx_file)\.cpp).*\.cpp\$" &&
    run-clang-tidy -quiet -p build -j "$jobs" -extra-arg=-std=c++17 "$PWD/$qpdf_readers\$"
} >build/clang-tidy.log 2>&1 || {
  sed 's/\x1b\[[0-9;]*m//g' build/clang-tidy.log | grep -E '(warning|error):' -A3 | grep -v '^--$' >&2
  echo "lint: clang-tidy found the above (whole log: build/clang-tidy.log)" >&2
  exit 1
}
