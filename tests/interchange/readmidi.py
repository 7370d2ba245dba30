# Reads a MIDI file with mido, strictly (a data byte over 127 or a malformed event is an error), and
# prints what it holds, one line each:
#   type T / ticks N / tracks N
#   name TRACK TEXT / tempo TRACK TICK MICROSECONDS / program TRACK CHANNEL PROGRAM
#   note TRACK CHANNEL KEY ON OFF     (each note on paired with the first open note off of its key;
#                                      a track's notes by their start, then key, then end)
#   other TRACK TYPE                  (any other message)
# Channels count from 1. Exits with 1, saying why, when a track does not end with exactly one end of
# track or a note is never ended.
import sys

import mido

mid = mido.MidiFile(sys.argv[1], clip=False)
print("type", mid.type)
print("ticks", mid.ticks_per_beat)
print("tracks", len(mid.tracks))
for number, track in enumerate(mid.tracks):
    now = 0
    open_notes = {}
    notes = []
    ends = [i for i, m in enumerate(track) if m.type == "end_of_track"]
    if ends != [len(track) - 1]:
        sys.exit("track %d does not end with one end of track" % number)
    for m in track:
        now += m.time
        if m.type == "track_name":
            print("name", number, m.name)
        elif m.type == "set_tempo":
            print("tempo", number, now, m.tempo)
        elif m.type == "program_change":
            print("program", number, m.channel + 1, m.program)
        elif m.type == "note_on" and m.velocity > 0:
            open_notes.setdefault((m.channel, m.note), []).append(now)
        elif m.type == "note_off" or m.type == "note_on":
            starts = open_notes.get((m.channel, m.note))
            if not starts:
                sys.exit("track %d: a note off of key %d at %d without a note on" % (number, m.note, now))
            notes.append((starts.pop(0), m.note, now, m.channel + 1))
        elif m.type != "end_of_track":
            print("other", number, m.type)
    for on, key, off, channel in sorted(notes):
        print("note", number, channel, key, on, off)
    for (channel, key), starts in open_notes.items():
        if starts:
            sys.exit("track %d: key %d never ends" % (number, key))
