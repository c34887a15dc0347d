#!/usr/bin/env python3
"""Generates the battle music playlist, the briefing's radio voice line and the F-111 engine under assets/audio/.

Each battle clip runs longer than 10 s, because the play screen starts the next clip 10 s before
the current one ends. Uses the helpers of make_sounds.py; seeded, so a rerun gives the same bytes.

    python3 scripts/make_music.py            # writes into assets/audio/
    python3 scripts/make_music.py --out DIR  # writes elsewhere
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sounds import generate, lowpass, normalise  # noqa: E402


def battle_theme(rng, rate, notes, bpm, drum_every):
    # A marching minor figure over a drone and a low drum; fades in and out so clips can overlap.
    beat = 60 / bpm
    n = int(rate * beat * len(notes))
    hiss = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.2)
    out = []
    for i in range(n):
        t = i / rate
        k = int(t / beat)
        tb = t - k * beat
        f = notes[k]
        env = min(1.0, tb / 0.03) * math.exp(-tb * 1.6)
        lead = (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * 1.5 * f * t)) * env
        drone = 0.3 * math.sin(2 * math.pi * 55 * t) + 0.15 * math.sin(2 * math.pi * 82.5 * t)
        drum = 0.0
        if k % drum_every == 0:
            drum = math.sin(2 * math.pi * (70 - 30 * tb) * tb) * math.exp(-tb * 14) + hiss[i] * math.exp(-tb * 30)
        edge = min(1.0, t / 1.5, (n / rate - t) / 1.5)
        out.append((lead * 0.5 + drone + drum * 0.7) * edge)
    return normalise(out, 0.7)


def theme_a(rng, rate):
    notes = [220.0, 261.63, 246.94, 220.0, 196.0, 220.0, 261.63, 293.66] * 4  # 32 beats
    return battle_theme(rng, rate, notes, 96, 2)


def theme_b(rng, rate):
    notes = [164.81, 196.0, 220.0, 196.0, 174.61, 164.81, 146.83, 164.81] * 3  # 24 beats
    return battle_theme(rng, rate, notes, 72, 4)


def theme_c(rng, rate):
    notes = [293.66, 349.23, 329.63, 293.66, 261.63, 293.66, 220.0, 246.94] * 4
    return battle_theme(rng, rate, notes, 110, 1)


def radio_voice(rng, rate):
    # A clipped radio call: syllables of buzzing formants through a narrow band, with static between.
    syllables = [(0.0, 0.22, 140), (0.28, 0.18, 150), (0.5, 0.3, 130), (0.95, 0.2, 160), (1.2, 0.35, 125)]
    n = int(rate * 1.8)
    static = [rng.uniform(-1, 1) for _ in range(n)]
    out = [0.05 * s for s in static]
    for start, length, pitch in syllables:
        for j in range(int(length * rate)):
            i = int(start * rate) + j
            if i >= n:
                break
            t = j / rate
            env = math.sin(math.pi * t / length) ** 0.6
            buzz = sum(math.sin(2 * math.pi * pitch * h * t) / h for h in range(1, 8))
            formant = math.sin(2 * math.pi * (700 + 300 * math.sin(2 * math.pi * 3 * t)) * t)
            out[i] += buzz * (0.5 + 0.5 * formant) * env * 0.4
    band = [a - b for a, b in zip(lowpass(out, 0.5), lowpass(out, 0.08))]
    return normalise([max(-0.5, min(0.5, s * 2.0)) for s in band], 0.8)


def jet_engine(rng, rate):
    # A turbofan roar for looping: filtered noise with a slow swell and a faint whine, edges matched.
    n = int(rate * 2.0)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.18)
    out = []
    for i in range(n):
        t = i / rate
        swell = 0.8 + 0.2 * math.sin(2 * math.pi * t / 2.0)
        whine = 0.12 * math.sin(2 * math.pi * 1400 * t)
        out.append((noise[i] * 2.5 + whine) * swell)
    return normalise(out, 0.6)


SOUNDS = [
    ("music/battle_a.wav", theme_a, 8000, 8),
    ("music/battle_b.wav", theme_b, 8000, 8),
    ("music/battle_c.wav", theme_c, 8000, 8),
    ("voice/briefing_call.wav", radio_voice, 8000, 8),
    ("aircraft/f111_engine.wav", jet_engine, 11025, 8),
]


def main():
    generate(SOUNDS, __doc__)


if __name__ == "__main__":
    main()
