#!/usr/bin/env python3
"""Generates the aircraft guns' sounds (one 23 mm cannon shot, the air-to-air rocket's launch) as
small WAV files under assets/audio/aircraft/, with the helpers of make_sounds.py. Seeded: running it
again gives the same bytes.

    python3 scripts/make_aircraft_gun_sounds.py            # writes into assets/audio/
    python3 scripts/make_aircraft_gun_sounds.py --out DIR  # writes elsewhere
"""
import argparse
import math
import os
import random

from make_sounds import lowpass, normalise, write_wav


def cannon_shot(rng, rate):
    # One short, hard crack over a low thump: the gun fires several a second, so it must be brief.
    n = int(rate * 0.12)
    out = []
    for i in range(n):
        t = i / rate
        crack = rng.uniform(-1, 1) * math.exp(-t * 70)
        thump = math.sin(2 * math.pi * 110 * t) * math.exp(-t * 40)
        out.append(0.75 * crack + 0.55 * thump)
    return normalise(lowpass(out, 0.55), 0.8)


def rocket_launch(rng, rate):
    # A rushing motor: noise that swells in a few hundredths of a second and fades over half a second.
    n = int(rate * 0.7)
    out, y = [], 0.0
    for i in range(n):
        t = i / rate
        env = min(1.0, t / 0.03) * math.exp(-t * 4.5)
        y += 0.25 * (rng.uniform(-1, 1) - y)
        hiss = rng.uniform(-1, 1) * 0.3
        out.append(env * (y * 1.4 + hiss))
    return normalise(out, 0.7)


SOUNDS = {
    "aircraft/cannon_shot.wav": (cannon_shot, 11025),
    "aircraft/rocket_launch.wav": (rocket_launch, 11025),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "audio"))
    args = parser.parse_args()
    for name, (make, rate) in SOUNDS.items():
        rng = random.Random(name)
        path = os.path.join(args.out, name)
        write_wav(path, make(rng, rate), rate)
        print(f"{path}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
