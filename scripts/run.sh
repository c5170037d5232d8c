#!/usr/bin/env bash
# Starts the stand-in service (unless one already answers on its port), opens the Pelmar
# window, and stops the service again when the window closes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/node-path.sh
listen="${PELMAR_LISTEN:-127.0.0.1:3000}"
data_dir="${PELMAR_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/pelmar-service}"

service_pid=""
stop_service() { [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null || true; }
trap stop_service EXIT

if [ -x build/bin/pelmar-service ]; then
  if curl -fsS -o /dev/null "http://$listen/me" -m 1 2>/dev/null || [ "$(curl -s -o /dev/null -w '%{http_code}' "http://$listen/me" -m 1)" != "000" ]; then
    echo "run: a service already answers on $listen"
  else
    build/bin/pelmar-service --listen "$listen" --data-dir "$data_dir" --demo &
    service_pid=$!
    for _ in $(seq 50); do
      [ "$(curl -s -o /dev/null -w '%{http_code}' "http://$listen/me" -m 1)" != "000" ] && break
      sleep 0.1
    done
  fi
fi

build/bin/pelmar-desktop
