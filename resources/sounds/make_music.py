#!/usr/bin/env python3
"""Makes the game's music: seventeen synthesised pieces of two to four minutes, encoded as Ogg Vorbis.

Writes music/<name>.ogg (the two menu tracks, which loop) and music/Game/<artist>/<title>.ogg (the
fifteen game tracks of the game's track table, which end and are followed by another) beside this
script. Everything is composed here: the instruments are synthesised from sine tables, plucked
strings, FM and noise; the chords, melodies, rhythms and forms are written below or drawn from a
random source seeded with each track's title, so every run makes the same music.

Pure Python (no packages beyond the standard library), a few processes side by side; needs oggenc
(Debian package vorbis-tools). Only this script needs it: the build and the game do not.
The output is deterministic for one oggenc build.

    make_music.py            every track
    make_music.py NAME...    the tracks whose title (or menu name) holds one of the words given
    make_music.py --wav DIR  also keeps the uncompressed mixes in DIR (for listening and checks)
"""
import math
import os
import random
import subprocess
import sys
import tempfile
import wave
import zlib
from array import array
from functools import lru_cache
from itertools import accumulate, repeat
from multiprocessing import Pool
from operator import add, mul, sub

RATE = 22050          # soft synthesised music: 11 kHz of bandwidth is plenty, and it halves the files
QUALITY = "-1"        # oggenc's lowest quality: about 30 kbit/s here
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "music")
TARGET_RMS = 0.12     # every track as loud as the others
PEAK = 0.85           # and never near full scale, even after the encoder

TAB = 8192
MASK = TAB - 1
SINE = [math.sin(2.0 * math.pi * i / TAB) for i in range(TAB)]
TOP = 9000.0          # highest partial an instrument makes, in Hz


def zeros(n):
    return array("d", bytes(8 * n))


def hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def samples(seconds):
    return int(round(seconds * RATE))


# --- envelopes -----------------------------------------------------------------------------------

def decay(n, tau):
    """e^(-t / tau) over n samples."""
    return array("d", accumulate(repeat(math.exp(-1.0 / (tau * RATE)), n - 1), mul, initial=1.0))


def ramp(n, a, b):
    if n <= 0:
        return array("d")
    step = (b - a) / n
    return array("d", [a + step * k for k in range(n)])


def shaped(n, attack, release, curve=1.0):
    """Rises over `attack` samples (a raised cosine), holds, and falls to silence over the last `release`."""
    attack = max(1, min(attack, n // 2))
    release = max(1, min(release, n - attack))
    rise = [0.5 - 0.5 * math.cos(math.pi * k / attack) for k in range(attack)]
    fall = [(0.5 + 0.5 * math.cos(math.pi * k / release)) ** curve for k in range(release)]
    return array("d", rise) + array("d", repeat(1.0, n - attack - release)) + array("d", fall)


def times(a, b):
    return array("d", map(mul, a, b))


def plus(a, b):
    return array("d", map(add, a, b))


def scaled(a, g):
    return array("d", map(float(g).__mul__, a))


# --- oscillators ---------------------------------------------------------------------------------

@lru_cache(maxsize=None)
def harmonic_table(kind, count):
    """One cycle of a sum of harmonics, normalised to a peak of 1."""
    amps = TIMBRES[kind](count)
    table = [0.0] * TAB
    for h, a in enumerate(amps, 1):
        if a:
            table = [t + a * SINE[(h * i) & MASK] for i, t in enumerate(table)]
    peak = max(abs(v) for v in table) or 1.0
    return [v / peak for v in table]


TIMBRES = {
    "sine": lambda n: [1.0],
    "warm": lambda n: [1.0 / h ** 1.7 for h in range(1, n + 1)],
    "saw": lambda n: [1.0 / h ** 1.15 / (1.0 + (h / 9.0) ** 2) for h in range(1, n + 1)],
    "hollow": lambda n: [(1.0 if h % 2 else 0.35) / h ** 1.3 for h in range(1, n + 1)],
    "glass": lambda n: [1.0, 0.0, 0.45, 0.0, 0.2, 0.0, 0.1, 0.0, 0.05][:n],
    "bass": lambda n: [1.0, 0.42, 0.16, 0.07, 0.03][:n],
    "organ": lambda n: [1.0, 0.8, 0.45, 0.5, 0.0, 0.3, 0.0, 0.22, 0.0, 0.0, 0.0, 0.1][:n],
    "reed": lambda n: [(1.0 / h ** 1.1 if h % 2 else 0.3 / h ** 1.4) / (1.0 + (h / 8.0) ** 2) for h in range(1, n + 1)],
}


def partials(f):
    return max(1, int(TOP / f))


def osc(table, f, n, phase=0.0):
    step = int(f * TAB / RATE * 65536.0 + 0.5)
    start = int(phase * TAB * 65536.0)
    return array("d", [table[((start + i * step) >> 16) & MASK] for i in range(n)])


def osc_vibrato(table, f, n, phase, rate, cents, delay_s=0.0):
    """A table read with a sine vibrato of `cents`, faded in over `delay_s` seconds."""
    step = int(f * TAB / RATE * 65536.0 + 0.5)
    start = int(phase * TAB * 65536.0)
    swing = f * (2.0 ** (cents / 1200.0) - 1.0) / (2.0 * math.pi * rate) * TAB * 65536.0
    lfo = int(rate * TAB / RATE * 65536.0)
    fade = max(1, samples(delay_s))
    return array("d", [table[((start + i * step + int(swing * min(1.0, i / fade) * SINE[((i * lfo) >> 16) & MASK])) >> 16) & MASK]
                       for i in range(n)])


def noise(n, seed):
    rng = random.Random(seed)
    return array("d", [rng.uniform(-1.0, 1.0) for _ in range(n)])


def lowpass(x, a):
    """A one-pole low-pass: y = y + a (x - y)."""
    b = 1.0 - a
    return array("d", accumulate(map(a.__mul__, x), lambda y, v: b * y + v))


def highpass(x):
    return array("d", [0.0]) + array("d", map(sub, x[1:], x[:-1]))


# --- instruments ---------------------------------------------------------------------------------
# Each gives a sound of n samples: one array (mono) or a pair (left, right). They are cached, so
# that a note played again costs only its mixing.

@lru_cache(maxsize=None)
def pad(midi, n, kind, attack, release, seed):
    """Three detuned voices of a soft wave, two in each ear, with a slow brightening swell."""
    rng = random.Random(seed * 1000 + midi)
    f = hz(midi)
    table = harmonic_table(kind, partials(f))
    dark = harmonic_table("warm", min(3, partials(f)))
    a = osc(table, f * 2 ** (-7 / 1200), n, rng.random())
    b = osc(dark, f, n, rng.random())
    c = osc(table, f * 2 ** (6 / 1200), n, rng.random())
    env = shaped(n, attack, release)
    left = times(plus(scaled(a, 0.55), scaled(plus(b, scaled(c, 0.25)), 0.5)), env)
    right = times(plus(scaled(c, 0.55), scaled(plus(b, scaled(a, 0.25)), 0.5)), env)
    return left, right


@lru_cache(maxsize=None)
def choir(midi, n, vowel, attack, release, seed):
    """A section of voices: three singers a little apart in pitch, each with a vibrato of its own."""
    rng = random.Random(seed * 1000 + midi)
    f = hz(midi)
    table = formant_table(vowel, midi)
    voices = [osc_vibrato(table, f * 2 ** (d / 1200), n, rng.random(), 4.6 + rng.random() * 1.2, 14 + rng.random() * 8, 0.6)
              for d in (-9, 0, 8)]
    env = shaped(n, attack, release)
    left = times(plus(scaled(voices[0], 0.6), scaled(plus(voices[1], voices[2]), 0.35)), env)
    right = times(plus(scaled(voices[2], 0.6), scaled(plus(voices[1], voices[0]), 0.35)), env)
    return left, right


VOWELS = {
    "ah": ((750, 1.0, 130), (1150, 0.55, 150), (2800, 0.18, 250)),
    "oo": ((330, 1.0, 110), (700, 0.35, 140), (2500, 0.04, 250)),
    "oh": ((460, 1.0, 120), (820, 0.5, 150), (2700, 0.08, 250)),
    "eh": ((480, 1.0, 120), (1700, 0.35, 180), (2600, 0.15, 250)),
}


@lru_cache(maxsize=None)
def formant_table(vowel, midi):
    f = hz(midi)
    amps = []
    for h in range(1, partials(f) + 1):
        p = h * f
        amps.append(sum(a * math.exp(-((p - c) / w) ** 2) for c, a, w in VOWELS[vowel]) + 0.25 / h ** 2)
    key = ("formant", vowel, midi)
    TIMBRES[key] = lambda n, amps=amps: amps[:n]
    return harmonic_table(key, len(amps))


@lru_cache(maxsize=None)
def pluck(midi, n, bright, t60):
    """A plucked string (Karplus-Strong, tuned with an all-pass), its noise burst softened by `bright`."""
    f = hz(midi)
    period = RATE / f - 0.5
    length = int(period)
    frac = period - length
    if frac < 0.1:
        length -= 1
        frac += 1.0
    coef = (1.0 - frac) / (1.0 + frac)
    loss = 10.0 ** (-3.0 / (t60 * f))
    line = list(noise(length + 2, midi * 7 + int(bright * 100)))
    for _ in range(int((1.0 - bright) * 6)):
        line = [0.5 * (line[i] + line[i - 1]) for i in range(len(line))]
    mean = sum(line) / len(line)
    line = [v - mean for v in line]
    out = line[:]
    prev_in = prev_out = 0.0
    half = 0.5 * loss
    for i in range(len(line), n + len(line)):
        v = half * (out[i - length] + out[i - length - 1])
        y = coef * v + prev_in - coef * prev_out
        prev_in, prev_out = v, y
        out.append(y)
    out = array("d", out[len(line):])
    # As loud over its first 0.15 s as the struck instruments are, whatever the noise it began with.
    head = out[:samples(0.15)]
    level = math.sqrt(sum(map(mul, head, head)) / max(1, len(head))) or 1.0
    fade = min(n, samples(0.08))
    return times(scaled(out, 0.35 / level), array("d", repeat(1.0, n - fade)) + ramp(fade, 1.0, 0.0))


@lru_cache(maxsize=None)
def fm(midi, n, ratio, index, index_tau, tau, release):
    """Two-operator FM: an electric piano (ratio 1), a bell (an odd ratio), a glassy chime."""
    f = hz(midi)
    wc = 2.0 * math.pi * f / RATE
    wm = wc * ratio
    depth = scaled(decay(n, index_tau), index)
    sin = math.sin
    wave_ = array("d", [sin(wc * k + i * sin(wm * k)) for k, i in zip(range(n), depth)])
    env = times(decay(n, tau), shaped(n, samples(0.004), samples(release)))
    return times(wave_, env)


@lru_cache(maxsize=None)
def mallet(midi, n, hard):
    """A marimba bar: a fundamental and two high, quickly dying partials, and a soft knock."""
    f = hz(midi)
    out = times(osc(SINE, f, n), decay(n, 0.45 + 60.0 / f))
    for ratio, amp, tau in ((3.93, 0.3 * hard, 0.09), (9.8, 0.12 * hard, 0.025)):
        if f * ratio < TOP:
            out = plus(out, scaled(times(osc(SINE, f * ratio, n, 0.25), decay(n, tau)), amp))
    return times(out, shaped(n, samples(0.002), samples(0.05)))


@lru_cache(maxsize=None)
def kalimba(midi, n):
    f = hz(midi)
    out = times(osc(SINE, f, n), decay(n, 0.7))
    if f * 5.9 < TOP:
        out = plus(out, scaled(times(osc(SINE, f * 5.9, n, 0.1), decay(n, 0.05)), 0.35))
    if f * 2 < TOP:
        out = plus(out, scaled(times(osc(SINE, f * 2.0, n, 0.3), decay(n, 0.25)), 0.15))
    return times(out, shaped(n, samples(0.003), samples(0.06)))


@lru_cache(maxsize=None)
def bass(midi, n, attack, release, kind):
    f = hz(midi)
    table = harmonic_table(kind, partials(f))
    body = osc(table, f, n)
    sub_ = osc(SINE, f, n, 0.25)
    # Brighter as it is struck, rounder as it holds.
    bright = decay(n, 0.25)
    mixed = plus(times(body, plus(scaled(bright, 0.6), array("d", repeat(0.4, n)))), scaled(sub_, 0.5))
    return times(mixed, shaped(n, attack, release))


@lru_cache(maxsize=None)
def organ(midi, n, attack, release, seed):
    rng = random.Random(seed + midi)
    f = hz(midi)
    table = harmonic_table("organ", partials(f))
    a = osc(table, f, n, rng.random())
    b = osc(table, f * 2 ** (4 / 1200), n, rng.random())
    env = shaped(n, attack, release)
    return times(plus(scaled(a, 0.7), scaled(b, 0.3)), env), times(plus(scaled(b, 0.7), scaled(a, 0.3)), env)


@lru_cache(maxsize=None)
def lead(midi, n, kind, attack, release, seed):
    """A singing line: one voice with a delayed vibrato."""
    rng = random.Random(seed + midi)
    f = hz(midi)
    table = formant_table(kind, midi) if kind in VOWELS else harmonic_table(kind, partials(f))
    out = osc_vibrato(table, f, n, rng.random(), 5.2, 18, 0.35)
    return times(out, shaped(n, attack, release))


# Percussion: one sound each, made once.

@lru_cache(maxsize=None)
def kick(depth):
    n = samples(0.5)
    freq = [45.0 + depth * 80.0 * math.exp(-k / (0.035 * RATE)) for k in range(n)]
    phase = accumulate(f * 2.0 * math.pi / RATE for f in freq)
    body = array("d", map(math.sin, phase))
    click = plus(times(lowpass(noise(n, 3), 0.5), decay(n, 0.003)), zeros(n))
    return times(plus(body, scaled(click, 0.3)), decay(n, 0.22))


@lru_cache(maxsize=None)
def hat(open_):
    n = samples(0.35 if open_ else 0.12)
    return scaled(times(lowpass(highpass(noise(n, 5)), 0.75), decay(n, 0.11 if open_ else 0.025)), 0.6)


@lru_cache(maxsize=None)
def shaker():
    n = samples(0.14)
    body = highpass(lowpass(noise(n, 9), 0.7))
    return times(body, shaped(n, samples(0.018), samples(0.11), 2.0))


@lru_cache(maxsize=None)
def rim():
    n = samples(0.12)
    tone = plus(scaled(osc(SINE, 420.0, n), 0.6), scaled(osc(SINE, 1630.0, n), 0.3))
    return times(plus(tone, scaled(highpass(noise(n, 11)), 0.4)), decay(n, 0.018))


@lru_cache(maxsize=None)
def clap():
    n = samples(0.3)
    body = lowpass(highpass(noise(n, 13)), 0.5)
    env = decay(n, 0.09)
    # Three quick claps before the ring.
    for at in (0, samples(0.011), samples(0.023)):
        for k in range(samples(0.006)):
            env[at + k] += 1.0 - k / samples(0.006)
    tone = scaled(times(osc(SINE, 190.0, n), decay(n, 0.05)), 0.5)
    return plus(times(body, env), tone)


@lru_cache(maxsize=None)
def timpani(midi):
    n = samples(2.6)
    f = hz(midi)
    out = zeros(n)
    for ratio, amp, tau in ((1.0, 1.0, 0.9), (1.5, 0.45, 0.5), (1.99, 0.25, 0.35), (2.44, 0.12, 0.2)):
        out = plus(out, scaled(times(osc(SINE, f * ratio, n, 0.1 * ratio), decay(n, tau)), amp))
    thump = times(lowpass(noise(n, 17), 0.08), decay(n, 0.05))
    return times(plus(out, scaled(thump, 2.0)), shaped(n, samples(0.003), samples(0.3)))


@lru_cache(maxsize=None)
def riser(n):
    """Air that swells toward a downbeat."""
    body = noise(n, 19)
    dark = lowpass(body, 0.05)
    bright = lowpass(body, 0.4)
    grow = [(k / n) ** 2.5 for k in range(n)]
    mix = array("d", [d * (1.0 - g) * 3.0 + b * g for d, b, g in zip(dark, bright, grow)])
    return times(mix, array("d", grow))


@lru_cache(maxsize=None)
def boom():
    n = samples(3.0)
    body = times(osc(SINE, 48.0, n), decay(n, 0.8))
    air = times(lowpass(noise(n, 23), 0.03), decay(n, 1.2))
    return plus(body, scaled(air, 4.0))


# --- mixing --------------------------------------------------------------------------------------

class Bus:
    """A stereo strip that notes are mixed into, later sent to the room and the echo."""

    def __init__(self, n, level, room, echo=0.0):
        self.l = zeros(n)
        self.r = zeros(n)
        self.level = level
        self.room = room
        self.echo = echo

    def add(self, at, sound, gain, pan=0.0):
        if isinstance(sound, tuple):
            left, right = sound
        else:
            left = right = sound
        at = max(0, at)
        end = min(at + len(left), len(self.l))
        if end <= at or gain <= 0.0:
            return
        if end - at < len(left):
            left, right = left[:end - at], right[:end - at]
        angle = (max(-1.0, min(1.0, pan)) + 1.0) * math.pi / 4.0
        gl, gr = gain * math.cos(angle) * math.sqrt(2.0), gain * math.sin(angle) * math.sqrt(2.0)
        self.l[at:end] = array("d", map(add, self.l[at:end], map(gl.__mul__, left)))
        self.r[at:end] = array("d", map(add, self.r[at:end], map(gr.__mul__, right)))


def comb(x, d, g, damp):
    """y[n] = x[n - d] + g ((1 - damp) y[n - d] + damp y[n - d - 1]), a block of d samples at a time."""
    a, b = g * (1.0 - damp), g * damp
    n = len(x)
    y = zeros(min(d, n))
    k = d
    while k < n:
        e = min(k + d, n)
        back = y[k - d:e - d]
        back1 = (array("d", [0.0]) + y[0:e - d - 1]) if k == d else y[k - d - 1:e - d - 1]
        y.extend(map(add, x[k - d:e - d], map(add, map(a.__mul__, back), map(b.__mul__, back1))))
        k = e
    return y


def allpass(x, d, g):
    y = array("d", map((-g).__mul__, x[:d]))
    k = d
    n = len(x)
    while k < n:
        e = min(k + d, n)
        y.extend(map(add, map((-g).__mul__, x[k:e]), map(add, x[k - d:e - d], map(g.__mul__, y[k - d:e - d]))))
        k = e
    return y


def room(x, seconds, size, offset):
    """A reverberant room: eight parallel damped combs of 25 to 37 ms (times `size`), dense enough
    not to flutter, then four all-passes that smear their echoes into one another."""
    delays = [int(d * size) + offset for d in (558, 594, 638, 678, 711, 745, 778, 808)]
    wet = zeros(len(x))
    for d in delays:
        g = 10.0 ** (-3.0 * d / (seconds * RATE))
        wet = plus(wet, comb(x, d, g, 0.3))
    wet = scaled(wet, 1.0 / len(delays))
    for d in (278, 220, 170, 112):
        wet = allpass(wet, d + offset // 4, 0.5)
    return wet


def echo(x, d, feedback):
    """Repeats of x every d samples, each darker and quieter."""
    return comb(lowpass(x, 0.5), d, feedback, 0.4)


def add_into(target, source, gain):
    target[0:len(source)] = array("d", map(add, target[0:len(source)], map(float(gain).__mul__, source)))


# --- harmony -------------------------------------------------------------------------------------

MODES = {
    "ionian": (0, 2, 4, 5, 7, 9, 11),
    "dorian": (0, 2, 3, 5, 7, 9, 10),
    "phrygian": (0, 1, 3, 5, 7, 8, 10),
    "lydian": (0, 2, 4, 6, 7, 9, 11),
    "mixolydian": (0, 2, 4, 5, 7, 9, 10),
    "aeolian": (0, 2, 3, 5, 7, 8, 10),
}


class Key:
    def __init__(self, root, mode):
        self.root = root
        self.steps = MODES[mode]

    def note(self, degree):
        octave, i = divmod(degree, 7)
        return self.root + 12 * octave + self.steps[i]

    def shifted(self, semitones):
        k = Key(self.root + semitones, "ionian")
        k.steps = self.steps
        return k


def chord_degrees(token):
    """A chord as scale degrees from a token: "0" is the first degree's triad with its seventh; "4s"
    a suspended fourth, "5t" a plain triad, "3n" with the ninth in place of the seventh."""
    text = str(token)
    digits = "".join(ch for ch in text if ch.isdigit() or ch == "-")
    d = int(digits)
    kind = text[len(digits):]
    if kind == "s":
        return [d, d + 3, d + 4, d + 7]
    if kind == "t":
        return [d, d + 2, d + 4, d + 7]
    if kind == "n":
        return [d, d + 2, d + 4, d + 8]
    if kind == "2":
        return [d, d + 1, d + 4, d + 7]
    return [d, d + 2, d + 4, d + 6]


def nearest(pc, target, lo, hi):
    """The note of pitch class pc closest to target inside lo..hi."""
    best = None
    for m in range(lo, hi + 1):
        if m % 12 == pc % 12 and (best is None or abs(m - target) < abs(best - target)):
            best = m
    return best if best is not None else target


def voice(key, token, previous, lo, hi):
    """Four notes of the chord, each near a note of the voicing before (smooth voice leading)."""
    degrees = chord_degrees(token)
    pcs = [key.note(d) % 12 for d in degrees[1:]] + [key.note(degrees[0]) % 12]
    if not previous:
        previous = [lo + 3 + i * (hi - lo - 6) // 3 for i in range(4)]
    chosen = []
    for target, pc in zip(sorted(previous), pcs):
        note = nearest(pc, target, lo, hi)
        for _ in range(3):  # a doubled note goes an octave away, if there is room
            if note not in chosen:
                break
            note += 12 if note + 12 <= hi else -12
        chosen.append(note)
    return sorted(chosen)


def chord_tones(key, token):
    return {key.note(d) % 12 for d in chord_degrees(token)[:3]}


# --- melody --------------------------------------------------------------------------------------

def make_motif(rng, beats, density, long_end=True):
    """A phrase of notes (onset, length, degree) over `beats` beats: a walk on the scale, mostly by
    step, with a leap now and then, resting at its end."""
    figures = {
        "sparse": [[(0, 2)], [(0, 1), (1, 1)], [(0, 3)], [(0, 1.5), (1.5, 0.5)], [(0, 1)], [(0, 4)]],
        "medium": [[(0, 1)], [(0, 0.5), (0.5, 0.5)], [(0, 1.5), (1.5, 0.5)], [(0, 2)], [(0.5, 0.5)], [(0, 0.75), (0.75, 0.25)]],
        "busy": [[(0, 0.5), (0.5, 0.5)], [(0, 0.25), (0.25, 0.25), (0.5, 0.5)], [(0, 0.75), (0.75, 0.25)], [(0, 1)],
                 [(0.5, 0.5)], [(0, 0.5), (0.5, 0.25), (0.75, 0.25)]],
    }[density]
    # An arch: the walk leans upward in the phrase's first half and comes down in its second.
    rising = [-2, -1, 0, 1, 1, 1, 2, 2, 3, -1, 4]
    falling = [2, 1, 0, -1, -1, -1, -2, -2, -3, 1, -4]
    limit = beats - 2 if long_end else beats
    notes = []
    t = 0.0
    degree = rng.choice([0, 2, 4, 4])
    repeats = 0
    while t < limit:
        figure = rng.choice(figures)
        span = max(o + l for o, l in figure)
        span = math.ceil(span) if span > 1 else 1
        for onset, length in figure:
            if t + onset >= limit:
                break
            step = rng.choice(rising if t < limit / 2 else falling)
            if step == 0 and repeats >= 1:
                step = rng.choice([-1, 1])  # a note is struck twice at most
            if not -3 <= degree + step <= 9:
                step = -step  # turns back at the edges of its range
            degree += step
            repeats = repeats + 1 if step == 0 else 0
            notes.append((t + onset, min(length, limit - t - onset), degree))
        t += span
    if long_end:
        # It comes to rest on the nearest of the key's steady notes.
        notes.append((limit, 2, min((0, 2, 4, 7, -3), key=lambda d: (abs(d - degree), d))))
    return notes


def vary(rng, motif, amount):
    """The motif again with a few notes moved by a step, or split in two; never quite the same."""
    out = []
    for onset, length, degree in motif[:-1]:
        roll = rng.random()
        if roll < amount * 0.5:
            out.append((onset, length, degree + rng.choice([-1, 1])))
        elif roll < amount and length >= 1:
            out.append((onset, length / 2, degree))
            out.append((onset + length / 2, length / 2, degree + rng.choice([-1, 1, 2])))
        else:
            out.append((onset, length, degree))
    if out == list(motif[:-1]) and out:
        onset, length, degree = out[-1]
        out[-1] = (onset, length, degree + rng.choice([-1, 1]))
    return out + list(motif[-1:])


def cadence(rng, motif, beats):
    """The motif's first half, then a fall to the tonic held long."""
    half = [n for n in motif if n[0] < beats / 2]
    last = half[-1][2] if half else 4
    tail = []
    t = beats / 2
    for degree in (last - 1, last - 2):
        if t < beats - 2:
            tail.append((t, 1, degree))
            t += 1
    home = min((0, 7, -7), key=lambda d: abs(d - (last - 2)))  # the nearest tonic
    return half + tail + [(beats - 2, 2, home)]


# --- the songs -----------------------------------------------------------------------------------

class Style:
    """An artist's sound: the instruments of each part, its rooms and its rhythms."""

    def __init__(self, **fields):
        self.__dict__.update(fields)


class Colour:
    """An artist's sound with a track's own touches (another pad, another lead, other figures)."""

    def __init__(self, style, touches):
        self.style = style
        self.touches = touches or {}

    def __getattr__(self, name):
        touches = self.__dict__["touches"]
        return touches[name] if name in touches else getattr(self.__dict__["style"], name)


HALDEN = Style(
    name="Halden Voss",
    room=3.2, room_size=1.0, echo_beats=0.75,
    pad_kind="saw", pad_range=(52, 72), pad_attack=0.9,
    arp="pluck", arp_div=0.5, arp_patterns=[[0, 1, 2, 3, 2, 1, 0, 2], [0, 2, 1, 3, 2, 4, 3, 1], [3, 2, 1, 0, 1, 2, 3, 2]],
    melody="epiano", melody_range=(62, 84), density="medium",
    # (onset, length, scale steps above the chord's root: 2 its third, 4 its fifth, 7 its octave)
    bass_kind="bass", bass_patterns=[[(0, 3.5, 0)], [(0, 1.5, 0), (1.5, 2.5, 0)], [(0, 2, 0), (2, 1, 4), (3, 1, 0)]],
    drums={"low": "k.......k.......|....s.......s...",
           "mid": "k.....k...k.....|..h...h...h...h.|....r.......r...|s.s.s.s.s.s.s.s.",
           "high": "k.....k...k...k.|..h...h...h...h.|....c.......c...|s.s.s.s.s.s.s.s."},
    swing=0.0, bells=True,
)

MIRA = Style(
    name="Mira Okonkwo",
    room=1.9, room_size=0.8, echo_beats=0.5,
    pad_kind="glass", pad_range=(60, 79), pad_attack=0.5,
    arp="mallet", arp_div=0.25, arp_patterns=[[0, 2, 1, 3, 2, 0, 3, 1, 0, 2, 1, 3, 4, 3, 2, 1], [0, -1, 2, -1, 1, 3, -1, 2, 0, -1, 3, 2, -1, 1, 4, -1],
                                               [0, 1, 2, 0, 1, 2, 3, 1, 2, 3, 4, 2, 3, 2, 1, -1]],
    melody="kalimba", melody_range=(67, 88), density="busy",
    bass_kind="hollow", bass_patterns=[[(0, 0.75, 0), (0.75, 0.75, 0), (1.5, 0.5, 4), (2.5, 1.0, 0), (3.5, 0.5, 7)],
                                        [(0, 1.0, 0), (1.5, 0.5, 0), (2.0, 1.0, 4), (3.0, 0.5, 2), (3.5, 0.5, 0)]],
    drums={"low": "s.s.s.s.s.s.s.s.|....r.......r.r.",
           "mid": "k..k..k...k..k..|s.ssssss.sss.sss|..r...r...r..r.r|....c.......c...",
           "high": "k..k..k.k.k..k..|s.ssssss.sss.sss|..r...r...r..r.r|....c.......c...|......h.......h."},
    swing=0.12, bells=False,
)

CHOIR = Style(
    name="The Lagrange Choir",
    room=5.5, room_size=1.45, echo_beats=1.0,
    pad_kind="choir", pad_range=(50, 72), pad_attack=1.6,
    arp="harp", arp_div=1.0, arp_patterns=[[0, 1, 2, 3], [0, 2, 3, 1], [3, 2, 1, 0]],
    melody="voice", melody_range=(60, 79), density="sparse",
    bass_kind="organ", bass_patterns=[[(0, 4, 0)]],
    drums={"low": "", "mid": "", "high": ""},
    swing=0.0, bells=True,
)

MENU = Style(
    name="menu",
    room=3.8, room_size=1.1, echo_beats=0.75,
    pad_kind="saw", pad_range=(50, 72), pad_attack=1.2,
    arp="harp", arp_div=0.5, arp_patterns=[[0, 1, 2, 3, 4, 3, 2, 1], [0, 2, 4, 2, 1, 3, 4, 3]],
    melody="bell", melody_range=(64, 86), density="sparse",
    bass_kind="bass", bass_patterns=[[(0, 4, 0)], [(0, 2.5, 0), (2.5, 1.5, 4)]],
    drums={"low": "", "mid": "", "high": ""},
    swing=0.0, bells=True,
)

CALM = Style(
    name="calm",
    room=5.0, room_size=1.3, echo_beats=1.5,
    pad_kind="choir_oo", pad_range=(50, 70), pad_attack=2.5,
    arp="glass", arp_div=1.0, arp_patterns=[[0, 2, 1, 3], [3, 1, 2, 0]],
    melody="glass", melody_range=(67, 86), density="sparse",
    bass_kind="sine", bass_patterns=[[(0, 4, 0)]],
    drums={"low": "", "mid": "", "high": ""},
    swing=0.0, bells=True,
)

# What plays in each kind of section (a level per part; 0: silent).
SECTIONS = {
    "intro":  dict(pad=0.7, arp=0.35, bass=0.0, melody=0.0, drums=None, bell=0.5),
    "A":      dict(pad=0.75, arp=0.55, bass=0.7, melody=0.8, drums="low", bell=0.0),
    "B":      dict(pad=0.7, arp=0.6, bass=0.8, melody=0.8, drums="mid", bell=0.0),
    "C":      dict(pad=0.85, arp=0.0, bass=0.45, melody=0.65, drums=None, bell=0.6),
    "break":  dict(pad=0.8, arp=0.3, bass=0.0, melody=0.55, drums=None, bell=0.6),
    "peak":   dict(pad=0.8, arp=0.65, bass=0.9, melody=0.9, drums="high", bell=0.4),
    "outro":  dict(pad=0.7, arp=0.3, bass=0.4, melody=0.0, drums=None, bell=0.5),
}


class Song:
    """One piece: a key, a tempo, a metre, chord progressions and a form of sections."""

    def __init__(self, style, root, mode, bpm, meter, progressions, form, loop=False, per=1, shift_at=None, sound=None):
        self.style = style
        self.sound = sound  # this track's touches to its artist's sound
        self.key = Key(root, mode)
        self.bpm = bpm
        self.meter = meter
        self.progressions = progressions
        self.form = form  # (section kind, bars, progression name, motif name)
        self.loop = loop
        self.per = per    # bars per chord
        self.shift_at = shift_at  # (section index, semitones): a lift of key from that section on

    def seconds(self):
        return sum(bars for _, bars, _, _ in self.form) * self.meter * 60.0 / self.bpm


class Render:
    def __init__(self, song, title):
        self.song = song
        self.artist = song.style
        self.style = Colour(song.style, song.sound)
        self.rng = random.Random(zlib.crc32(title.encode("utf-8")))
        self.seed = zlib.crc32(title.encode("utf-8")) % 997
        self.beat = 60.0 / song.bpm
        self.length = song.seconds()
        self.tail = 9.0
        n = samples(self.length + self.tail)
        s = self.style
        self.buses = {
            "pad": Bus(n, 0.55, 0.45),
            "arp": Bus(n, 0.42, 0.4, 0.35),
            "melody": Bus(n, 0.6, 0.35, 0.25),
            "bass": Bus(n, 0.7, 0.08),
            "drums": Bus(n, 0.5, 0.12),
            "bell": Bus(n, 0.4, 0.6, 0.3),
        }
        if self.artist is CHOIR or self.artist is CALM:
            self.buses["pad"].room = 0.6
            self.buses["melody"].room = 0.5
        self.motifs = {}

    def at(self, beats):
        return samples(beats * self.beat)

    def human(self, spread=0.006):
        return samples(self.rng.gauss(0.0, spread))

    def velocity(self, spread=0.08):
        return max(0.3, 1.0 + self.rng.gauss(0.0, spread))

    def motif(self, name, beats):
        if name not in self.motifs:
            rng = random.Random(zlib.crc32((name + str(self.seed)).encode()))
            density = self.style.density
            if name.endswith("2") and density == "sparse":
                density = "medium"
            half = beats // 2 if beats >= 8 else beats
            first = make_motif(rng, half, density)
            self.motifs[name] = (first, vary(rng, first, 0.35), cadence(rng, first, half))
        return self.motifs[name]

    # -- parts --

    def play_pad(self, start, beats, key, token, voicing, level, attack, last, closing=False):
        """A chord on the pad; `last` lets it ring long, `closing` lets it die within its bars."""
        s = self.style
        lo, hi = s.pad_range
        notes = voice(key, token, voicing, lo, hi)
        release = 2.2 if not last else 6.0
        n = self.at(beats) + samples(release)
        if closing:
            release = min(2.5, beats * self.beat * 0.6)
            n = self.at(beats)
        a = samples(attack)
        r = samples(release)
        bus = self.buses["pad"]
        for i, m in enumerate(notes):
            if s.pad_kind == "choir":
                sound = choir(m, n, ("ah", "oh")[i % 2] if level > 0.6 else "oo", a, r, self.seed)
            elif s.pad_kind == "choir_oo":
                sound = choir(m, n, "oo", a, r, self.seed)
            else:
                sound = pad(m, n, s.pad_kind, a, r, self.seed)
            bus.add(start, sound, level * 0.22 * (0.85 if i == 3 else 1.0), 0.0)
        if self.artist is CHOIR and level > 0:
            # The organ under the voices.
            low = nearest(key.note(chord_degrees(token)[0]) % 12, 43, 36, 47)
            self.buses["bass"].add(start, organ(low, n, samples(attack * 0.7), r, self.seed), level * 0.3)
            self.buses["bass"].add(start, organ(low + 12, n, samples(attack), r, self.seed), level * 0.08)
        return notes

    def play_arp(self, start, bar_beats, key, token, level, pattern, fade=(1.0, 1.0)):
        s = self.style
        tones = sorted({key.note(d) for d in chord_degrees(token)})
        while tones[0] < 55:  # under the melody
            tones = [t + 12 for t in tones]
        tones = tones + [tones[0] + 12, tones[1] + 12]
        step = s.arp_div
        count = int(bar_beats / step)
        bus = self.buses["arp"]
        for i in range(count):
            index = pattern[i % len(pattern)]
            if index < 0:
                continue
            note = tones[min(index, len(tones) - 1)]
            beat = i * step
            offset = s.swing * step if (s.swing and (i % 2) == 1) else 0.0
            at = start + self.at(beat + offset) + self.human(0.004)
            accent = 1.0 if beat == int(beat) else 0.75
            gain = level * accent * self.velocity() * (fade[0] + (fade[1] - fade[0]) * i / count)
            pan = 0.45 * (1 if i % 2 else -1)
            if s.arp == "pluck":
                bus.add(at, pluck(note, samples(1.8), 0.55, 3.0), gain * 0.8, pan)
            elif s.arp == "mallet":
                bus.add(at, mallet(note, samples(1.0), 0.8), gain * 0.32, pan)
            elif s.arp == "harp":
                bus.add(at, pluck(note - 12 if note > 76 else note, samples(3.0), 0.35, 5.0), gain * 0.7, pan)
            elif s.arp == "glass":
                bus.add(at, fm(note + 12 if note < 72 else note, samples(3.0), 2.0, 0.8, 0.3, 1.2, 0.5), gain * 0.4, pan)

    def play_bass(self, start, bar_beats, key, token, level, pattern):
        s = self.style
        degree = chord_degrees(token)[0]
        root = nearest(key.note(degree) % 12, 40, 33, 45)
        bus = self.buses["bass"]
        for onset, length, step in pattern:
            if onset >= bar_beats:
                continue
            length = min(length, bar_beats - onset)
            note = root + key.note(degree + step) - key.note(degree)  # step: scale steps above the root
            n = self.at(length) + samples(0.25)
            at = start + self.at(onset + (s.swing * 0.5 if s.swing and onset % 1 == 0.5 else 0.0))
            kind = "sine" if s.bass_kind == "sine" else ("bass" if s.bass_kind == "organ" else s.bass_kind)
            bus.add(at, bass(note, n, samples(0.012 if self.artist is MIRA else 0.04), samples(0.2), kind), level * 0.38 * self.velocity(0.05))

    def play_melody(self, start, notes, key, level, instrument):
        s = self.style
        lo, hi = s.melody_range
        base = key.note(0)
        while base < lo:
            base += 12
        # The whole line an octave up or down if that keeps it in range better: a note folded
        # alone would leap.
        pitches = [key.note(d) - key.root + base for _, _, d, _ in notes]
        if pitches:
            over = lambda shift: sum(max(0, p + shift - hi) + max(0, lo - p - shift) for p in pitches)
            base += min((0, -12, 12), key=over)
        bus = self.buses["melody"]
        for onset, length, degree, tones in notes:
            note = key.note(degree) - key.root + base
            if tones and (onset % 1 == 0) and length >= 1:
                # A long note on a beat sits on the chord.
                for d in (0, -1, 1, -2, 2):
                    if (note + d) % 12 in tones and key.steps.count(((note + d) - key.root) % 12):
                        note += d
                        break
            while note > hi + 3:
                note -= 12
            while note < lo - 3:
                note += 12
            at = start + self.at(onset) + self.human()
            gain = level * self.velocity()
            dur = self.at(length)
            if instrument == "epiano":
                bus.add(at, fm(note, dur + samples(1.2), 1.0, 1.6, 0.35, 1.6, 0.5), gain * 0.33, 0.1)
            elif instrument == "kalimba":
                bus.add(at, kalimba(note, samples(1.4)), gain * 0.36, 0.15)
            elif instrument == "voice":
                n = dur + samples(0.6)
                bus.add(at, lead(note, n, ("ah", "oo", "oh")[degree % 3], samples(0.18), samples(0.6), self.seed), gain * 0.3, 0.0)
            elif instrument == "reed":
                n = dur + samples(0.5)
                bus.add(at, lead(note, n, "reed", samples(0.06), samples(0.45), self.seed), gain * 0.2, 0.05)
            elif instrument == "bell":
                bus.add(at, fm(note, samples(3.5), 3.5, 1.1, 0.6, 1.4, 0.5), gain * 0.22, 0.1)
            elif instrument == "glass":
                bus.add(at, fm(note, samples(3.5), 2.0, 0.9, 0.4, 1.6, 0.6), gain * 0.3, -0.1)

    def play_bell(self, start, key, token, level):
        note = key.note(chord_degrees(token)[0])
        while note < 72:
            note += 12
        self.buses["bell"].add(start + self.human(), fm(note, samples(5.0), 3.5, 1.3, 0.8, 2.2, 0.8), level * 0.16, -0.3)

    def play_drums(self, start, bars, pattern, level, key, fill):
        s = self.style
        bus = self.buses["drums"]
        lanes = [lane for lane in pattern.split("|") if lane]
        for bar in range(bars):
            bar_start = start + self.at(bar * self.song.meter)
            steps = self.song.meter * 4
            for lane in lanes:
                for i in range(steps):
                    ch = lane[i % len(lane)]
                    if ch == ".":
                        continue
                    off = s.swing if (i % 4) == 2 and s.swing else 0.0
                    at = bar_start + self.at(i * 0.25 + off * 0.5) + self.human(0.003)
                    v = level * self.velocity(0.1) * (1.0 if i % 4 == 0 else 0.7)
                    if ch == "k":
                        bus.add(at, kick(1.0), v * 0.5)
                    elif ch == "h":
                        bus.add(at, hat(False), v * 0.2, 0.35)
                    elif ch == "s":
                        bus.add(at, shaker(), v * 0.2, -0.3)
                    elif ch == "r":
                        bus.add(at, rim(), v * 0.2, 0.2)
                    elif ch == "c":
                        bus.add(at, clap(), v * 0.22, -0.1)
                    elif ch == "t":
                        low = nearest(key.note(0) % 12, 38, 33, 44)
                        bus.add(at, timpani(low), v * 0.45, 0.0)
            if fill and bar == bars - 1 and self.artist is not CHOIR:
                for i in (12, 13, 14, 15):
                    bus.add(bar_start + self.at(i * 0.25), rim() if i % 2 else shaker(), level * 0.18, 0.2 * (i - 13.5))

    # -- the whole piece --

    def render(self):
        song, s = self.song, self.style
        bar = 0
        voicing = None
        beats = song.meter
        for index, (kind, bars, prog, motif_name) in enumerate(song.form):
            parts = SECTIONS[kind]
            key = song.key
            if song.shift_at and index >= song.shift_at[0]:
                key = key.shifted(song.shift_at[1])
            chords = song.progressions[prog]
            section_start = self.at(bar * beats)
            last_section = index == len(song.form) - 1
            next_kind = song.form[index + 1][0] if not last_section else (song.form[0][0] if song.loop else None)
            per = song.per
            # Pads: one chord every `per` bars.
            for c in range(0, bars, per):
                token = chords[(c // per) % len(chords)]
                if kind == "outro" and c + per >= bars and not song.loop:
                    token = "0"  # a piece ends at home
                first = index == 0 and c == 0 and not song.loop
                attack = 4.0 if first else s.pad_attack
                if index == 0 and c == 0 and song.loop:
                    attack = 2.0  # a loop breathes in where it breathed out
                final = last_section and c + per >= bars
                span = min(per, bars - c) * beats
                voicing = self.play_pad(section_start + self.at(c * beats), span, key, token, voicing,
                                        parts["pad"], attack, final and not song.loop, final and song.loop)
                if parts["bell"] and s.bells and (c // per) % 2 == 0:
                    self.play_bell(section_start + self.at(c * beats), key, token, parts["bell"])
            # Arpeggios, bass and drums: bar by bar.
            pattern = s.arp_patterns[(index + (1 if kind == "B" else 0)) % len(s.arp_patterns)]
            bass_pattern = s.bass_patterns[min(len(s.bass_patterns) - 1, {"A": 0, "B": 1, "peak": len(s.bass_patterns) - 1}.get(kind, 0))]
            for b in range(bars):
                token = chords[(b // per) % len(chords)]
                start = section_start + self.at(b * beats)
                if parts["arp"]:
                    fade = (1.0, 1.0)
                    if kind == "intro" and not song.loop:
                        fade = (b / bars, (b + 1) / bars)
                    if kind == "outro" and not song.loop:
                        fade = (1.0 - b / bars, 1.0 - (b + 1) / bars)
                    if not (kind == "outro" and not song.loop and b >= bars - 1):
                        self.play_arp(start, beats, key, token, parts["arp"], pattern, fade)
                if parts["bass"] and s.bass_kind != "organ" and not (kind == "outro" and b == bars - 1 and not song.loop):
                    self.play_bass(start, beats, key, token, parts["bass"], bass_pattern)
            if parts["drums"] and s.drums.get(parts["drums"]):
                fill = next_kind in ("peak", "B", "C")
                self.play_drums(section_start, bars, s.drums[parts["drums"]], 1.0, key, fill)
            if kind == "peak" and self.artist is CHOIR:
                # Timpani under the climax, on every other downbeat.
                for b in range(0, bars, 2):
                    low = nearest(key.note(chord_degrees(chords[(b // per) % len(chords)])[0]) % 12, 38, 33, 44)
                    self.buses["drums"].add(section_start + self.at(b * beats), timpani(low), 0.3)
            # The melody.
            if parts["melody"] and motif_name:
                self.melody(section_start, bars, beats, key, chords, per, motif_name, parts["melody"], kind)
            # Air before a rise, a soft boom on its downbeat.
            if next_kind == "peak" and kind != "peak":
                n = self.at(beats * 2)
                self.buses["drums"].add(section_start + self.at(bars * beats) - n, riser(n), 0.08)
            if kind == "peak" and self.artist is not MIRA:
                self.buses["drums"].add(section_start, boom(), 0.25)
            bar += bars
        return self.mix()

    def melody(self, start, bars, beats, key, chords, per, name, level, kind):
        s = self.style
        phrase_bars = 4 if bars >= 8 else bars
        total = bars * beats
        motif, varied, closing = self.motif(name, phrase_bars * beats)
        half = phrase_bars * beats // 2 if phrase_bars * beats >= 8 else phrase_bars * beats
        notes = []
        for p in range(0, bars, phrase_bars):
            pieces = [motif, varied] if (p // phrase_bars) % 2 == 0 else [motif, closing]
            if kind in ("break", "C"):
                pieces = [motif[: max(1, len(motif) // 2)], []]
            for h, piece in enumerate(pieces):
                offset = p * beats + h * half
                for onset, length, degree in piece:
                    at = offset + onset
                    if at >= total:
                        continue
                    chord_index = int(at // (beats * per)) % len(chords)
                    notes.append((at, min(length, total - at), degree, chord_tones(key, chords[chord_index])))
        instrument = {"pluck": "epiano"}.get(s.melody, s.melody)
        self.play_melody(start, notes, key, level, instrument)
        if kind == "peak":
            # Doubled for the climax: on bells, or on glass for the mallets.
            if self.artist is CHOIR:
                self.play_melody(start, notes, key, level * 0.35, "bell")
            elif self.artist is MIRA:
                self.play_melody(start, notes, key, level * 0.5, "glass")
            else:
                self.play_melody(start, notes, key, level * 0.4, "bell")

    def mix(self):
        s = self.style
        n = len(self.buses["pad"].l)
        left, right = zeros(n), zeros(n)
        send_l, send_r = zeros(n), zeros(n)
        echo_l, echo_r = zeros(n), zeros(n)
        for bus in self.buses.values():
            add_into(left, bus.l, bus.level)
            add_into(right, bus.r, bus.level)
            add_into(send_l, bus.l, bus.room * bus.level)
            add_into(send_r, bus.r, bus.room * bus.level)
            if bus.echo:
                add_into(echo_l, bus.l, bus.echo * bus.level)
                add_into(echo_r, bus.r, bus.echo * bus.level)
        d = self.at(s.echo_beats)
        add_into(left, echo(echo_r, d, 0.38), 0.5)
        add_into(right, echo(echo_l, d + self.at(s.echo_beats / 3), 0.38), 0.5)
        add_into(left, room(send_l, s.room, s.room_size, 0), 0.9)
        add_into(right, room(send_r, s.room, s.room_size, 23), 0.9)
        return left, right


def finish(left, right, song, length):
    """A loop folds its tail over its start, so that its end runs on into its start; a piece that
    ends keeps its ring and ends in silence. Both start and end on silence: the loop at its quiet
    seam, where the encoder's errors on either side could not meet without a step."""
    edge = samples(0.06 if song.loop else 0.01)
    if song.loop:
        n = samples(length)
        add_into(left, left[n:], 1.0)
        add_into(right, right[n:], 1.0)
        del left[n:]
        del right[n:]
        # The loop breathes out over its last second and a half and in over its first.
        breath = samples(1.5)
        out = array("d", [0.3 + 0.7 * v for v in shaped(breath * 2, breath, breath)[breath:]])
        out[-edge:] = times(out[-edge:], shaped(edge * 2, edge, edge)[edge:])
        back = array("d", reversed(out))
        for channel in (left, right):
            channel[-breath:] = times(channel[-breath:], out)
            channel[:breath] = times(channel[:breath], back)
    else:
        quiet = 0.0003 * max(max(map(abs, left)), max(map(abs, right)))
        end = len(left)
        while end > samples(length) and abs(left[end - 1]) < quiet and abs(right[end - 1]) < quiet:
            end -= 1
        end = min(len(left), end + samples(0.3))
        del left[end:]
        del right[end:]
        fade = samples(1.0)
        env = ramp(fade, 1.0, 0.0)
        left[-fade:] = times(left[-fade:], env)
        right[-fade:] = times(right[-fade:], env)
        into = shaped(edge * 2, edge, edge)[:edge]
        left[:edge] = times(left[:edge], into)
        right[:edge] = times(right[:edge], into)
    rms = math.sqrt((sum(map(mul, left, left)) + sum(map(mul, right, right))) / (2 * len(left)))
    peak = max(max(map(abs, left)), max(map(abs, right)))
    gain = min(TARGET_RMS / rms, PEAK / peak)
    return scaled(left, gain), scaled(right, gain)


# --- the tracks ----------------------------------------------------------------------------------
# form: (section kind, bars, progression, motif)

GAME = {
    ("Halden Voss", "Tharsis Drift"): Song(
        HALDEN, 55, "lydian", 84, 4,
        {"a": ["0", "1", "5", "1"], "b": ["5", "4", "1t", "0"], "c": ["2", "5", "1", "1s"]},
        [("intro", 8, "a", None), ("A", 8, "a", "A"), ("B", 8, "b", "B"), ("A", 8, "a", "A"),
         ("break", 8, "c", "A"), ("B", 8, "b", "B"), ("peak", 8, "a", "A"), ("outro", 6, "a", None)]),
    ("Halden Voss", "Slow Orbit"): Song(
        HALDEN, 53, "ionian", 66, 4,
        {"a": ["0", "3", "5", "4s"], "b": ["3", "4", "2", "5"], "c": ["1", "4", "0n", "3"]},
        [("intro", 4, "a", None), ("A", 8, "a", "A"), ("C", 8, "c", "C"), ("B", 8, "b", "B"),
         ("A", 8, "a", "A"), ("break", 4, "c", "C"), ("peak", 8, "b", "B"), ("outro", 4, "a", None)], per=1,
        sound=dict(pad_kind="hollow", melody="bell", arp_div=1.0, arp_patterns=[[0, 2, 1, 3], [3, 1, 2, 0], [0, 1, 3, 2]])),
    ("Halden Voss", "Ore Belt"): Song(
        HALDEN, 52, "dorian", 92, 4,
        {"a": ["0", "0", "3", "3"], "b": ["5", "3", "6t", "4"], "c": ["3", "4", "0", "6"]},
        [("intro", 8, "a", None), ("A", 8, "a", "A"), ("B", 8, "b", "B"), ("peak", 8, "a", "A"),
         ("break", 8, "c", "C"), ("A", 8, "a", "A"), ("B", 8, "b", "B"), ("peak", 8, "a", "A"), ("outro", 4, "a", None)],
        sound=dict(arp_div=0.25, arp_patterns=[[0, 1, 2, 1, 0, 1, 2, 3, 0, 1, 2, 1, 3, 2, 1, 2], [0, 2, 1, 2, 0, 3, 1, 2, 0, 2, 1, 2, 4, 3, 2, 1]])),
    ("Halden Voss", "Quiet Relay"): Song(
        HALDEN, 48, "ionian", 76, 3,
        {"a": ["0", "5", "3", "4"], "b": ["1", "4", "0", "5"], "c": ["3", "0n", "3", "4s"]},
        [("intro", 8, "a", None), ("A", 16, "a", "A"), ("B", 8, "b", "B"), ("C", 8, "c", "C"),
         ("A", 16, "a", "A"), ("B", 8, "b", "B"), ("peak", 8, "a", "A"), ("outro", 6, "a", None)],
        sound=dict(pad_kind="warm", arp_patterns=[[0, 1, 2, 3, 2, 1], [0, 2, 1, 3, 1, 2], [3, 2, 1, 2, 1, 0]])),
    ("Halden Voss", "Cargo Lanes"): Song(
        HALDEN, 50, "mixolydian", 98, 4,
        {"a": ["0", "6", "3", "0"], "b": ["3", "4", "6", "3"], "c": ["5", "3", "6", "4s"]},
        [("intro", 8, "a", None), ("A", 8, "a", "A"), ("B", 8, "b", "B"), ("A", 8, "a", "A2"),
         ("C", 8, "c", "C"), ("peak", 8, "b", "B"), ("break", 8, "c", "C"), ("peak", 8, "a", "A2"), ("outro", 8, "a", None)],
        sound=dict(pad_kind="hollow")),
    ("Halden Voss", "Far Station"): Song(
        HALDEN, 45, "aeolian", 70, 4,
        {"a": ["0", "5", "2", "6"], "b": ["3", "0", "4t", "4"], "c": ["5", "6", "0", "0s"]},
        [("intro", 8, "a", None), ("A", 8, "a", "A"), ("B", 8, "b", "B"), ("break", 8, "c", "C"),
         ("A", 8, "a", "A"), ("peak", 8, "b", "B"), ("outro", 6, "a", None)],
        sound=dict(melody="glass", room=4.2)),
    ("Halden Voss", "Last Light"): Song(
        HALDEN, 47, "aeolian", 80, 4,
        {"a": ["5", "3", "0", "4"], "b": ["2", "5", "3", "6"], "c": ["3", "4", "5", "5s"]},
        [("intro", 4, "a", None), ("A", 8, "a", "A"), ("B", 8, "b", "B"), ("A", 8, "a", "A"),
         ("C", 8, "c", "C"), ("peak", 8, "a", "A"), ("peak", 8, "b", "B"), ("outro", 6, "a", None)],
        sound=dict(pad_kind="warm", melody="reed", room=4.0)),
    ("Mira Okonkwo", "Nebula Tide"): Song(
        MIRA, 57, "mixolydian", 108, 4,
        {"a": ["0", "6", "3", "0"], "b": ["5", "3", "4", "4s"], "c": ["3n", "2", "5", "6t"]},
        [("intro", 4, "a", None), ("A", 8, "a", "A"), ("B", 8, "b", "B"), ("A", 8, "a", "A"), ("C", 8, "c", "C"),
         ("peak", 8, "b", "B"), ("break", 8, "c", "C"), ("peak", 8, "a", "A"), ("B", 8, "b", "B2"), ("outro", 8, "a", None)]),
    ("Mira Okonkwo", "Hex Garden"): Song(
        MIRA, 56, "lydian", 120, 3,
        {"a": ["0", "1", "0", "4"], "b": ["5", "2", "3", "4"], "c": ["3", "1", "5", "4s"]},
        [("intro", 8, "a", None), ("A", 16, "a", "A"), ("B", 16, "b", "B"), ("C", 8, "c", "C"),
         ("A", 16, "a", "A"), ("peak", 16, "b", "B"), ("break", 8, "c", "C"), ("peak", 16, "a", "A"), ("outro", 8, "a", None)],
        sound=dict(arp_patterns=[[0, 2, 1, 3, 2, 4, 3, 1, 2, 0, 1, -1], [0, -1, 2, 1, -1, 3, 2, -1, 1, 0, -1, 2],
                                 [0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, -1]])),
    ("The Lagrange Choir", "First Contact"): Song(
        CHOIR, 43, "aeolian", 60, 4,
        {"a": ["0", "5", "2", "6"], "b": ["3", "0", "6", "4t"], "c": ["5", "3", "0", "4s"]},
        [("intro", 4, "a", None), ("A", 8, "a", "A"), ("B", 8, "b", "B"), ("C", 4, "c", "C"),
         ("A", 8, "a", "A"), ("peak", 8, "b", "B"), ("outro", 4, "a", None)], per=1),
    ("The Lagrange Choir", "Dust and Stars"): Song(
        CHOIR, 46, "ionian", 66, 3,
        {"a": ["0", "3", "4", "0", "5", "3", "1", "4"], "b": ["5", "2", "3", "0", "1", "4", "0", "4s"], "c": ["3", "4", "5", "5"]},
        [("intro", 4, "a", None), ("A", 16, "a", "A"), ("B", 16, "b", "B"), ("C", 8, "c", "C"), ("peak", 16, "a", "A"),
         ("outro", 4, "a", None)]),
    ("The Lagrange Choir", "Gravity Well"): Song(
        CHOIR, 41, "phrygian", 54, 4,
        {"a": ["0", "1", "0", "6"], "b": ["5", "1", "2", "0s"], "c": ["3", "2", "1", "0"]},
        [("intro", 4, "a", None), ("A", 8, "a", "A"), ("C", 4, "c", None), ("B", 8, "b", "B"),
         ("A", 8, "a", "A"), ("peak", 8, "b", "B"), ("outro", 4, "c", None)],
        sound=dict(melody_range=(50, 70))),  # a low voice
    ("The Lagrange Choir", "The Long Watch"): Song(
        CHOIR, 48, "dorian", 58, 4,
        {"a": ["0", "3", "0", "6"], "b": ["2", "5", "3", "4"], "c": ["6", "3", "4", "0s"]},
        [("intro", 4, "a", None), ("A", 8, "a", "A"), ("B", 8, "b", "B"), ("break", 4, "c", "C"),
         ("A", 8, "a", "A"), ("peak", 8, "b", "B"), ("outro", 4, "a", None)],
        sound=dict(melody="reed")),
    ("The Lagrange Choir", "Asteroid Hymn"): Song(
        CHOIR, 42, "ionian", 72, 3,
        {"a": ["0", "4", "5", "3", "0", "1", "4", "4"], "b": ["3", "0", "1", "4", "5", "2", "3", "4s"], "c": ["5", "3", "1", "4"]},
        [("intro", 4, "a", None), ("A", 16, "a", "A"), ("A", 16, "a", "A"), ("B", 16, "b", "B"), ("C", 8, "c", "C"),
         ("peak", 16, "a", "A"), ("outro", 4, "a", None)]),
    ("The Lagrange Choir", "Homeward"): Song(
        CHOIR, 48, "ionian", 68, 4,
        {"a": ["0", "5", "3", "4"], "b": ["3", "4", "2", "5"], "c": ["1", "4", "0", "4s"]},
        [("intro", 4, "a", None), ("A", 8, "a", "A"), ("B", 8, "b", "B"), ("A", 8, "a", "A"), ("C", 4, "c", "C"),
         ("peak", 8, "a", "A"), ("outro", 4, "a", None)], shift_at=(5, 2)),
}

MENUS = {
    # Open and a little wistful, under the title and the drifting squares; loops without a seam.
    "MainMenu": Song(
        MENU, 45, "aeolian", 80, 4,
        {"a": ["0", "5", "2", "6"], "b": ["3", "0", "6", "4s"], "c": ["5", "6", "0", "4t"]},
        [("C", 8, "a", "A"), ("A", 8, "a", "A"), ("B", 8, "b", "B"), ("A", 8, "a", "A"), ("break", 8, "c", "C")], loop=True),
    # Quieter, for a paused match: voices and glass, no beat; loops too.
    "InGameMenu": Song(
        CALM, 50, "dorian", 60, 4,
        {"a": ["0", "3", "0", "6"], "b": ["5", "3", "4", "0s"]},
        [("break", 8, "a", "A"), ("C", 8, "b", "B"), ("break", 8, "a", "A"), ("C", 8, "b", "B2")], loop=True, per=1),
}


def decoded_peak(target):
    """The loudest sample of the encoded file as a decoder gives it back, in full-scale units."""
    raw = subprocess.run(["oggdec", "-Q", "-R", "-o", "-", target], check=True, stdout=subprocess.PIPE).stdout
    pcm = array("h")
    pcm.frombytes(raw[: len(raw) // 2 * 2])
    if sys.byteorder != "little":
        pcm.byteswap()
    return max(max(pcm), -min(pcm)) / 32768.0


def encode(left, right, target, wav_dir=None):
    """Encodes the mix; when the encoder's errors would carry a peak to full scale, the mix goes
    down a little and is encoded again."""
    os.makedirs(os.path.dirname(target), exist_ok=True)
    n = len(left)
    frames = zeros(2 * n)
    frames[0::2] = left
    frames[1::2] = right
    gain = 32767.0
    with tempfile.TemporaryDirectory() as tmp:
        for _ in range(4):
            pcm = array("h", map(round, map(gain.__mul__, frames)))
            if sys.byteorder != "little":
                pcm.byteswap()
            wav = os.path.join(tmp, "track.wav")
            if wav_dir:
                os.makedirs(wav_dir, exist_ok=True)
                wav = os.path.join(wav_dir, os.path.splitext(os.path.basename(target))[0] + ".wav")
            with wave.open(wav, "wb") as w:
                w.setnchannels(2)
                w.setsampwidth(2)
                w.setframerate(RATE)
                w.writeframes(pcm.tobytes())
            subprocess.run(["oggenc", "-Q", "-q", QUALITY, "--serial", "1", "-o", target, wav], check=True)
            peak = decoded_peak(target)
            if peak < 0.95:
                break
            gain *= 0.92 / peak


def song_of(key):
    """The song of a job, looked up in this process: the styles are compared by identity."""
    return MENUS[key[1]] if key[0] is None else GAME[key]


def make(job):
    key, target, wav_dir = job
    name, song = key[1], song_of(key)
    left, right = Render(song, name).render()
    left, right = finish(left, right, song, song.seconds())
    encode(left, right, target, wav_dir)
    return "%s  %d:%04.1f  %d KB" % (target, len(left) // RATE // 60, len(left) / RATE % 60, os.path.getsize(target) // 1024)


def main(argv):
    wav_dir = None
    if "--wav" in argv:
        i = argv.index("--wav")
        wav_dir = argv[i + 1]
        argv = argv[:i] + argv[i + 2:]
    jobs = [((None, name), os.path.join(OUT, name + ".ogg"), wav_dir) for name in MENUS]
    jobs += [((artist, title), os.path.join(OUT, "Game", artist, title + ".ogg"), wav_dir) for artist, title in GAME]
    if argv:
        jobs = [j for j in jobs if any(word.lower() in j[0][1].lower() for word in argv)]
    for key, _, _ in jobs:
        name, song = key[1], song_of(key)
        seconds = song.seconds()
        if not song.loop and not 120 <= seconds + 4 <= 240:
            raise SystemExit("%s lasts %.0f s: a piece is two to four minutes" % (name, seconds))
    with Pool(min(6, os.cpu_count() or 1)) as pool:
        for line in pool.imap_unordered(make, jobs):
            print(line, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
