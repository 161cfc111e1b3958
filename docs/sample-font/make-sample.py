#!/usr/bin/env python3
"""Writes a small sample set of 16 x 16 glyphs (A, E, V, X, 0, 1) for the README's sheet: 5 x 7
letters drawn with 2 x 2 dots, each in its own colour. Run from anywhere: python3 make-sample.py"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
LETTERS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
}
# 0x00BBGGRR, as the dot file stores them: blue, green, red bytes.
COLOURS = {"A": 0x0000FF, "E": 0x00FFFF, "V": 0x00FF00, "X": 0xFFFF00, "0": 0xFF00FF, "1": 0xFFFFFF}

for ch, rows in LETTERS.items():
    dots = [[0] * 16 for _ in range(16)]
    for r, row in enumerate(rows):
        for c, bit in enumerate(row):
            if bit == "1":
                for dy in (0, 1):
                    for dx in (0, 1):
                        dots[1 + 2 * r + dy][3 + 2 * c + dx] = COLOURS[ch]
    data = bytes(b for row in dots for v in row for b in ((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF))
    with open(os.path.join(HERE, ch + ".L16"), "wb") as f:
        f.write(data)
