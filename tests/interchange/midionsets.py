# Prints every note of a MIDI file as its onset in seconds (through the file's tempo changes) and its
# key, one "ONSET KEY" line each, by onset then key.
import sys

import mido

mid = mido.MidiFile(sys.argv[1], clip=False)
notes = []
now = 0.0
for message in mid:  # merged tracks, times in seconds
    now += message.time
    if message.type == "note_on" and message.velocity > 0:
        notes.append((now, message.note))
for onset, key in sorted(notes):
    print("%.6f %d" % (onset, key))
