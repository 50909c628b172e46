#!/usr/bin/env python3
"""Draws the launcher's fallback icon (src/launcher/icon.png): a white ball on
a striped green pitch, 64 x 64, RGBA. Run it again only to change the picture."""
import math
import struct
import sys
import zlib

SIZE = 64


def pixel(x, y):
    cx = cy = (SIZE - 1) / 2
    d = math.hypot(x - cx, y - cy)
    if d > 31.5:
        return (0, 0, 0, 0)
    if d > 29.5:
        return (20, 70, 30, 255)
    if d < 17:
        # The ball: white with a dark pentagon in the middle and a rim.
        if d > 15.5:
            return (30, 30, 30, 255)
        angle = math.atan2(y - cy, x - cx)
        r = 6.5 / math.cos((angle % (2 * math.pi / 5)) - math.pi / 5)
        return (30, 30, 30, 255) if d < r else (250, 250, 250, 255)
    stripe = (x // 8) % 2
    return (40, 140, 60, 255) if stripe else (50, 160, 70, 255)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "src/launcher/icon.png"
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]))
