#!/usr/bin/env python3
"""Generates the game's small sound effects and the menu loop as WAV files under assets/audio/.

Only the standard library is used, and the noise is seeded, so running it again gives the same
bytes. Rates and lengths are kept low on purpose: every clip stays well under 100 KB.

    python3 scripts/make_sounds.py            # writes into assets/audio/
    python3 scripts/make_sounds.py --out DIR  # writes elsewhere
"""
import argparse
import math
import os
import random
import struct
import wave


def write_wav(path, samples, rate, bits=16):
    """samples: floats in -1..1, mono."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(bits // 8)
        w.setframerate(rate)
        if bits == 16:
            data = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples)
        else:  # 8-bit WAV is unsigned
            data = bytes(int(128 + max(-1.0, min(1.0, s)) * 120) for s in samples)
        w.writeframes(data)


def lowpass(samples, amount):
    """One-pole filter; amount 0..1, higher keeps more treble."""
    out, y = [], 0.0
    for s in samples:
        y += amount * (s - y)
        out.append(y)
    return out


def normalise(samples, peak=0.9):
    m = max(abs(s) for s in samples) or 1.0
    return [s * peak / m for s in samples]


def gun_burst(rng, rate):
    # Five cannon shots: a noise crack on a low thump, each decaying fast.
    n = int(rate * 0.45)
    out = [0.0] * n
    for shot in range(5):
        start = int(shot * 0.08 * rate)
        for i in range(int(0.07 * rate)):
            if start + i >= n:
                break
            t = i / rate
            env = math.exp(-t * 60)
            crack = rng.uniform(-1, 1) * env
            thump = math.sin(2 * math.pi * 90 * t) * math.exp(-t * 35)
            out[start + i] += 0.7 * crack + 0.6 * thump
    return normalise(lowpass(out, 0.6))


def missile_launch(rng, rate):
    # Ignition pop, then a roaring hiss that rises in pitch as it leaves.
    n = int(rate * 1.2)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    roar = lowpass(noise, 0.25)
    out = []
    for i in range(n):
        t = i / rate
        attack = min(1.0, t / 0.05)
        fade = max(0.0, 1.0 - t / 1.2) ** 1.5
        whine = math.sin(2 * math.pi * (300 * t + 250 * t * t)) * 0.25
        pop = math.exp(-t * 40) * math.sin(2 * math.pi * 60 * t)
        out.append((roar[i] * 1.6 + whine) * attack * fade + pop)
    return normalise(out)


def missile_ignition(rng, rate):
    # Igniter crackle on the rail that swells into a steady low roar over one second.
    n = int(rate * 1.0)
    roar = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.15)
    out = []
    for i in range(n):
        t = i / rate
        swell = min(1.0, t / 0.8) ** 2
        crackle = rng.uniform(-1, 1) * (0.5 if rng.random() < 0.04 else 0.0) * (1.0 - swell)
        rumble = math.sin(2 * math.pi * 45 * t) * 0.3 * swell
        out.append(roar[i] * 1.4 * swell + crackle + rumble)
    return normalise(out, 0.8)


def explosion(rng, rate):
    # Deep rumble: filtered noise with a long tail and a low boom underneath.
    n = int(rate * 1.2)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.12)
    out = []
    for i in range(n):
        t = i / rate
        env = math.exp(-t * 3.5) * min(1.0, t / 0.005)
        boom = math.sin(2 * math.pi * (55 - 20 * t) * t) * math.exp(-t * 5)
        out.append(noise[i] * 3.0 * env + boom * 0.8)
    return normalise(out)


def water_splash(rng, rate):
    # A bomb in the river: a dull thump, then hissing spray falling back.
    n = int(rate * 1.4)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.35)
    out = []
    for i in range(n):
        t = i / rate
        thump = math.sin(2 * math.pi * (70 - 30 * t) * t) * math.exp(-t * 9)
        spray = noise[i] * min(1.0, t / 0.08) * math.exp(-t * 2.2)
        out.append(thump * 0.9 + spray * 1.4)
    return normalise(out)


def spark_crack(rng, rate):
    # A round striking metal: a short bright crack.
    n = int(rate * 0.09)
    out = []
    for i in range(n):
        t = i / rate
        ring = math.sin(2 * math.pi * 2400 * t) * 0.4 + rng.uniform(-1, 1)
        out.append(ring * math.exp(-t * 70))
    return normalise(out, 0.8)


def engine_drone(rng, rate, base, roar):
    # A seamless loop of an engine: a low hum with band-limited noise roaring over it.
    n = int(rate * 1.0)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], roar)
    out = []
    for i in range(n):
        t = i / rate
        hum = math.sin(2 * math.pi * base * t) + 0.5 * math.sin(2 * math.pi * base * 2 * t)
        edge = min(1.0, i / 200, (n - i) / 200)  # no click where the loop joins
        out.append((hum * 0.35 + noise[i] * 2.5) * edge)
    return normalise(out, 0.6)


def jet_engine(rng, rate):
    return engine_drone(rng, rate, 120, 0.45)


def bomber_drone(rng, rate):
    return engine_drone(rng, rate, 50, 0.12)


def truck_engine(rng, rate):
    # A diesel idle: lower and rougher than the bomber; the truck raises its pitch as it drives.
    return engine_drone(rng, rate, 34, 0.25)


def click(rng, rate):
    n = int(rate * 0.04)
    return normalise([math.sin(2 * math.pi * 1800 * i / rate) * math.exp(-i / rate * 150) for i in range(n)], 0.6)


def warning_beep(rng, rate):
    # Two short square-ish beeps, the alarm of a radar lock.
    n = int(rate * 0.5)
    out = []
    for i in range(n):
        t = i / rate
        on = (t % 0.25) < 0.15
        edge = min(1.0, (t % 0.25) / 0.005, max(0.0, 0.15 - (t % 0.25)) / 0.005)
        tone = math.sin(2 * math.pi * 880 * t) + 0.3 * math.sin(2 * math.pi * 2640 * t)
        out.append(tone * edge if on else 0.0)
    return normalise(out, 0.6)


def menu_loop(rng, rate):
    # Eight beats of a slow minor figure over a drone; starts and ends silent so it loops cleanly.
    bpm = 80
    beat = 60 / bpm
    notes = [220.0, 261.63, 329.63, 293.66, 220.0, 196.0, 246.94, 220.0]  # A3 C4 E4 D4 A3 G3 B3 A3
    n = int(rate * beat * len(notes))
    out = []
    for i in range(n):
        t = i / rate
        k = int(t / beat)
        tb = t - k * beat
        f = notes[k]
        env = min(1.0, tb / 0.02) * math.exp(-tb * 2.2)
        lead = (math.sin(2 * math.pi * f * t) + 0.35 * math.sin(2 * math.pi * 2 * f * t)) * env
        drone = 0.35 * math.sin(2 * math.pi * 110 * t) * (0.8 + 0.2 * math.sin(2 * math.pi * t / (beat * 4)))
        loop_edge = min(1.0, t / 0.05, (n / rate - t) / 0.05)
        out.append((lead * 0.6 + drone) * loop_edge)
    return normalise(out, 0.7)


SOUNDS = [
    # path under assets/audio, generator, sample rate, bits
    ("weapons/gun_burst.wav", gun_burst, 22050, 16),
    ("weapons/missile_launch.wav", missile_launch, 11025, 16),
    ("weapons/missile_ignition.wav", missile_ignition, 11025, 16),
    ("fx/explosion.wav", explosion, 11025, 16),
    ("fx/water_splash.wav", water_splash, 11025, 16),
    ("fx/spark_crack.wav", spark_crack, 22050, 16),
    ("aircraft/jet_engine.wav", jet_engine, 11025, 16),
    ("aircraft/bomber_drone.wav", bomber_drone, 8000, 16),
    ("vehicles/truck_engine.wav", truck_engine, 8000, 16),
    ("ui/click.wav", click, 22050, 16),
    ("ui/warning_beep.wav", warning_beep, 11025, 16),
    ("music/menu_loop.wav", menu_loop, 8000, 8),
]


def generate(sounds, doc):
    """Writes each (path under assets/audio, generator, sample rate, bits) of `sounds`; `doc` is the
    calling script's docstring, whose first line describes it on --help."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "audio"))
    args = parser.parse_args()
    for rel, make, rate, bits in sounds:
        rng = random.Random(rel)  # seeded per file: one sound changing leaves the others alone
        path = os.path.join(args.out, rel)
        write_wav(path, make(rng, rate), rate, bits)
        print(f"{path}: {os.path.getsize(path)} bytes")


def main():
    generate(SOUNDS, __doc__)


if __name__ == "__main__":
    main()
