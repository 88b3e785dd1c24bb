#!/usr/bin/env python3
"""Makes the placeholder music of the game: short synthesised tracks, encoded as Ogg Vorbis.

Writes music/<name>.ogg beside this script. Needs oggenc (Debian package vorbis-tools); only this
script needs it, the build and the game do not. The output is deterministic for one oggenc build.
"""
import math
import os
import subprocess
import sys
import tempfile
import wave

RATE = 44100
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "music")


def pad(seconds, chord, pulse):
    """A soft stereo pad: the chord's notes with a slow swell, a little apart in the two ears.

    Every note is rounded to a whole number of cycles over the length, and the swell too, so that
    the track loops without a seam."""
    frames = int(seconds * RATE)
    notes = [round(f * seconds) / seconds for f in chord]
    swell = round(pulse * seconds) / seconds
    left, right = [], []
    for i in range(frames):
        t = i / RATE
        env = 0.6 + 0.4 * math.sin(2 * math.pi * swell * t)
        l = r = 0.0
        for n, f in enumerate(notes):
            v = math.sin(2 * math.pi * f * t) + 0.2 * math.sin(4 * math.pi * f * t)
            pan = 0.3 + 0.4 * (n % 2)
            l += v * (1 - pan)
            r += v * pan
        left.append(l * env)
        right.append(r * env)
    peak = max(max(abs(x) for x in left), max(abs(x) for x in right))
    scale = 0.5 / peak
    return [(int(a * scale * 32767), int(b * scale * 32767)) for a, b in zip(left, right)]


TRACKS = {
    # A minor seventh, slowly breathing.
    "MainMenu": (6.0, [220.0, 261.63, 329.63, 392.0], 0.5),
    # A calmer D minor for the in-game menu.
    "InGameMenu": (6.0, [146.83, 174.61, 220.0, 293.66], 0.25),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (seconds, chord, pulse) in TRACKS.items():
        frames = pad(seconds, chord, pulse)
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, name + ".wav")
            with wave.open(wav, "wb") as w:
                w.setnchannels(2)
                w.setsampwidth(2)
                w.setframerate(RATE)
                w.writeframes(b"".join(l.to_bytes(2, "little", signed=True) + r.to_bytes(2, "little", signed=True)
                                       for l, r in frames))
            target = os.path.join(OUT, name + ".ogg")
            subprocess.run(["oggenc", "-Q", "-q", "2", "--serial", "1", "-o", target, wav], check=True)
            print(target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
