#!/usr/bin/env python3
"""Generates the ground weapons' single-shot and destruction sounds as WAV files under assets/audio/weapons/.

Built on the helpers of make_sounds.py; seeded, so running it again gives the same bytes.

    python3 scripts/make_weapon_sounds.py            # writes into assets/audio/
    python3 scripts/make_weapon_sounds.py --out DIR  # writes elsewhere
"""
import math

from make_sounds import generate, lowpass, normalise


def shot(rng, rate, length, crack_decay, thump_hz, thump_decay, tone):
    """One gun report: a noise crack over a decaying low thump."""
    out = []
    for i in range(int(rate * length)):
        t = i / rate
        crack = rng.uniform(-1, 1) * math.exp(-t * crack_decay)
        thump = math.sin(2 * math.pi * thump_hz * t) * math.exp(-t * thump_decay)
        out.append(0.7 * crack + 0.7 * thump)
    return normalise(lowpass(out, tone))


def aaa_shot(rng, rate):
    return shot(rng, rate, 0.22, 45, 95, 28, 0.55)


def aaa100_shot(rng, rate):
    # Deeper and longer: the big gun's boom rolls on.
    return shot(rng, rate, 0.55, 18, 55, 9, 0.35)


def dshk_shot(rng, rate):
    return shot(rng, rate, 0.09, 90, 160, 60, 0.7)


def weapon_destroyed(rng, rate):
    # A blast with falling debris: low rumble plus scattered clicks.
    n = int(rate * 0.9)
    out = []
    for i in range(n):
        t = i / rate
        rumble = rng.uniform(-1, 1) * math.exp(-t * 4)
        debris = rng.uniform(-1, 1) if rng.random() < 0.02 * math.exp(-t * 3) else 0.0
        out.append(rumble + 0.8 * debris)
    return normalise(lowpass(out, 0.25))


SOUNDS = [
    ("weapons/aaa_shot.wav", aaa_shot, 22050, 16),
    ("weapons/aaa100_shot.wav", aaa100_shot, 22050, 16),
    ("weapons/dshk_shot.wav", dshk_shot, 22050, 16),
    ("weapons/weapon_destroyed.wav", weapon_destroyed, 16000, 16),
]


def main():
    generate(SOUNDS, __doc__)


if __name__ == "__main__":
    main()
