#!/usr/bin/python3
"""Finds the notes in a recording, knowing nothing of how it was made.

    analyse.py notes FILE           FILE: a 16-bit mono WAV (read with Python's own wave module) or raw
                                    16-bit little-endian samples at 48 kHz
    analyse.py alias FILE FREQUENCY how much of the sound lies off the harmonics of FREQUENCY, in dB
                                    below them, for FILE and for a plain square of the same pitch
    analyse.py ending FILE          how the last stretch of sound ends: cut off, or faded

notes prints JSON: the sample rate, the largest sample, and every stretch of sound between silences
of 5 ms or more, with its start and end in seconds and the peaks of its spectrum, strongest first.
"""

import json
import sys
import wave

import numpy as np

SILENCE = 0.01  # of full scale
GAP = 0.005     # seconds


def read(path):
    if path.lower().endswith(".wav"):
        with wave.open(path, "rb") as w:
            if w.getsampwidth() != 2 or w.getnchannels() != 1:
                raise SystemExit("expected 16-bit mono")
            rate = w.getframerate()
            raw = w.readframes(w.getnframes())
    else:
        rate = 48000
        with open(path, "rb") as f:
            raw = f.read()
    samples = np.frombuffer(raw[: len(raw) // 2 * 2], dtype="<i2")
    return rate, samples


def stretches(x, rate):
    loud = np.flatnonzero(np.abs(x) > SILENCE)
    if not len(loud):
        return []
    breaks = np.flatnonzero(np.diff(loud) > GAP * rate)
    starts = np.concatenate(([loud[0]], loud[breaks + 1]))
    ends = np.concatenate((loud[breaks], [loud[-1]]))
    return list(zip(starts, ends))


def peaks(x, rate, count=12):
    """Frequencies of the spectrum's local maxima above a tenth of the largest, strongest first."""
    if len(x) < 64:
        return []
    size = 1 << max(16, int(np.ceil(np.log2(len(x) * 8))))
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x)), size))
    top = spectrum.max()
    if top <= 0:
        return []
    found = []
    logs = np.log(spectrum + 1e-30)
    candidates = np.flatnonzero(
        (spectrum[1:-1] > spectrum[:-2]) & (spectrum[1:-1] >= spectrum[2:]) & (spectrum[1:-1] > 0.1 * top)) + 1
    for i in candidates:
        a, b, c = logs[i - 1], logs[i], logs[i + 1]
        shift = 0.5 * (a - c) / (a - 2 * b + c) if (a - 2 * b + c) != 0 else 0.0
        found.append((spectrum[i], (i + shift) * rate / size))
    found.sort(reverse=True)
    return [round(f, 3) for _, f in found[:count]]


def notes(path):
    rate, samples = read(path)
    x = samples.astype(float) / 32768
    result = []
    edge = int(0.010 * rate)
    for start, end in stretches(x, rate):
        inner = x[start + edge:end - edge] if end - start > 4 * edge else x[start:end + 1]
        result.append({"onset": start / rate, "end": (end + 1) / rate, "peaks": peaks(inner, rate)})
    return {"rate": rate, "largest": int(np.abs(samples.astype(int)).max()) if len(samples) else 0,
            "stretches": result}


def off_harmonics(x, rate, frequency):
    spectrum = np.abs(np.fft.rfft(x * np.blackman(len(x)))) ** 2
    bins = np.fft.rfftfreq(len(x), 1 / rate)
    on = np.zeros(len(bins), bool)
    for k in range(1, int(rate / 2 / frequency) + 1):
        on |= np.abs(bins - k * frequency) < 40
    return 10 * np.log10(spectrum[~on].sum() / spectrum[on].sum())


def alias(path, frequency):
    rate, samples = read(path)
    x = samples.astype(float) / 32768
    loud = np.flatnonzero(np.abs(x) > SILENCE)
    middle = x[loud[0] + int(0.05 * rate):loud[-1] - int(0.05 * rate)]
    t = np.arange(len(middle)) / rate
    plain = np.where((t * frequency) % 1 < 0.5, 1.0, -1.0) * np.abs(middle).max()
    return {"rendered": off_harmonics(middle, rate, frequency), "plain": off_harmonics(plain, rate, frequency)}


def ending(path):
    """The last stretch's level (the median magnitude in its middle), the largest sample-to-sample step in
    its middle (where the wave's own edges are) and within 2 ms of its end, the largest magnitude in its
    last millisecond, and how long its envelope took to fall from 90 % of the level to 10 %."""
    rate, samples = read(path)
    x = samples.astype(float) / 32768
    found = stretches(x, rate)
    if not found:
        raise SystemExit("no sound")
    start, end = found[-1]
    edge = int(0.02 * rate)
    if end - start < 4 * edge:
        raise SystemExit("the last stretch is too short")
    middle = x[start + edge:end - 2 * edge]
    level = float(np.median(np.abs(middle)))
    near = int(0.002 * rate)
    # The envelope: the largest magnitude within an eighth of a millisecond either side.
    half = max(1, rate // 8000)
    magnitude = np.abs(x[start:end + near])
    padded = np.concatenate((np.zeros(half), magnitude, np.zeros(half)))
    windows = np.lib.stride_tricks.sliding_window_view(padded, 2 * half + 1)
    envelope = windows.max(axis=1)
    high = np.flatnonzero(envelope >= 0.9 * level)
    last_high = high[-1]
    low = np.flatnonzero(envelope[last_high:] <= 0.1 * level)
    fall = (low[0] if len(low) else len(envelope) - last_high) / rate
    tail = x[max(start, end - rate // 1000):end + 1]
    around = x[end - near:end + near]
    return {"level": level,
            "inner_step": float(np.abs(np.diff(middle)).max()),
            "end_step": float(np.abs(np.diff(around)).max()),
            "tail": float(np.abs(tail).max()),
            "fall": fall,
            "end": (end + 1) / rate}


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "notes":
        print(json.dumps(notes(sys.argv[2])))
    elif len(sys.argv) >= 3 and sys.argv[1] == "ending":
        print(json.dumps(ending(sys.argv[2])))
    elif len(sys.argv) >= 4 and sys.argv[1] == "alias":
        print(json.dumps(alias(sys.argv[2], float(sys.argv[3]))))
    else:
        raise SystemExit(__doc__)
