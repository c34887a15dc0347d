#!/usr/bin/env python3
"""Rough road of the supply run: the ground profile as collider points and as SVG tiles.

Writes assets/sprites/transport/road_N.svg (one per TILE units of road) and prints the JSON list of
the EdgeCollider2D points that assets/scenes/Transportation.json uses, so both come from one profile.
"""
import json
import math
import os

START, END, STEP = -80.0, 800.0, 1.5  # world x range of the road and the collider point spacing
TILE = 110.0                          # world units per sprite tile
PPU = 10                              # pixels per unit of the tiles
DEPTH = 34.0                          # earth drawn below the road, units
OVERLAP = 1.0                         # units each tile reaches into the next


def height(x):
    # Flat where the truck starts; bumps grow over the first 40 units.
    ramp = min(1.0, max(0.0, (x - 10) / 40))
    return ramp * (1.1 * math.sin(x / 9.0) + 0.55 * math.sin(x / 3.7 + 1.0) + 0.9 * math.sin(x / 23.0 + 2.0))


def tile_svg(x0):
    # Each tile reaches OVERLAP units into its neighbours, so no seam shows where they meet.
    x0 -= OVERLAP
    span = TILE + 2 * OVERLAP
    w, top = span * PPU, 4.0  # 4 units of air above the highest point
    h = (top + DEPTH) * PPU
    def px(x, y):
        return f"{(x - x0) * PPU:.1f} {(top - y) * PPU:.1f}"
    xs = [x0 + i * 0.5 for i in range(int(span / 0.5) + 1)]
    surface = " L".join(px(x, height(x)) for x in xs)
    road = " L".join(px(x, height(x) - 0.55) for x in reversed(xs))
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w:.0f}" height="{h:.0f}" viewBox="0 0 {w:.0f} {h:.0f}">',
           '  <defs><linearGradient id="earth" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" '
           f'y2="{h:.0f}"><stop offset="0" stop-color="#7a6a3e"/><stop offset="0.35" stop-color="#5e5230"/>'
           '<stop offset="1" stop-color="#3c3620"/></linearGradient></defs>',
           f'  <path d="M{px(xs[0], -DEPTH)} L{surface} L{px(xs[-1], -DEPTH)} Z" fill="url(#earth)"/>',
           f'  <path d="M{surface} L{road} Z" fill="#a39262"/>']
    # Ruts and stones along the road, and grass tufts on the verge, at fixed spots per tile.
    for i in range(int(TILE / 7)):
        x = x0 + 3 + i * 7 + (i * 37 % 5)
        y = height(x) - 1.3 - (i % 3) * 0.5
        out.append(f'  <ellipse cx="{(x - x0) * PPU:.1f}" cy="{(top - y) * PPU:.1f}" rx="{6 + i % 4}" ry="3" fill="#4a4128"/>')
    for i in range(int(TILE / 5)):
        x = x0 + 1 + i * 5 + (i * 13 % 3)
        y = height(x)
        bx, by = (x - x0) * PPU, (top - y) * PPU
        out.append(f'  <path d="M{bx - 5:.1f} {by + 1:.1f} L{bx - 2:.1f} {by - 7:.1f} L{bx:.1f} {by + 1:.1f} '
                   f'L{bx + 3:.1f} {by - 9:.1f} L{bx + 5:.1f} {by + 1:.1f} Z" fill="#6b7434"/>')
    out.append('</svg>')
    return "\n".join(out) + "\n", top


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "assets", "sprites", "transport")
    os.makedirs(folder, exist_ok=True)
    n = int(math.ceil((END - START) / TILE))
    tiles = []
    for i in range(n):
        x0 = START + i * TILE
        svg, top = tile_svg(x0)
        with open(os.path.join(folder, f"road_{i}.svg"), "w") as f:
            f.write(svg)
        # Pivot at the tile's top-left corner: placed at (x0, top) in world units.
        tiles.append({"key": f"sprites/transport/road_{i}", "position": [x0 - OVERLAP, top]})
    points = [[round(START + i * STEP, 2), round(height(START + i * STEP), 3)]
              for i in range(int((END - START) / STEP) + 1)]
    print(json.dumps({"tiles": tiles, "points": points}))


if __name__ == "__main__":
    main()
