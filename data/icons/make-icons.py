#!/usr/bin/env python3
"""Draws the two editors' icons: a dot matrix showing the grid size, "32" in red dots for vexa32
and "16" in blue for vexa16, as SVG and as PNG at each size the hicolor theme asks for.
Run from anywhere: python3 make-icons.py"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (16, 24, 32, 48, 64, 128, 256)

# 3 x 5 digits, rows from the top.
DIGITS = {
    "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"],
    "3": ["111", "001", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"],
}
# In a box of 16 units: a rounded black square, 7 x 7 dots on a pitch of 2 from (2, 2).
LIT = {"vexa32": (255, 48, 48), "vexa16": (64, 160, 255)}
UNLIT = (64, 64, 64)
BACK = (16, 16, 16)


def dots(label):
    cells = {}
    for r in range(7):
        for c in range(7):
            cells[(r, c)] = False
    for k, digit in enumerate(label):
        for r, row in enumerate(DIGITS[digit]):
            for c, bit in enumerate(row):
                if bit == "1":
                    cells[(r + 1, c + 4 * k)] = True
    return cells


def svg(name, label):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 16 16">',
           '  <rect x="0.5" y="0.5" width="15" height="15" rx="2.5" fill="#%02x%02x%02x"/>' % BACK]
    for (r, c), lit in sorted(dots(label).items()):
        colour = LIT[name] if lit else UNLIT
        out.append('  <circle cx="%g" cy="%g" r="0.8" fill="#%02x%02x%02x"/>'
                   % (2 + 2 * c, 2 + 2 * r, *colour))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def inside_round_rect(x, y):
    lo, hi, radius = 0.5, 15.5, 2.5
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def png(name, label, size):
    cells = dots(label)
    samples = 4
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * 16 / size
                    y = (py + (sy + 0.5) / samples) * 16 / size
                    colour = None
                    if inside_round_rect(x, y):
                        colour = BACK
                        c, r = round((x - 2) / 2), round((y - 2) / 2)
                        if 0 <= c < 7 and 0 <= r < 7 and (x - 2 - 2 * c) ** 2 + (y - 2 - 2 * r) ** 2 <= 0.8 ** 2:
                            colour = LIT[name] if cells[(r, c)] else UNLIT
                    if colour:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 255
            n = samples * samples
            alpha = acc[3] // n
            if alpha:
                row += bytes([acc[0] * 255 // acc[3], acc[1] * 255 // acc[3], acc[2] * 255 // acc[3], alpha])
            else:
                row += bytes(4)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    for name, label in (("vexa32", "32"), ("vexa16", "16")):
        with open(os.path.join(HERE, name + ".svg"), "w") as f:
            f.write(svg(name, label))
        for size in SIZES:
            with open(os.path.join(HERE, "%s-%d.png" % (name, size)), "wb") as f:
                f.write(png(name, label, size))


if __name__ == "__main__":
    main()
