#!/usr/bin/env python3
# Writes crate.png, the bitmap test sprite: a 32x32 olive crate with a khaki cross, transparent corners.
import struct, zlib

W = H = 32
OLIVE = (85, 96, 48, 255)
KHAKI = (195, 176, 120, 255)
CLEAR = (0, 0, 0, 0)

def pixel(x, y):
    if (x < 2 or x > 29) and (y < 2 or y > 29):
        return CLEAR
    if abs(x - y) <= 1 or abs(x + y - 31) <= 1:
        return KHAKI
    return OLIVE

rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(W)) for y in range(H))

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
open(__file__.replace("make_png.py", "crate.png"), "wb").write(png)
