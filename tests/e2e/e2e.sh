#!/usr/bin/env bash
# A user's session with the real program under Xvfb, driven by real mouse clicks and key presses:
# the welcome message, DIR, MAKE FILE, placing notes (a chord entered quickly too), Save It, PIC Link, Comp Data, Send Data to the
# player simulator; then a second page made by the next-page button and written from the keyboard, and
# edits undone back to it before leaving it. The files on disk and the simulator's image are checked
# at the end; screenshots of the editor are kept in the artefact folder.
set -euo pipefail

bin="$1"          # folder of the built executables
examples="$2"     # examples/ with the help texts
artefacts="$3"    # where the screenshots go

source "$(dirname "$0")/session.sh"
require_tools Xvfb xdotool
start_xvfb

# Notes placed are heard: no sound server here, so they sound nowhere (and none is started for them).
export PULSE_SERVER="unix:$work/no-sound-server"

mkdir -p "$work/run"
cp "$examples/CantorixNotes.TXT" "$examples/CantorixNotesDIR.TXT" "$work/run/"

"$bin/player-sim" --image "$work/image.bin" --size 8K >"$work/sim.out" 2>"$work/sim.err" &
sim=$!
pids+=($sim)
for _ in $(seq 50); do [[ -s "$work/sim.out" ]] && break; sleep 0.1; done
device="$(head -n 1 "$work/sim.out")"
[[ -n "$device" ]] || { echo "simulator printed no device"; exit 1; }

(cd "$work/run" && CANTORIX_COM2="$device" QT_QPA_PLATFORM=xcb exec "$bin/cantorix") >"$work/app.log" 2>&1 &
app=$!
pids+=($app)

has_file() { ls "$work/run" | grep -qi "^$1\$"; }
page_has_notes() { grep -qs "^G0 0 5 5 5 5 5 " "$work/run/Tune01.txt"; }
data="$(cd "$(dirname "$0")/../data" && pwd)"
shot() { import -display "$DISPLAY" -window root "$artefacts/$1.png" 2>/dev/null || true; }

answer                                    # the welcome message of the first run
editor="$(window 'Draw Screen - PIC Cantorix 03DEC06')"
shot 1-editor

click "$editor" 9120 240                  # DIR
chooser="$(window 'Cantorix Drive, Folder and Directory File Selection')"
sleep 0.5
click "$chooser" 2500 5490                # the new file's name box
xdotool type --delay 50 "Tune"
xdotool key Return                      # MAKE FILE
answer                                    # "... created ok"
until_true has_file Tune01.txt
sleep 0.5

# Crotchets (chosen at start) on staff 0: G0 (row 16) in columns 2..5, then a chord with D1 (row 12).
for x in 700 1000 1300 1600; do click "$editor" $((240 + x)) $((1200 + 1213)); done
click "$editor" $((240 + 1900)) $((1200 + 1213))
click "$editor" $((240 + 1900)) $((1200 + 919))
# A chord of a second entered quickly: rows 18 and 19 of column 7, three pixels apart, the second
# click well inside the double-click time.
point_at "$editor" 166 172; xdotool click 1; point_at "$editor" 166 175; xdotool click 1
sleep 0.3
click "$editor" 10087 247                 # Save It
until_true page_has_notes || true
shot 2-placed

click "$editor" 10567 247                 # PIC Link
toolbox="$(window 'Cantorix PIC Interface 29NOV06')"
sleep 0.5
click "$toolbox" 1747 367                 # Comp Data
until_true has_file Tune.CNC || true
sleep 0.5
click "$toolbox" 2467 367                 # Send Data

until_true eval '! kill -0 "$sim" 2>/dev/null' || true
shot 3-sent

no_message_box() { ! xdotool search --onlyvisible --name '^Cantorix$' >/dev/null 2>&1; }

# The next page does not exist: Yes makes it ("... created ok"), and it shows empty.
xdotool windowraise "$editor"
click "$editor" 8647 277                  # next page
answer                                    # "Do you wish to created a new page?": Yes
answer                                    # "... created ok"
until_true has_file Tune02.txt
sleep 0.5
# A press left of the key column moves the cursor where it starts, on staff 0's middle line in
# column 2, and places nothing; then the keys the window tests type for the same page.
click "$editor" 540 2265
typekeys "$(cat "$data/keys/TUNE02.keys")"
shot 4-typed
page2="$(ls "$work/run" | grep -i '^tune02\.txt$' || true)"
before="$(stat -c %y "$work/run/$page2")"
click "$editor" 10087 247                 # Save It
until_true eval '[[ "$(stat -c %y "$work/run/$page2")" != "$before" ]]' || true
typed_ok=0
cmp -s "$work/run/$page2" "$data/keys/TUNE02.TXT" && typed_ok=1

# Four more edits, each taken back with Ctrl+Z: the page is as saved, and leaving it asks nothing.
typekeys "C D Left Ctrl+Shift+Up Home Insert"
shot 5-edited
typekeys "Ctrl+Z Ctrl+Z Ctrl+Z Ctrl+Z"
page1="$(ls "$work/run" | grep -i '^tune01\.txt$' || true)"
tune1_before="$(stat -c %y "$work/run/$page1")"
click "$editor" 8647 687                  # previous page: Tune01
sleep 1
asked=0
no_message_box || { asked=1; shot 6-asked; xdotool key Escape; sleep 0.5; }
# Save It writes the page on screen: Tune01 again, and nothing else.
click "$editor" 10087 247
until_true eval '[[ "$(stat -c %y "$work/run/$page1")" != "$tune1_before" ]]' || true
shot 6-left

# The Edit menu opened from the keyboard, as a user looking for undo would.
xdotool windowfocus --sync "$editor" 2>/dev/null || true
xdotool key alt+e
sleep 0.5
shot 7-menu
xdotool key Escape

fail=0
page="$(ls "$work/run" | grep -i '^tune01\.txt$' || true)"
[[ -n "$page" ]] || { echo "Tune01.txt not made"; ls -la "$work/run"; fail=1; }
if [[ -n "$page" ]]; then
  bytes=$(stat -c %s "$work/run/$page")
  [[ "$bytes" == 8528 ]] || { echo "page file has $bytes bytes"; fail=1; }
  line=$(sed -n '19p' "$work/run/$page" | tr -d '\r')    # row 16 ("G0 ") is line 19
  [[ "${line:0:13}" == "G0 0 5 5 5 5 " ]] || { echo "row 16 reads '$line'"; fail=1; }
  for row in 18 19; do                                     # the quick chord: column 7 of both rows
    line=$(sed -n "$((row + 3))p" "$work/run/$page" | tr -d '\r')
    [[ "${line:15:2}" == "5 " ]] || { echo "row $row reads '$line'"; fail=1; }
  done
fi
cnc="$(ls "$work/run" | grep -i '^tune\.cnc$' || true)"
[[ -n "$cnc" ]] || { echo "Tune.CNC not made"; fail=1; }
if [[ -n "$cnc" ]]; then
  # Expected image: the data bytes of the record lines, then FF up to 8K.
  hex="$(tr -d '\r' <"$work/run/$cnc" | grep -v '^[*#]' | grep -o "H'[0-9A-Fa-f][0-9A-Fa-f]'" | cut -c3-4 | tr -d '\n')"
  count="$(tr -d '\r' <"$work/run/$cnc" | grep '^#' | tail -n 1 | cut -c2-)"
  { printf "$(printf '%s' "$hex" | sed 's/../\\x&/g')"; head -c $((8192 - count)) /dev/zero | tr '\0' '\377'; } >"$work/expected.bin"
  if [[ "$count" -gt 0 && $((${#hex} / 2)) == "$count" ]] && cmp -s "$work/expected.bin" "$work/image.bin"; then
    echo "compiled $count bytes; the simulator's image holds them"
  else
    echo "compiled $count bytes; the image differs"; fail=1
  fi
fi
grep -q "received" "$work/sim.out" || { echo "simulator: $(cat "$work/sim.out" "$work/sim.err")"; fail=1; }
if [[ $typed_ok -eq 1 ]]; then
  echo "the page typed from the keyboard equals keys/TUNE02.TXT"
else
  echo "the page typed from the keyboard differs from keys/TUNE02.TXT:"
  diff <(tr -d '\r' <"$data/keys/TUNE02.TXT") <(tr -d '\r' <"$work/run/$page2" 2>/dev/null) | head -20; fail=1
fi
cmp -s "$work/run/$page2" "$data/keys/TUNE02.TXT" || { echo "the typed page changed after its edits were undone"; fail=1; }
[[ $asked -eq 0 ]] || { echo "leaving the page undone back to its saved state asked a question"; fail=1; }
if [[ "$(stat -c %y "$work/run/$page1")" == "$tune1_before" ]]; then
  echo "Save It after leaving the typed page did not write Tune01"; fail=1
fi
line=$(sed -n '19p' "$work/run/$page1" | tr -d '\r')
[[ "${line:0:13}" == "G0 0 5 5 5 5 " ]] || { echo "Tune01 row 16 reads '$line' after it was shown again"; fail=1; }
if [[ $fail -ne 0 ]]; then echo "--- app log"; cat "$work/app.log"; exit 1; fi
echo "end-to-end: passed"
