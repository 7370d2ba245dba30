#!/usr/bin/env bash
# Runs a test executable under an X server of its own, on the real window system's platform:
#   under_xvfb.sh ARTEFACTS COMMAND [ARGS...]
set -euo pipefail
artefacts="$1"
shift
source "$(dirname "$0")/session.sh"
require_tools Xvfb
start_xvfb
QT_QPA_PLATFORM=xcb "$@"
