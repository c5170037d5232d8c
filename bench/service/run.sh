#!/usr/bin/env bash
# Throughput and tail latency of GET /me on loopback and the service's peak memory; then the same
# calls under 200 slow connections with the time SIGTERM takes, the timing of the sign-in answers,
# and the quote and client lists of an organisation of 2 000 records.
# Usage: bench/service/run.sh [SECONDS]   (PELMAR_SERVICE_BIN overrides the binary)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
bin=${PELMAR_SERVICE_BIN:-build/bin/pelmar-service}
[ -x "$bin" ] || { echo "run.sh: build $bin first" >&2; exit 1; }
command -v wrk >/dev/null || { echo "run.sh: wrk is missing" >&2; exit 1; }

data=$(mktemp -d)
out="$data/stdout"
"$bin" --listen 127.0.0.1:0 --data-dir "$data" --test-hooks >"$out" 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$data"' EXIT

for _ in $(seq 100); do grep -q listening "$out" && break; sleep 0.05; done
base=$(sed -n 's/^pelmar-service: listening on //p' "$out")
[ -n "$base" ] || { echo "run.sh: the service did not start" >&2; exit 1; }

email=bench@exemple.fr
curl -sf -o /dev/null -X POST -H 'content-type: application/json' \
  -d "{\"organizationName\":\"Banc\",\"displayName\":\"Banc\",\"email\":\"$email\"}" "$base/auth/signup"
code=$(curl -sf "$base/_test/mail/last?to=$email" | grep -o '[0-9]\{6\}' | head -1)
token=$(curl -sf -X POST -H 'content-type: application/json' -d "{\"email\":\"$email\",\"code\":\"$code\"}" \
  "$base/auth/login/verify" | sed -n 's/.*"token":"\([^"]*\)".*/\1/p')
[ -n "$token" ] || { echo "run.sh: no session" >&2; exit 1; }

report=$(wrk -t4 -c16 -d"${seconds}s" --latency -H "authorization: Bearer $token" "$base/me")
rps=$(awk '/^Requests\/sec:/ {print $2}' <<<"$report")
p99=$(awk '$1 == "99%" {print $2}' <<<"$report")
errors=$(awk '/Non-2xx or 3xx responses:/ {print $5}' <<<"$report")
rss_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")

echo "GET /me, 16 connections, ${seconds} s on loopback ($(nproc) cores)"
echo "requests/s:    $rps"
echo "p99 latency:   $p99"
echo "non-2xx:       ${errors:-0}"
echo "peak RSS:      $((rss_kb / 1024)) MiB"

echo
node bench/service/slow-clients.mjs
echo
node bench/service/sign-in-timing.mjs
echo
node bench/service/lists.mjs
