#!/usr/bin/env python3
# Writes the picture-size test strips: one pixel thick, 2048 (the largest side the menu takes) and
# 2049 long, lying and standing. Olive, opaque.
import os, struct, zlib

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

def strip(w, h):
    rows = b"".join(b"\0" + bytes((85, 96, 48, 255)) * w for _ in range(h))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) \
        + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")

here = os.path.dirname(os.path.abspath(__file__))
for w, h in ((2048, 1), (2049, 1), (1, 2049)):
    with open(os.path.join(here, f"strip-{w}x{h}.png"), "wb") as out:
        out.write(strip(w, h))
