#!/usr/bin/env bash
# Runs a test executable under an X server of its own, on the real window system's platform:
#   under_xvfb.sh ARTEFACTS COMMAND [ARGS...]
set -euo pipefail
artefacts="$1"
shift
source "$(dirname "$0")/session.sh"
require_tools Xvfb
start_xvfb
# Under the sanitizers, what the X11 platform's libraries keep is not reported as the program's leak.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-xcb.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
QT_QPA_PLATFORM=xcb "$@"
