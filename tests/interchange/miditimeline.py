# Prints the notes of a MIDI file read with mido, one line each: onset and length in crotchets, key and
# channel (from 1), by onset; a note on is paired with the first open note off of its key and channel.
import sys

import mido

m = mido.MidiFile(sys.argv[1])
tpb = m.ticks_per_beat
out = []
for t in m.tracks:
    now = 0
    open_notes = {}
    for msg in t:
        now += msg.time
        if msg.type == "note_on" and msg.velocity > 0:
            open_notes.setdefault((msg.channel, msg.note), []).append(now)
        elif msg.type in ("note_off", "note_on"):
            started = open_notes.get((msg.channel, msg.note))
            if started:
                on = started.pop(0)
                out.append((on / tpb, (now - on) / tpb, msg.note, msg.channel + 1))
for o in sorted(out):
    print("%.6f\t%.6f\t%d\t%d" % o)
