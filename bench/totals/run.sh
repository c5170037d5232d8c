#!/usr/bin/env bash
# Totals and line-editor benchmark: recomputing a 200-line quote's totals after a
# keystroke, and a keystroke in the 200-line editor, in Chromium on the production build.
set -euo pipefail
cd "$(dirname "$0")/../.."
node bench/totals/lines.mjs "$@"
