#!/usr/bin/env python3
"""Writes the reference glyph files in this folder.

An implementation of the two formats independent of the editor's own code, kept so that the
references can be read and remade; the tests compare the editor's output with the files, byte
for byte. Run it from anywhere: python3 make-reference.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# colour value (0x00BBGGRR) -> code in the export
CODES = {
    0x000000: "0", 0x808080: "1", 0xC0C0C0: "2", 0xFFFFFF: "3",
    0xFF00FF: "4", 0x800080: "5", 0x000080: "6", 0x0000FF: "7",
    0x00FFFF: "8", 0x00FF00: "9", 0x008000: "'A'", 0x808000: "'B'",
    0xFF0000: "'C'", 0x800000: "'D'", 0xFFFF00: "'E'", 0x008080: "'G'",
}


def dot_file(rows):
    out = bytearray()
    for row in rows:
        for v in row:
            out += bytes([(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF])
    return bytes(out)


def export(rows, name):
    lines = ["unsigned char %s[]={" % name]
    for i, row in enumerate(rows):
        codes = ",".join(CODES.get(v, "0") for v in row)
        lines.append(codes + ("};" if i == len(rows) - 1 else ","))
    return "".join(line + "\r\n" for line in lines).encode()


def blank(n):
    return [[0] * n for _ in range(n)]


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    # The worked example: 16 x 16, red first dot, blue last dot, named A1.
    a1 = blank(16)
    a1[0][0] = 0x0000FF
    a1[15][15] = 0xFF0000
    write("A1.L16", dot_file(a1))
    write("A1.C16", export(a1, "A1"))

    for n in (32, 16):
        # A red first dot: what the desktop test draws and saves.
        red = blank(n)
        red[0][0] = 0x0000FF
        write("red.L%d" % n, dot_file(red))
        write("red.C%d" % n, export(red, "red"))
        write("abc.L%d" % n, dot_file(blank(n)))
        write("abc.C%d" % n, export(blank(n), "abc"))

    # Row 0: the sixteen named colours in code order, then an off-palette colour, a value with a
    # non-zero top byte, and a colour whose bytes are a line feed, a carriage return and a ^Z.
    # Row 31 runs the palette backwards from its right end.
    palette = list(CODES)
    extra = [0x0000FE, 0x12345678, 0x0A0D1A]
    rows = blank(32)
    rows[0][: len(palette) + len(extra)] = palette + extra
    rows[31][32 - len(palette):] = palette[::-1]
    write("palette.C32", export(rows, "palette"))
    write("palette.L32", dot_file(rows))


if __name__ == "__main__":
    main()
