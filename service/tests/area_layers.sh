#!/usr/bin/env bash
# The service's folders (`src/<area>/`) form layers: no area includes another that includes it
# back, directly or through others. And "now" has one source: only common/clock reads the
# system clock, so that tests can move every area's time.
# Usage: area_layers.sh SERVICE_SRC_DIR
set -euo pipefail
src=${1:?usage: area_layers.sh SERVICE_SRC_DIR}
cd "$src"
status=0

# One "from to" pair per include of another area's header.
edges=$(
  for dir in */; do
    area=${dir%/}
    grep -rhoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_0-9]+/' "$area" 2>/dev/null |
      sed -E 's/.*"([a-z_0-9]+)\/$/\1/' | sort -u | while read -r to; do
        if [ "$to" != "$area" ] && [ -d "$to" ]; then echo "$area $to"; fi
      done
  done
)

# An include lies on a circle when the included area reaches the including one back.
circular=$(printf '%s\n' "$edges" | awk '
  NF == 2 { edge[$1, $2] = 1; reach[$1, $2] = 1; node[$1] = 1; node[$2] = 1 }
  END {
    for (k in node) for (i in node) if ((i, k) in reach) for (j in node) if ((k, j) in reach) reach[i, j] = 1
    for (pair in edge) { split(pair, ab, SUBSEP); if ((ab[2], ab[1]) in reach) print ab[1], ab[2] }
  }' | sort)
if [ -n "$circular" ]; then
  echo "Service areas include each other in a circle; each include on one:"
  while read -r from to; do
    grep -rlE "#[[:space:]]*include[[:space:]]+\"$to/" "$from" | sed "s|^|  $from -> $to: |" || true
  done <<<"$circular"
  status=1
fi

# The steady clock is left out: it times how long the service waits (a connection's or a helper's
# deadline), never what time or day it is.
if clock_reads=$(grep -rnE 'system_clock|high_resolution_clock|[^_a-z]time\(nullptr\)|[^_a-z]time\(NULL\)' \
  --include='*.cpp' --include='*.h' . | grep -v '^\./common/clock\.'); then
  echo "The system clock is read outside common/clock (use Clock::now()):"
  printf '  %s\n' "$clock_reads"
  status=1
fi

[ "$status" = 0 ] && echo "Service areas form layers; one clock."
exit "$status"
