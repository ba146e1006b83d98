#!/usr/bin/env python3
"""Draws the splash picture (a plain gradient panel with a stylised wave mark) as PNG."""
import math
import struct
import sys
import zlib

W, H = 520, 320


def pixel(x, y):
    t = y / (H - 1)
    r, g, b = int(238 - 18 * t), int(243 - 14 * t), int(248 - 8 * t)
    # a thin accent band near the top
    if 40 <= y < 46:
        r, g, b = 0, 92, 169
    # a sine "wave" mark in the middle
    cx = x - W / 2
    if abs(cx) < 150:
        wave = H / 2 - 10 + 28 * math.sin(cx / 22.0) * math.cos(cx / 150 * math.pi / 2)
        d = abs(y - wave)
        if d < 3.2:
            a = max(0.0, min(1.0, 3.2 - d))
            r = int(r * (1 - a) + 0 * a)
            g = int(g * (1 - a) + 92 * a)
            b = int(b * (1 - a) + 169 * a)
    return r, g, b


def main(path):
    rows = bytearray()
    for y in range(H):
        rows.append(0)
        for x in range(W):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1])
