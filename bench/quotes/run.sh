#!/usr/bin/env bash
# Quote editor benchmark: one autosave cycle (device save, engine pass to the real
# stand-in on loopback, read-back) for 20- and 200-line drafts.
set -euo pipefail
cd "$(dirname "$0")/../.."
node bench/quotes/autosave.mjs "$@"
node bench/quotes/typing.mjs
node bench/quotes/list.mjs
# The same keystrokes inside the real desktop host (automation build), under a virtual display.
xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session -- node bench/quotes/typing-host.mjs
