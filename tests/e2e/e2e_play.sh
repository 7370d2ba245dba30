#!/usr/bin/env bash
# Playing in the real program under Xvfb, into a private PulseAudio server's null sink: a page made
# and written by mouse clicks, then Space in the staff editor. Two screenshots of the editor taken
# while it plays show the playing bar further right in the second; the sink's monitor heard sound.
set -euo pipefail

bin="$1"          # folder of the built executables
examples="$2"     # examples/ with the help texts
artefacts="$3"    # where the screenshots go

source "$(dirname "$0")/session.sh"
require_tools Xvfb xdotool pulseaudio pactl parec import convert
start_xvfb

# The sound card: a null sink on a server of our own, as the sound tests start it.
mkdir -p "$work/pulse/pulse"
(env -u DBUS_SESSION_BUS_ADDRESS -u PULSE_SERVER XDG_RUNTIME_DIR="$work/pulse" HOME="$work/pulse" \
   PULSE_RUNTIME_PATH="$work/pulse/pulse" PULSE_STATE_PATH="$work/pulse/pulse" \
   pulseaudio -n --daemonize=no --system=false --exit-idle-time=-1 --disallow-exit \
   --use-pid-file=false --realtime=false --high-priority=false --disable-shm=true --log-target=stderr \
   -L "module-null-sink sink_name=cantorixnull rate=48000 channels=1 format=s16le" \
   -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native") >"$work/pulse.log" 2>&1 &
pids+=($!)
export PULSE_SERVER="unix:$work/pulse/native"
for _ in $(seq 100); do pactl list short sinks 2>/dev/null | grep -q cantorixnull && break; sleep 0.1; done
pactl list short sinks 2>/dev/null | grep -q cantorixnull || { echo "no sound server: $(cat "$work/pulse.log")"; exit 1; }
parec --raw --latency-msec=10 --format=s16le --rate=48000 --channels=1 -d cantorixnull.monitor >"$work/sink.raw" &
pids+=($!)

mkdir -p "$work/run"
cp "$examples/CantorixNotes.TXT" "$examples/CantorixNotesDIR.TXT" "$work/run/"
# Slow enough that two screenshots fall on different columns.
printf 'tempo = 100\r\n' >"$work/run/CantorixPlayer.txt"

(cd "$work/run" && QT_QPA_PLATFORM=xcb exec "$bin/cantorix") >"$work/app.log" 2>&1 &
pids+=($!)

# x of the left edge of the playing bar (its full colour) in a screenshot; empty when there is none.
bar_x() {
  convert "$1" -fill black +opaque '#FF6E00' -format '%@' info: 2>/dev/null | sed -n 's/^[0-9]*x[0-9]*+\([0-9]*\)+[0-9]*$/\1/p'
}

answer                                    # the welcome message of the first run
editor="$(window 'Draw Screen - PIC Cantorix 03DEC06')"
click "$editor" 9120 240                  # DIR
chooser="$(window 'Cantorix Drive, Folder and Directory File Selection')"
sleep 0.5
click "$chooser" 2500 5490
xdotool type --delay 50 "Tune"
xdotool key Return                        # MAKE FILE
answer
sleep 0.5
# Crotchets on G0 of staff 0, columns 2 to 9.
for c in 2 3 4 5 6 7 8 9; do click "$editor" $((240 + 700 + 300 * (c - 2))) $((1200 + 1213)); done
sleep 1.2                                 # the last note heard as placed has ended

xdotool windowactivate --sync "$editor" 2>/dev/null || xdotool windowfocus --sync "$editor" 2>/dev/null || true
xdotool key space
sleep 0.9
import -display "$DISPLAY" -window "$editor" "$artefacts/play-1.png"
sleep 1.2
import -display "$DISPLAY" -window "$editor" "$artefacts/play-2.png"
sleep 3.5                                 # to the end: 8 crotchets at 100 a minute

fail=0
x1="$(bar_x "$artefacts/play-1.png")"
x2="$(bar_x "$artefacts/play-2.png")"
echo "playing bar at x=${x1:-none} then x=${x2:-none}"
if [[ -z "$x1" || -z "$x2" ]]; then
  echo "no playing bar in a screenshot"; fail=1
elif (( x2 <= x1 )); then
  echo "the playing bar did not move right"; fail=1
fi
# The sink heard the notes: samples well above silence.
loud="$(/usr/bin/python3 -c "
import sys, array
a = array.array('h'); a.frombytes(open(sys.argv[1], 'rb').read()[: (len(open(sys.argv[1], 'rb').read()) // 2) * 2])
print(sum(1 for v in a if abs(v) > 1000))" "$work/sink.raw")"
echo "$loud loud samples in the sink"
(( loud > 48000 )) || { echo "the sink heard too little"; fail=1; }
if [[ $fail -ne 0 ]]; then echo "--- app log"; cat "$work/app.log"; exit 1; fi
echo "end-to-end playing: passed"
