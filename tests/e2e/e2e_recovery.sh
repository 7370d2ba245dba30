#!/usr/bin/env bash
# Unsaved work survives a kill, in the real program under Xvfb. A normal session makes a page, types
# the keys of tests/data/keys/TUNE02.keys into it and saves it. A second session types the same keys
# into a new page, waits until the editor has kept its unsaved page, and is killed with SIGKILL. The
# next start asks whether to restore it (screenshot in the artefact folder); Return restores, and
# Save It writes a page equal to the normal session's.
set -euo pipefail

bin="$1"          # folder of the built executables
examples="$2"     # examples/ with the help texts
artefacts="$3"    # where the screenshots go

source "$(dirname "$0")/session.sh"
require_tools Xvfb xdotool
start_xvfb
export PULSE_SERVER="unix:$work/no-sound-server"

run="$work/run"
mkdir -p "$run"
cp "$examples/CantorixNotes.TXT" "$examples/CantorixNotesDIR.TXT" "$run/"
data="$(cd "$(dirname "$0")/../data" && pwd)"
kept="$run/CantorixUnsaved.txt"
shot() { import -display "$DISPLAY" -window root "$artefacts/$1.png" 2>/dev/null || true; }
fileof() { ls "$run" | grep -i "^$1\$" | head -n 1; }
start() {
  (cd "$run" && QT_QPA_PLATFORM=xcb exec "$bin/cantorix") >>"$work/app.log" 2>&1 &
  app=$!
  pids+=($app)
}
# DIR, then MAKE FILE of the theme named, then the cursor where typing starts; the page is empty.
new_page() {
  click "$editor" 9120 240
  chooser="$(window 'Cantorix Drive, Folder and Directory File Selection')"
  sleep 0.5
  click "$chooser" 2500 5490
  xdotool type --delay 50 "$1"
  xdotool key Return
  answer                                  # "... created ok"
  theme="$1"
  until_true eval '[[ -n "$(fileof "${theme}01.txt")" ]]'
  sleep 0.5
  click "$editor" 540 2265
}
save_and_wait() {
  local page="$run/$(fileof "$1")" before
  before="$(stat -c %y "$page")"
  click "$editor" 10087 247               # Save It
  until_true eval '[[ "$(stat -c %y "$page")" != "$before" ]]'
}

fail=0

# The normal session.
start
answer                                    # the welcome message of the first run
editor="$(window 'Draw Screen - PIC Cantorix 03DEC06')"
new_page Normal
typekeys "$(cat "$data/keys/TUNE02.keys")"
save_and_wait Normal01.txt
normal="$run/$(fileof Normal01.txt)"
sleep 2.5                                 # longer than the editor waits before it keeps a page
[[ ! -e "$kept" ]] || { echo "a saved page left $kept"; fail=1; }
kill "$app"
wait "$app" 2>/dev/null || true

# The session that is killed.
start
editor="$(window 'Draw Screen - PIC Cantorix 03DEC06')"
new_page Crash
crash="$run/$(fileof Crash01.txt)"
empty="$(md5sum <"$crash")"
typekeys "$(cat "$data/keys/TUNE02.keys")"
# Polled until the page the editor keeps (the file's last 8528 bytes) holds every key typed.
until_true eval 'cmp -s <(tail -c 8528 "$kept" 2>/dev/null) "$normal"' || { echo "no kept page of every key"; fail=1; }
shot recovery-1-typed
kill -KILL "$app"
wait "$app" 2>/dev/null || true
[[ "$(md5sum <"$crash")" == "$empty" ]] || { echo "the killed session's page was written"; fail=1; }

# The next start asks; Return restores; Save It writes the page.
start
editor="$(window 'Draw Screen - PIC Cantorix 03DEC06')"
question="$(window Cantorix)"
sleep 0.5
shot recovery-2-question
import -display "$DISPLAY" -window "$question" "$artefacts/recovery-question.png" 2>/dev/null || true
answer
sleep 0.5
shot recovery-3-restored
save_and_wait Crash01.txt
if cmp -s "$crash" "$normal"; then
  echo "the restored page, saved, equals the normal session's"
else
  echo "the restored page differs from the normal session's:"
  diff <(tr -d '\r' <"$normal") <(tr -d '\r' <"$crash") | head -20
  fail=1
fi
cmp -s "$normal" "$data/keys/TUNE02.TXT" || { echo "the normal session's page differs from keys/TUNE02.TXT"; fail=1; }
[[ ! -e "$kept" ]] || { echo "saving the restored page left $kept"; fail=1; }
ls "$run" | grep -qi '\.tmp$' && { echo "temporary files left: $(ls -a "$run")"; fail=1; }
kill "$app"
wait "$app" 2>/dev/null || true

if [[ $fail -ne 0 ]]; then echo "--- app log"; cat "$work/app.log"; exit 1; fi
echo "end-to-end recovery: passed"
