#!/usr/bin/env bash
# Applies the formatters and the lint's own fixes: Prettier and ESLint --fix on the interface,
# clang-format on the C++. What is left is for a person (`make test` says what).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/node-path.sh
(cd client && npx prettier --write --log-level warn . && npx eslint --fix .)
scripts/cxx-sources.sh | xargs -P"${JOBS:-$(nproc)}" -n 16 clang-format -i
