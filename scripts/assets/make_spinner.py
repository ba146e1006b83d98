#!/usr/bin/env python3
"""Draws the busy spinner (a rotating arc, 12 frames, 32 x 32) as an animated GIF."""
import math
import struct
import sys

SIZE = 32
FRAMES = 12
# palette: 0 transparent, 1..7 blue shades from light to full
PALETTE = [(255, 255, 255)] + [(int(255 - (255 - 0) * t), int(255 - (255 - 174) * t),
                                 int(255 - (255 - 239) * t)) for t in
                                (0.15, 0.3, 0.45, 0.6, 0.75, 0.9, 1.0)] + [(0, 0, 0)] * 8


def frame(index):
    pixels = []
    offset = index * 2 * math.pi / FRAMES
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2
            r = math.hypot(dx, dy)
            if 9 <= r <= 14:
                a = (math.atan2(dy, dx) - offset) % (2 * math.pi)
                level = int((1 - a / (2 * math.pi)) * 8)
                pixels.append(max(0, min(7, level)))
            else:
                pixels.append(0)
    return pixels


def lzw(pixels, min_code=4):
    # Plain codes with a clear code often enough that the code width never grows.
    clear, end = 1 << min_code, (1 << min_code) + 1
    width = min_code + 1
    codes, out, bits, nbits = [], bytearray(), 0, 0
    for i, p in enumerate(pixels):
        if i % 10 == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(end)
    for c in codes:
        bits |= c << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray([min_code])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\x00")


def main(path):
    data = b"GIF89a" + struct.pack("<HHBBB", SIZE, SIZE, 0xF3, 0, 0)
    data += b"".join(bytes(c) for c in PALETTE)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for i in range(FRAMES):
        data += b"\x21\xF9\x04\x09" + struct.pack("<H", 8) + b"\x00\x00"
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        data += lzw(frame(i))
    data += b"\x3B"
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
