#!/usr/bin/env python3
"""Draws the 48 built-in avatars, bottts-01.png … bottts-48.png: friendly robot faces, 128 × 128.

Each avatar is drawn from its own seeded random choices (palette, head shape, eyes, mouth, antenna,
ears), so running this again gives byte-identical files. Standard library only: shapes are rasterised
with 4 × 4 supersampling and written as 8-bit RGB PNGs.

    python3 LexoDesignSystem/graphics/avatars/generate_avatars.py [output folder]
"""

import math
import os
import random
import struct
import sys
import zlib

SIZE = 128
SUB = 4  # samples per pixel along each axis

# Soft backgrounds and friendly head colours that sit well on the app's warm cream surfaces.
BACKGROUNDS = [
    (0xE8, 0xEF, 0xDC), (0xF3, 0xEA, 0xD5), (0xE3, 0xEC, 0xF1), (0xF1, 0xE4, 0xE8),
    (0xEC, 0xE6, 0xF3), (0xE6, 0xF0, 0xEA), (0xF6, 0xEE, 0xE0), (0xE9, 0xE9, 0xE2),
]
HEADS = [
    (0x6E, 0x85, 0x4A), (0x96, 0xAE, 0x47), (0x4E, 0x77, 0x31), (0xB9, 0x86, 0x30),
    (0xD0, 0x8C, 0x5B), (0x5B, 0x8E, 0xA8), (0x7A, 0x6F, 0xB0), (0xB8, 0x5C, 0x72),
    (0x4F, 0x9D, 0x8C), (0xC9, 0xA2, 0x3E), (0x8A, 0x7D, 0x6B), (0x5E, 0x7C, 0xC4),
]
INK = (0x3D, 0x34, 0x28)
WHITE = (0xFF, 0xFE, 0xFA)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


class Canvas:
    def __init__(self, background):
        self.px = [list(background) for _ in range(SIZE * SIZE)]

    def fill(self, inside, bbox, colour):
        """Paints `colour` where inside(x, y) holds, with coverage-weighted edges."""
        x0, y0, x1, y1 = (max(0, int(math.floor(bbox[0]))), max(0, int(math.floor(bbox[1]))),
                          min(SIZE, int(math.ceil(bbox[2]))), min(SIZE, int(math.ceil(bbox[3]))))
        offsets = [(i + 0.5) / SUB for i in range(SUB)]
        total = SUB * SUB
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = sum(1 for oy in offsets for ox in offsets if inside(x + ox, y + oy))
                if hits:
                    t = hits / total
                    p = self.px[y * SIZE + x]
                    for c in range(3):
                        p[c] = p[c] + (colour[c] - p[c]) * t

    def rounded_rect(self, x, y, w, h, r, colour):
        def inside(px, py):
            cx = min(max(px, x + r), x + w - r)
            cy = min(max(py, y + r), y + h - r)
            return x <= px <= x + w and y <= py <= y + h and (px - cx) ** 2 + (py - cy) ** 2 <= r * r
        self.fill(inside, (x, y, x + w, y + h), colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        self.fill(lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1.0,
                  (cx - rx, cy - ry, cx + rx, cy + ry), colour)

    def segment(self, ax, ay, bx, by, width, colour):
        """A capsule from (ax, ay) to (bx, by)."""
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1e-9
        r = width / 2

        def inside(px, py):
            t = min(1.0, max(0.0, ((px - ax) * dx + (py - ay) * dy) / length2))
            qx, qy = ax + t * dx - px, ay + t * dy - py
            return qx * qx + qy * qy <= r * r
        self.fill(inside, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r), colour)

    def arc(self, cx, cy, radius, start, end, width, colour):
        """A stroke along a circle from angle `start` to `end` (radians, y pointing down)."""
        r = width / 2

        def inside(px, py):
            a = math.atan2(py - cy, px - cx)
            if not start <= a <= end:
                return False
            return abs(math.hypot(px - cx, py - cy) - radius) <= r
        self.fill(inside, (cx - radius - r, cy - radius - r, cx + radius + r, cy + radius + r), colour)
        for a in (start, end):
            self.ellipse(cx + radius * math.cos(a), cy + radius * math.sin(a), r, r, colour)

    def png(self):
        raw = bytearray()
        for y in range(SIZE):
            raw.append(0)
            for x in range(SIZE):
                raw.extend(max(0, min(255, round(c))) for c in self.px[y * SIZE + x])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def draw_avatar(index):
    rng = random.Random(f"lexo-avatar-{index}")
    background = BACKGROUNDS[index % len(BACKGROUNDS)]
    head = HEADS[(index * 5 + rng.randrange(3)) % len(HEADS)]
    dark = mix(head, INK, 0.45)
    light = mix(head, WHITE, 0.55)
    canvas = Canvas(background)

    head_w = rng.choice([64, 68, 72, 76])
    head_h = rng.choice([54, 58, 62])
    hx = (SIZE - head_w) / 2
    hy = 42 + (62 - head_h) / 2
    radius = rng.choice([10, 16, 22])

    # Antenna.
    antenna = rng.randrange(3)
    if antenna == 0:
        canvas.segment(64, hy + 2, 64, 24, 4, dark)
        canvas.ellipse(64, 22, 7, 7, rng.choice(HEADS))
    elif antenna == 1:
        canvas.segment(50, hy + 2, 42, 26, 4, dark)
        canvas.segment(78, hy + 2, 86, 26, 4, dark)
        canvas.ellipse(42, 25, 5, 5, light)
        canvas.ellipse(86, 25, 5, 5, light)
    else:
        canvas.rounded_rect(56, hy - 12, 16, 14, 4, dark)
        canvas.ellipse(64, hy - 14, 5, 5, rng.choice(HEADS))

    # Ears.
    if rng.random() < 0.7:
        ear_h = rng.choice([16, 22])
        canvas.rounded_rect(hx - 9, hy + head_h / 2 - ear_h / 2, 12, ear_h, 4, dark)
        canvas.rounded_rect(hx + head_w - 3, hy + head_h / 2 - ear_h / 2, 12, ear_h, 4, dark)

    # Neck and shoulders peeking in at the bottom.
    canvas.rounded_rect(54, hy + head_h - 4, 20, 14, 3, dark)
    canvas.rounded_rect(30, hy + head_h + 8, 68, 40, 18, mix(head, INK, 0.2))

    canvas.rounded_rect(hx, hy, head_w, head_h, radius, head)
    # Face plate.
    plate = rng.random() < 0.5
    if plate:
        canvas.rounded_rect(hx + 7, hy + 8, head_w - 14, head_h - 16, max(4, radius - 6), light)

    # Eyes.
    eye_y = hy + head_h * 0.42
    spread = head_w * rng.choice([0.2, 0.23, 0.26])
    eyes = rng.randrange(4)
    for side in (-1, 1):
        ex = 64 + side * spread
        if eyes == 0:
            canvas.ellipse(ex, eye_y, 9, 9, WHITE)
            canvas.ellipse(ex + 1.5, eye_y + 1, 4.5, 4.5, INK)
        elif eyes == 1:
            canvas.rounded_rect(ex - 8, eye_y - 6, 16, 12, 4, WHITE)
            canvas.rounded_rect(ex - 3, eye_y - 3, 7, 7, 2, INK)
        elif eyes == 2:
            canvas.arc(ex, eye_y + 3, 7, -math.pi * 0.92, -math.pi * 0.08, 3.5, INK)
        else:
            canvas.ellipse(ex, eye_y, 7, 9, INK)
            canvas.ellipse(ex + 2, eye_y - 3, 2.5, 2.5, WHITE)

    # Mouth.
    mouth_y = hy + head_h * 0.74
    mouth = rng.randrange(4)
    if mouth == 0:
        canvas.arc(64, mouth_y - 8, 11, math.pi * 0.2, math.pi * 0.8, 3.5, INK)
    elif mouth == 1:
        canvas.rounded_rect(50, mouth_y - 5, 28, 10, 3, WHITE)
        for tx in (57, 64, 71):
            canvas.segment(tx, mouth_y - 4, tx, mouth_y + 4, 1.5, mix(WHITE, INK, 0.5))
    elif mouth == 2:
        canvas.ellipse(64, mouth_y, 8, 5.5, INK)
        canvas.ellipse(64, mouth_y + 2, 4.5, 2.5, (0xE5, 0x8A, 0x7E))
    else:
        canvas.segment(54, mouth_y, 74, mouth_y, 3.5, INK)

    # Cheeks.
    if rng.random() < 0.5:
        for side in (-1, 1):
            canvas.ellipse(64 + side * (spread + 8), mouth_y - 3, 5, 3, mix(head, (0xF0, 0x90, 0x90), 0.6))
    return canvas.png()


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for index in range(48):
        with open(os.path.join(out, f"bottts-{index + 1:02d}.png"), "wb") as f:
            f.write(draw_avatar(index))


if __name__ == "__main__":
    main()
