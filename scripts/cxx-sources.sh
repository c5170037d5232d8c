#!/usr/bin/env bash
# The C++ sources kept by .clang-format, one a line: what git tracks of host/, service/ and bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -- 'host/*.cpp' 'host/*.h' 'service/*.cpp' 'service/*.h' 'bench/*.cpp' 'bench/*.h'
