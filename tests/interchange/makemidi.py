# Writes a MIDI file with mido from a description read on standard input, a Python literal:
#   {"type": 1, "ticks": 480, "tracks": [{"name": "Tune", "tempo": 500000, "zero_off": False,
#     "notes": [(onset, length, key, channel), ...], "unended": [(onset, key, channel), ...],
#     "key": "Bb", "time": (3, 4), "tempos": [(tick, microseconds), ...]}]}
# Times are absolute ticks, channels 1..16. A note off at the same tick as a note on comes first.
# With "zero_off", notes end with a note on of velocity 0, so every note event shares one status.
import ast
import sys

import mido

description = ast.literal_eval(sys.stdin.read())
mid = mido.MidiFile(type=description.get("type", 1), ticks_per_beat=description.get("ticks", 480))
for t in description["tracks"]:
    track = mido.MidiTrack()
    mid.tracks.append(track)
    events = []
    if "name" in t:
        events.append((0, 0, mido.MetaMessage("track_name", name=t["name"])))
    if "tempo" in t:
        events.append((0, 0, mido.MetaMessage("set_tempo", tempo=t["tempo"])))
    if "key" in t:
        events.append((0, 0, mido.MetaMessage("key_signature", key=t["key"])))
    if "time" in t:
        events.append((0, 0, mido.MetaMessage("time_signature", numerator=t["time"][0], denominator=t["time"][1])))
    for tick, tempo in t.get("tempos", []):
        events.append((tick, 0, mido.MetaMessage("set_tempo", tempo=tempo)))
    for onset, length, key, channel in t.get("notes", []):
        events.append((onset, 2, mido.Message("note_on", note=key, velocity=80, channel=channel - 1)))
        if t.get("zero_off"):
            off = mido.Message("note_on", note=key, velocity=0, channel=channel - 1)
        else:
            off = mido.Message("note_off", note=key, velocity=64, channel=channel - 1)
        events.append((onset + length, 1, off))
    for onset, key, channel in t.get("unended", []):
        events.append((onset, 2, mido.Message("note_on", note=key, velocity=80, channel=channel - 1)))
    events.sort(key=lambda e: (e[0], e[1]))
    now = 0
    for tick, _, msg in events:
        track.append(msg.copy(time=tick - now))
        now = tick
mid.save(sys.argv[1])
