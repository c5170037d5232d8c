#!/usr/bin/env bash
# The desktop host beside the bare WebKitGTK shell and Chromium in app mode: start-up to the
# painted sign-in screen, then memory at the home, under one virtual display with a session
# bus, as on a desktop (without one, GTK's accessibility set-up alone takes a quarter second).
set -euo pipefail
cd "$(dirname "$0")/../.."
display=(xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session --)
"${display[@]}" node bench/host/startup.mjs 2> >(grep -v -e WARNING -e SpiRegistry -e 'dbus-daemon' >&2)
# The home needs the stand-in service where the interface is built to call it, the port the
# host test suite uses too: one of the two at a time.
flock /tmp/pelmar-host-suite.lock "${display[@]}" node bench/host/memory.mjs 2> >(grep -v -e WARNING -e SpiRegistry -e 'dbus-daemon' >&2)
