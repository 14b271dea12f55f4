#!/usr/bin/env python3
"""Synthesises HideHunt's sounds into assets/audio/*.wav.

Every sound of the game is made here from oscillators, noise, filters and envelopes, so each
asset has its source in the repository. The output is deterministic (fixed seeds): running the
script again rewrites the same files.

    python3 tools/make_sounds.py            # writes assets/audio/*.wav and prints their levels
    python3 tools/make_sounds.py --check    # only reads the files back and checks their levels

All sounds are 44100 Hz (the mixer's rate, so loops are not resampled at load), mono,
16-bit. Standard library only.
"""
import argparse
import math
import os
import random
import struct
import sys
import wave

FX_RATE = 44100
MUSIC_RATE = 44100
TAU = 2.0 * math.pi

# ---------------------------------------------------------------------------------------------
# Building blocks
# ---------------------------------------------------------------------------------------------


def note(name):
    """Frequency of a note name such as 'A4', 'C#5', 'Bb2' (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + (octave - 4) * 12) / 12.0)


def buffer(seconds, rate):
    return [0.0] * int(round(seconds * rate))


def mix(into, samples, start_seconds, rate, gain=1.0, wrap=False):
    """Adds samples into a buffer from a start time; with wrap, what runs past the end
    continues at the beginning (so loops join without a seam)."""
    start = int(round(start_seconds * rate))
    n = len(into)
    for i, s in enumerate(samples):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        into[j] += s * gain


def oscillator(freq, seconds, rate, shape="sine", vibrato=(0.0, 0.0), phase=0.0):
    """A tone; freq is a number or a function of time (glides). vibrato = (rate Hz, depth in
    semitones)."""
    out = []
    n = int(round(seconds * rate))
    ph = phase
    vib_rate, vib_depth = vibrato
    for i in range(n):
        t = i / rate
        f = freq(t) if callable(freq) else freq
        if vib_depth:
            f *= 2.0 ** (vib_depth * math.sin(TAU * vib_rate * t) / 12.0)
        ph += f / rate
        ph -= math.floor(ph)
        if shape == "sine":
            v = math.sin(TAU * ph)
        elif shape == "triangle":
            v = 4.0 * abs(ph - 0.5) - 1.0
        elif shape == "square":
            # a few odd harmonics: round, not buzzy
            v = (math.sin(TAU * ph) + math.sin(3 * TAU * ph) / 3.0 + math.sin(5 * TAU * ph) / 5.0) * 0.8
        elif shape == "saw":
            v = 2.0 * ph - 1.0
        else:
            raise ValueError(shape)
        out.append(v)
    return out


def noise(seconds, rate, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(round(seconds * rate)))]


def envelope(samples, rate, attack=0.005, decay=None, hold=0.0, release=0.0, sustain=1.0):
    """Shapes a sound: linear attack, optional hold, then either an exponential decay with time
    constant `decay` or a sustain level; a linear release over the last `release` seconds."""
    n = len(samples)
    out = []
    rel_start = n - int(release * rate)
    for i, s in enumerate(samples):
        t = i / rate
        if t < attack:
            g = t / attack if attack > 0 else 1.0
        elif t < attack + hold:
            g = 1.0
        elif decay:
            g = math.exp(-(t - attack - hold) / decay)
        else:
            g = sustain
        if release and i >= rel_start:
            g *= max(0.0, (n - i) / (n - rel_start))
        out.append(s * g)
    return out


def lowpass(samples, rate, cutoff):
    """One-pole low-pass; cutoff is Hz or a function of time."""
    out = []
    y = 0.0
    for i, s in enumerate(samples):
        c = cutoff(i / rate) if callable(cutoff) else cutoff
        a = 1.0 - math.exp(-TAU * c / rate)
        y += a * (s - y)
        out.append(y)
    return out


def highpass(samples, rate, cutoff):
    low = lowpass(samples, rate, cutoff)
    return [s - l for s, l in zip(samples, low)]


def bandpass(samples, rate, centre, q):
    """Two-pole resonant band-pass (constant peak gain)."""
    w = TAU * centre / rate
    alpha = math.sin(w) / (2.0 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1.0 + alpha, -2.0 * math.cos(w), 1.0 - alpha
    b0, b2, a1, a2 = b0 / a0, b2 / a0, a1 / a0, a2 / a0
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in samples:
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, x
        y2, y1 = y1, y
        out.append(y)
    return out


def echo(samples, rate, delay, feedback, wet, wrap=False):
    """A feedback delay: the sound repeats every `delay` seconds, each time `feedback` softer.
    With wrap the buffer is a loop and the echoes of its end sound at its start."""
    d = int(delay * rate)
    n = len(samples)
    tail = [0.0] * n
    for _ in range(3 if wrap else 1):  # the circular case settles within a few rounds
        for i in range(n):
            j = i - d
            if j < 0:
                if not wrap:
                    continue
                j += n
            tail[i] = samples[j] + tail[j] * feedback
    return [s + t * wet for s, t in zip(samples, tail)]


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def fade_edges(samples, rate, seconds=0.004):
    """Short linear fades at both ends so that a one-shot never starts or stops with a click."""
    n = len(samples)
    k = max(1, int(seconds * rate))
    out = list(samples)
    for i in range(min(k, n)):
        g = i / k
        out[i] *= g
        out[n - 1 - i] *= g
    return out


# ---------------------------------------------------------------------------------------------
# The effects
# ---------------------------------------------------------------------------------------------


def footstep(rate):
    # A light shoe on a hard floor: a short scuff of noise around 1-3 kHz over a small wooden
    # knock; small speakers play all of it, and many of them in a row stay out of the way.
    rng = random.Random(11)
    out = buffer(0.12, rate)
    scuff = envelope(bandpass(noise(0.12, rate, rng), rate, 1800, 0.9), rate, attack=0.002, decay=0.018)
    knock = envelope(oscillator(lambda t: 420 - 900 * t, 0.12, rate, "triangle"), rate, attack=0.001, decay=0.016)
    body = envelope(highpass(oscillator(lambda t: 210 - 300 * t, 0.12, rate), rate, 150), rate, attack=0.002, decay=0.02)
    mix(out, scuff, 0.0, rate, 1.0)
    mix(out, knock, 0.0, rate, 0.55)
    mix(out, body, 0.0, rate, 0.3)
    return out, 0.6


def catch(rate):
    # A cartoon "gotcha": a round tone that drops from 700 to 170 Hz with a wobble.
    seconds = 0.6
    glide = lambda t: 170.0 + 530.0 * math.exp(-t / 0.14)
    tone = oscillator(glide, seconds, rate, "square", vibrato=(9.0, 0.6))
    tone = lowpass(tone, rate, 3200)
    return envelope(tone, rate, attack=0.006, hold=0.25, sustain=1.0, release=0.3), 0.45


def cage(rate):
    # Bars slamming shut: inharmonic metal partials, a hit of noise, and a softer rattle.
    rng = random.Random(23)
    out = buffer(1.2, rate)
    partials = [(410, 1.0), (1022, 0.55), (1687, 0.42), (2410, 0.28), (3170, 0.18)]
    for delay, gain in ((0.0, 1.0), (0.11, 0.45), (0.19, 0.25)):
        for i, (f, a) in enumerate(partials):
            f *= 1.0 + 0.01 * delay  # each bounce rings a hair differently
            ring = envelope(oscillator(f, 1.0, rate), rate, attack=0.001, decay=0.32 / (1.0 + 0.45 * i))
            mix(out, ring, delay, rate, a * gain)
        hit = envelope(highpass(noise(0.04, rate, rng), rate, 2500), rate, attack=0.0005, decay=0.008)
        mix(out, hit, delay, rate, 0.9 * gain)
    return out, 0.8


def rescue(rate):
    # A bright rising arpeggio with a sparkle on top.
    out = buffer(0.9, rate)
    names = ["C5", "E5", "G5", "C6"]
    for i, name in enumerate(names):
        length = 0.55 if i == len(names) - 1 else 0.3
        f = note(name)
        voice = [0.6 * a + 0.4 * b for a, b in zip(oscillator(f, length, rate, "triangle"), oscillator(f, length, rate))]
        mix(out, envelope(voice, rate, attack=0.004, decay=0.16 if i < 3 else 0.25), 0.075 * i, rate, 0.8)
    sparkle = envelope(oscillator(note("C7"), 0.4, rate, vibrato=(14.0, 0.3)), rate, attack=0.01, decay=0.1)
    mix(out, sparkle, 0.24, rate, 0.15)
    return out, 0.75


def coin(rate):
    out = buffer(0.5, rate)
    first = envelope(lowpass(oscillator(note("B5"), 0.08, rate, "square"), rate, 6000), rate, attack=0.002, hold=0.06)
    second = envelope(lowpass(oscillator(note("E6"), 0.42, rate, "square"), rate, 6000), rate, attack=0.002, decay=0.14)
    mix(out, first, 0.0, rate, 0.7)
    mix(out, second, 0.075, rate, 0.8)
    return out, 0.7


def pluck(freq, seconds, rate, decay, brightness=3500):
    tone = [0.55 * s + 0.45 * q for s, q in zip(oscillator(freq, seconds, rate, "saw"), oscillator(freq, seconds, rate))]
    return envelope(lowpass(tone, rate, brightness), rate, attack=0.004, decay=decay)


def win(rate):
    # A short fanfare: up the major chord, then the chord rings with a bass under it.
    out = buffer(2.4, rate)
    for i, name in enumerate(["G4", "C5", "E5", "G5"]):
        mix(out, pluck(note(name), 0.5, rate, 0.18), 0.11 * i, rate, 0.5)
    start = 0.5
    for name in ["C5", "E5", "G5", "C6"]:
        mix(out, pluck(note(name), 1.9, rate, 0.7, 2800), start, rate, 0.32)
        mix(out, envelope(oscillator(note(name), 1.9, rate, vibrato=(5.0, 0.08)), rate, attack=0.05, decay=0.8), start, rate, 0.12)
    mix(out, envelope(oscillator(note("C4"), 1.9, rate, "triangle"), rate, attack=0.01, decay=0.7), start, rate, 0.25)
    return fade_edges(out, rate, 0.05), 0.8


def lose(rate):
    # Four sinking notes on a muted horn, the last one held and sagging.
    out = buffer(2.0, rate)
    names = ["G4", "F#4", "F4", "E4"]
    for i, name in enumerate(names):
        last = i == len(names) - 1
        length = 0.95 if last else 0.33
        f = note(name)
        glide = (lambda t, f=f: f * (1.0 - 0.03 * t)) if last else f
        horn = oscillator(glide, length, rate, "saw", vibrato=(5.0, 0.25 if last else 0.05))
        horn = lowpass(bandpass(horn, rate, 900, 0.9), rate, 2200)
        mix(out, envelope(horn, rate, attack=0.03, hold=0.0, sustain=1.0, release=0.5 if last else 0.08), 0.36 * i, rate)
    return fade_edges(out, rate, 0.05), 0.75


def countdown(rate):
    f = note("A5")
    beep = [a + 0.15 * b for a, b in zip(oscillator(f, 0.16, rate), oscillator(2 * f, 0.16, rate))]
    return envelope(beep, rate, attack=0.004, hold=0.09, sustain=1.0, release=0.06), 0.55


def killer_laugh(rate):
    # "Ha, ha, ha...": a buzzing voice through the formants of an open "a", each syllable
    # breathed in with a little noise, falling in pitch, with a spooky echo behind.
    rng = random.Random(66)
    out = buffer(2.3, rate)
    syllables = [(0.00, 165), (0.27, 152), (0.52, 141), (0.76, 131), (0.99, 120), (1.22, 108)]
    for start, pitch in syllables:
        length = 0.2
        voice = oscillator(lambda t, p=pitch: p * (1.0 - 0.18 * t / length), length, rate, "saw", vibrato=(7.0, 0.2))
        vowel = [0.0] * len(voice)
        for centre, q, gain in ((760, 6, 1.0), (1150, 7, 0.6), (2550, 9, 0.25)):
            band = bandpass(voice, rate, centre, q)
            vowel = [v + b * gain for v, b in zip(vowel, band)]
        vowel = envelope(vowel, rate, attack=0.03, hold=0.05, decay=0.05)
        breath = envelope(bandpass(noise(0.06, rate, rng), rate, 1600, 1.5), rate, attack=0.005, decay=0.02)
        mix(out, breath, start, rate, 0.5)
        mix(out, vowel, start + 0.02, rate, 1.0)
    out = echo(out, rate, 0.19, 0.35, 0.35)
    return fade_edges(out, rate, 0.05), 0.8


def button(rate):
    rng = random.Random(5)
    click = envelope(oscillator(lambda t: 1500.0 * math.exp(-t / 0.03) + 600.0, 0.07, rate), rate, attack=0.001, decay=0.014)
    tick = envelope(highpass(noise(0.01, rate, rng), rate, 4000), rate, attack=0.0003, decay=0.002)
    out = buffer(0.07, rate)
    mix(out, click, 0.0, rate)
    mix(out, tick, 0.0, rate, 0.3)
    return out, 0.6


def door(rate):
    # A hinge creak (a slow pulse train ringing a wooden body), then the door bumping to.
    rng = random.Random(77)
    out = buffer(1.0, rate)
    creak_seconds = 0.7
    pulses = oscillator(lambda t: 38.0 + 22.0 * math.sin(TAU * 1.3 * t) + 10.0 * t, creak_seconds, rate, "saw")
    pulses = [max(0.0, p) ** 6 for p in pulses]  # sharp clicks at the pulse rate
    creak = [0.0] * len(pulses)
    for centre, q, gain in ((620, 12, 1.0), (1340, 14, 0.5), (2100, 16, 0.25)):
        band = bandpass(pulses, rate, centre, q)
        creak = [c + b * gain for c, b in zip(creak, band)]
    creak = envelope(creak, rate, attack=0.12, sustain=1.0, release=0.2)
    mix(out, creak, 0.0, rate, 4.0)
    thump = envelope(oscillator(lambda t: 190.0 - 60.0 * t / 0.3, 0.3, rate, "triangle"), rate, attack=0.002, decay=0.05)
    knock = envelope(bandpass(noise(0.3, rate, rng), rate, 900, 1.2), rate, attack=0.001, decay=0.03)
    mix(out, thump, 0.68, rate, 0.8)
    mix(out, knock, 0.68, rate, 2.0)
    return fade_edges(out, rate, 0.02), 0.75


def mud_splash(rate):
    # A wet slap of noise closing down, then a few bubbles popping up through it.
    rng = random.Random(91)
    out = buffer(0.8, rate)
    slap = lowpass(noise(0.6, rate, rng), rate, lambda t: 2600.0 * math.exp(-t / 0.12) + 300.0)
    mix(out, envelope(slap, rate, attack=0.004, decay=0.13), 0.0, rate, 1.0)
    for _ in range(7):
        start = rng.uniform(0.05, 0.55)
        base = rng.uniform(180.0, 320.0)
        bubble = oscillator(lambda t, b=base: b * (1.0 + 12.0 * t), 0.05, rate)
        mix(out, envelope(bubble, rate, attack=0.004, decay=0.015), start, rate, rng.uniform(0.2, 0.4))
    return fade_edges(out, rate, 0.01), 0.75


# ---------------------------------------------------------------------------------------------
# The music loops
# ---------------------------------------------------------------------------------------------


def pad(freq, seconds, rate, attack, release):
    """A soft, slightly detuned sustained voice."""
    a = oscillator(freq * 1.0015, seconds, rate)
    b = oscillator(freq * 0.9985, seconds, rate, phase=0.37)
    c = oscillator(freq * 2.0, seconds, rate)
    voice = [0.45 * x + 0.45 * y + 0.1 * z for x, y, z in zip(a, b, c)]
    return envelope(voice, rate, attack=attack, sustain=1.0, release=release)


def music_calm(rate):
    # 120 beats a minute: C - Am - F - G, two bars each, 16 s round; a pad, a bass on beats
    # one and three, and an eighth-note arpeggio.
    beat = 0.5
    bar = 4 * beat
    chords = [
        ("C3", ["E4", "G4", "C5"], ["C5", "E5", "G5", "E5", "C5", "G4", "E5", "G5"]),
        ("A2", ["E4", "A4", "C5"], ["A4", "C5", "E5", "C5", "A4", "E4", "C5", "E5"]),
        ("F2", ["F4", "A4", "C5"], ["F4", "A4", "C5", "A4", "F5", "C5", "A4", "C5"]),
        ("G2", ["D4", "G4", "B4"], ["G4", "B4", "D5", "B4", "G5", "D5", "B4", "D5"]),
    ]
    seconds = len(chords) * 2 * bar
    out = buffer(seconds, rate)
    for index, (root, voicing, arpeggio) in enumerate(chords):
        start = index * 2 * bar
        for name in voicing:  # the pad swells in and overlaps the next chord a little
            mix(out, pad(note(name), 2 * bar + 1.0, rate, 0.9, 1.4), start, rate, 0.12, wrap=True)
        for b in (0, 2, 4, 6):  # a soft bass on beats one and three
            bass = envelope(lowpass(oscillator(2 * note(root), 1.6, rate, "saw"), rate, 1400), rate, attack=0.02, decay=0.5)
            mix(out, bass, start + b * beat, rate, 0.07, wrap=True)
        for step in range(16):  # an eighth-note arpeggio, quieter on the off-beats
            name = arpeggio[step % len(arpeggio)]
            gain = 0.11 if step % 2 == 0 else 0.08
            mix(out, pluck(note(name), 0.9, rate, 0.3, 3200), start + step * beat / 2, rate, gain, wrap=True)
    out = echo(out, rate, 0.375, 0.3, 0.25, wrap=True)
    return out, 0.6


def music_tense(rate):
    # A minor, 120 beats a minute: Am - F - Dm - E, two bars each, 16 s round. A pulsing bass in
    # eighths, a heartbeat kick, ticking, a low drone and a small high motif that leans on the
    # leading tone.
    rng = random.Random(404)
    beat = 0.5
    bar = 4 * beat
    chords = [("A2", "A3"), ("F2", "F3"), ("D3", "D4"), ("E2", "E3")]
    motifs = [["A5", "C6", "B5", "E5"], ["A5", "C6", "B5", "F5"], ["F5", "A5", "G#5", "D5"], ["E5", "G#5", "B5", "G#5"]]
    seconds = len(chords) * 2 * bar
    out = buffer(seconds, rate)
    for index, (bass_name, drone_name) in enumerate(chords):
        start = index * 2 * bar
        mix(out, pad(note(drone_name), 2 * bar + 0.6, rate, 0.6, 0.9), start, rate, 0.05, wrap=True)
        # the drone's fifth and octave above, so that the dread reaches a phone's speaker
        mix(out, pad(1.5 * note(drone_name), 2 * bar + 0.6, rate, 0.6, 0.9), start, rate, 0.08, wrap=True)
        mix(out, pad(2.0 * note(drone_name), 2 * bar + 0.6, rate, 0.6, 0.9), start, rate, 0.06, wrap=True)
        for step in range(16):
            t = start + step * beat / 2
            pulse = lowpass(oscillator(2.0 * note(bass_name), 0.24, rate, "saw"), rate, 1600)
            accent = 0.14 if step % 2 == 0 else 0.10
            mix(out, envelope(pulse, rate, attack=0.004, decay=0.09), t, rate, accent, wrap=True)
            tick = envelope(highpass(noise(0.03, rate, rng), rate, 5000), rate, attack=0.0005, decay=0.006)
            mix(out, tick, t, rate, 0.10 if step % 2 else 0.05, wrap=True)
        for b in (0, 1.5, 4, 5.5):  # heartbeat: a double kick every bar
            # a heartbeat felt on small speakers: a low knock with a papery click on top
            kick = oscillator(lambda u: 110.0 + 160.0 * math.exp(-u / 0.02), 0.2, rate, "triangle")
            mix(out, envelope(kick, rate, attack=0.002, decay=0.05), start + b * beat, rate, 0.2, wrap=True)
            click = envelope(bandpass(noise(0.03, rate, rng), rate, 1500, 1.0), rate, attack=0.0005, decay=0.008)
            mix(out, click, start + b * beat, rate, 0.25, wrap=True)
        for i, name in enumerate(motifs[index]):  # the motif in the second bar of each chord
            tone = envelope(oscillator(note(name), 0.5, rate, "triangle"), rate, attack=0.006, decay=0.16)
            mix(out, tone, start + bar + i * beat / 2, rate, 0.15, wrap=True)
    out = echo(out, rate, 0.25, 0.25, 0.2, wrap=True)
    return out, 0.6


SOUNDS = [
    ("footstep", footstep, FX_RATE),
    ("catch", catch, FX_RATE),
    ("cage", cage, FX_RATE),
    ("rescue", rescue, FX_RATE),
    ("coin", coin, FX_RATE),
    ("win", win, FX_RATE),
    ("lose", lose, FX_RATE),
    ("countdown", countdown, FX_RATE),
    ("killer_laugh", killer_laugh, FX_RATE),
    ("button", button, FX_RATE),
    ("door", door, FX_RATE),
    ("mud_splash", mud_splash, FX_RATE),
    ("music_calm", music_calm, MUSIC_RATE),
    ("music_tense", music_tense, MUSIC_RATE),
]
LOOPS = {"music_calm", "music_tense"}

# ---------------------------------------------------------------------------------------------
# Files and checks
# ---------------------------------------------------------------------------------------------


def write_wav(path, samples, rate):
    frames = bytearray()
    for s in samples:
        frames += struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767)))
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(bytes(frames))


def read_wav(path):
    with wave.open(path, "rb") as f:
        rate = f.getframerate()
        data = f.readframes(f.getnframes())
    count = len(data) // 2
    return [v / 32768.0 for v in struct.unpack("<%dh" % count, data)], rate


def levels(samples):
    peak = max(abs(s) for s in samples)
    rms = math.sqrt(sum(s * s for s in samples) / len(samples))
    return peak, rms


def band_share(samples, rate, low=300.0, high=5000.0):
    """The share of a sound's energy between `low` and `high` Hz: what a phone or laptop
    speaker can play. Measured through the script's own filters (a high-pass, then a low-pass),
    so it is a close figure, not an exact one."""
    total = sum(s * s for s in samples) or 1.0
    band = lowpass(highpass(samples, rate, low), rate, high)
    return sum(s * s for s in band) / total


# Every sound keeps at least this share of its energy where small speakers play.
MIN_BAND_SHARE = 0.5


def check(name, samples, rate):
    """Problems of one file: clipping, silence, a click at the ends, a seam in a loop, energy
    where small speakers cannot play it."""
    problems = []
    peak, rms = levels(samples)
    share = band_share(samples, rate)
    if share < MIN_BAND_SHARE:
        problems.append("only %.0f %% of the energy in 300 Hz-5 kHz" % (100 * share))
    seconds = len(samples) / rate
    if peak >= 0.99:
        problems.append("clips (peak %.3f)" % peak)
    if peak < 0.1 or rms < 0.01:
        problems.append("too quiet (peak %.3f, rms %.4f)" % (peak, rms))
    if name in LOOPS:
        if not 10.0 <= seconds <= 20.0:
            problems.append("loop of %.1f s" % seconds)
        seam = abs(samples[-1] - samples[0])
        steps = sorted(abs(b - a) for a, b in zip(samples, samples[1:]))
        typical = steps[int(len(steps) * 0.999)]
        if seam > max(typical, 0.02):
            problems.append("seam at the loop point (%.4f)" % seam)
    else:
        if not 0.04 <= seconds <= 3.0:
            problems.append("length %.2f s" % seconds)
        if abs(samples[0]) > 0.02 or abs(samples[-1]) > 0.02:
            problems.append("starts or ends with a click")
    return problems, peak, rms, seconds, share


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "audio"))
    parser.add_argument("--check", action="store_true", help="only check the files already written")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    failed = False
    for name, make, rate in SOUNDS:
        path = os.path.join(args.out, name + ".wav")
        if not args.check:
            samples, peak = make(rate)
            if name not in LOOPS:
                samples = fade_edges(samples, rate)
            samples = normalise(samples, peak)
            write_wav(path, samples, rate)
        samples, rate = read_wav(path)
        problems, peak, rms, seconds, share = check(name, samples, rate)
        print("%-13s %6.2f s  %5d Hz  peak %.3f  rms %.3f  band %3.0f %%  %s"
              % (name, seconds, rate, peak, rms, 100 * share, "; ".join(problems) or "ok"))
        failed |= bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
