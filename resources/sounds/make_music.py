#!/usr/bin/env python3
"""Makes the placeholder music of the game: short synthesised tracks, encoded as Ogg Vorbis.

Writes music/<name>.ogg (the menu tracks) and music/Game/<artist>/<title>.ogg (the game tracks,
which the game's track table lists) beside this script. Needs oggenc (Debian package vorbis-tools); only this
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


def arpeggio(seconds, chord, pulse, step):
    """The pad with a plucked arpeggio over it, one note of the chord every `step` seconds."""
    frames = pad(seconds, chord, pulse)
    notes = [2 * f for f in chord]
    out = []
    for i, (l, r) in enumerate(frames):
        t = i / RATE
        k = int(t / step)
        f = notes[k % len(notes)]
        local = t - k * step
        v = math.sin(2 * math.pi * f * local) * math.exp(-4.0 * local) * 0.35 * 32767 * 0.5
        out.append((max(-32767, min(32767, int(l * 0.7 + v))), max(-32767, min(32767, int(r * 0.7 + v)))))
    return out


# The game tracks: (folder, file name) -> (seconds, chord, swell, arpeggio step). Three artists.
GAME = {
    ("Halden Voss", "Tharsis Drift"): (10.0, [196.0, 246.94, 293.66, 369.99], 0.3, 0.5),
    ("Halden Voss", "Slow Orbit"): (10.0, [174.61, 220.0, 261.63, 329.63], 0.2, 0.625),
    ("Halden Voss", "Ore Belt"): (10.0, [164.81, 196.0, 246.94, 293.66], 0.4, 0.4),
    ("Halden Voss", "Quiet Relay"): (10.0, [130.81, 164.81, 196.0, 246.94], 0.25, 0.8),
    ("Halden Voss", "Cargo Lanes"): (10.0, [146.83, 185.0, 220.0, 277.18], 0.3, 0.5),
    ("Halden Voss", "Far Station"): (10.0, [110.0, 138.59, 164.81, 207.65], 0.2, 1.0),
    ("Halden Voss", "Last Light"): (10.0, [123.47, 146.83, 185.0, 220.0], 0.35, 0.625),
    ("Mira Okonkwo", "Nebula Tide"): (10.0, [220.0, 277.18, 329.63, 415.3], 0.5, 0.25),
    ("Mira Okonkwo", "Hex Garden"): (10.0, [207.65, 246.94, 311.13, 369.99], 0.4, 0.3125),
    ("The Lagrange Choir", "First Contact"): (10.0, [98.0, 123.47, 146.83, 185.0], 0.2, 1.25),
    ("The Lagrange Choir", "Dust and Stars"): (10.0, [116.54, 146.83, 174.61, 220.0], 0.25, 0.8),
    ("The Lagrange Choir", "Gravity Well"): (10.0, [87.31, 110.0, 130.81, 164.81], 0.3, 1.0),
    ("The Lagrange Choir", "The Long Watch"): (10.0, [103.83, 130.81, 155.56, 196.0], 0.2, 1.25),
    ("The Lagrange Choir", "Asteroid Hymn"): (10.0, [92.5, 116.54, 138.59, 174.61], 0.25, 0.625),
    ("The Lagrange Choir", "Homeward"): (10.0, [130.81, 155.56, 196.0, 233.08], 0.3, 0.5),
}

TRACKS = {
    # A minor seventh, slowly breathing.
    "MainMenu": (6.0, [220.0, 261.63, 329.63, 392.0], 0.5),
    # A calmer D minor for the in-game menu.
    "InGameMenu": (6.0, [146.83, 174.61, 220.0, 293.66], 0.25),
}


def encode(frames, target, quality):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "track.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(l.to_bytes(2, "little", signed=True) + r.to_bytes(2, "little", signed=True)
                                   for l, r in frames))
        subprocess.run(["oggenc", "-Q", "-q", quality, "--serial", "1", "-o", target, wav], check=True)
    print(target)


def main():
    for name, (seconds, chord, pulse) in TRACKS.items():
        encode(pad(seconds, chord, pulse), os.path.join(OUT, name + ".ogg"), "2")
    for (artist, title), (seconds, chord, pulse, step) in GAME.items():
        encode(arpeggio(seconds, chord, pulse, step), os.path.join(OUT, "Game", artist, title + ".ogg"), "0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
