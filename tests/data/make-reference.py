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


# The firmware formats, from their formulas. A dot's colour is 0x00BBGGRR; r, g, b its bytes.
def rgb(v):
    return v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF


def reading_order(rows):
    return [v for row in rows for v in row]


def fmt_rgb565(rows, swap=False, bgr=False):
    out = []
    for v in reading_order(rows):
        r, g, b = rgb(v)
        if bgr:
            r, b = b, r
        x = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)
        out.append(((x & 0xFF) << 8 | x >> 8) if swap else x)
    return 16, out, None


def fmt_rgb888(rows):
    return 8, [c for v in reading_order(rows) for c in rgb(v)], None


def fmt_rgb332(rows):
    return 8, [(r >> 5) << 5 | (g >> 5) << 2 | (b >> 6) for r, g, b in map(rgb, reading_order(rows))], None


def lit(v, background):
    r, g, b = rgb(v)
    return int((r << 16 | g << 8 | b) != background)


def fmt_mono(rows, background=0):
    out = []
    for row in rows:
        bits = [lit(v, background) for v in row]
        for i in range(0, len(bits), 8):
            out.append(int("".join(map(str, bits[i:i + 8])), 2))
    return 8, out, None


def fmt_mono_pages(rows, background=0):
    n = len(rows)
    out = []
    for page in range(n // 8):
        for c in range(n):
            out.append(sum(lit(rows[8 * page + k][c], background) << k for k in range(8)))
    return 8, out, None


def fmt_indexed(rows):
    palette = []
    for v in reading_order(rows):
        r, g, b = rgb(v)
        if (r << 16 | g << 8 | b) not in palette:
            palette.append(r << 16 | g << 8 | b)
    bits = next(b for b in (1, 2, 4, 8) if len(palette) <= 1 << b)
    out = []
    for row in rows:
        indices = [palette.index(rgb(v)[0] << 16 | rgb(v)[1] << 8 | rgb(v)[2]) for v in row]
        for i in range(0, len(indices), 8 // bits):
            byte = 0
            for k, x in enumerate(indices[i:i + 8 // bits]):
                byte |= x << (8 - bits * (k + 1))
            out.append(byte)
    return 8, out, (palette, bits)


FORMATS = {
    "rgb565": lambda rows: fmt_rgb565(rows),
    "rgb565-swapped": lambda rows: fmt_rgb565(rows, swap=True),
    "bgr565": lambda rows: fmt_rgb565(rows, bgr=True),
    "bgr565-swapped": lambda rows: fmt_rgb565(rows, swap=True, bgr=True),
    "rgb888": fmt_rgb888,
    "rgb332": fmt_rgb332,
    "mono": fmt_mono,
    "mono-pages": fmt_mono_pages,
    "indexed": fmt_indexed,
}


def initialisers(values, digits):
    per_line = 16 if digits <= 2 else 8 if digits <= 4 else 6
    lines = []
    for i in range(0, len(values), per_line):
        chunk = values[i:i + per_line]
        lines.append("    " + ", ".join("0x%0*X" % (digits, v) for v in chunk))
    return ",\n".join(lines) + "\n"


def header(source, name, n, format_name, bits, values, indexed):
    swapped = format_name.endswith("-swapped")
    shown = format_name.replace("-swapped", "")
    guard = "VEXA_GLYPH_%s_H" % name
    text = "/* %s: %dx%d glyph in %s%s, made by vexa-glyph */\n" % (
        source, n, n, shown, ", bytes swapped" if swapped else "")
    text += "#ifndef %s\n#define %s\n\n#include <stdint.h>\n\n" % (guard, guard)
    text += "#define %s_WIDTH %d\n#define %s_HEIGHT %d\n" % (name, n, name, n)
    if indexed:
        palette, index_bits = indexed
        text += "#define %s_BITS %d\n#define %s_COLOURS %d\n" % (name, index_bits, name, len(palette))
        text += "\nstatic const uint32_t %s_palette[%d] = {\n" % (name, len(palette))
        text += initialisers(palette, 6) + "};\n"
    text += "\nstatic const %s %s[%d] = {\n" % ("uint16_t" if bits == 16 else "uint8_t", name, len(values))
    text += initialisers(values, bits // 4) + "};\n\n#endif /* %s */\n" % guard
    return text.encode()


def raw(bits, values):
    if bits == 8:
        return bytes(values)
    return b"".join(bytes([v & 0xFF, v >> 8]) for v in values)


def format_references(glyphs):
    folder = os.path.join(HERE, "formats")
    os.makedirs(folder, exist_ok=True)
    for base, n, rows in glyphs:
        source = "%s.L%d" % (base, n)
        write(os.path.join("formats", source), dot_file(rows))
        for format_name, encode in FORMATS.items():
            bits, values, indexed = encode(rows)
            stem = os.path.join("formats", "%s.%s" % (source, format_name))
            write(stem + ".h", header(source, base, n, format_name, bits, values, indexed))
            write(stem + ".bin", raw(bits, values))
            if indexed:
                write(stem + ".pal", b"".join(bytes([p >> 16, (p >> 8) & 0xFF, p & 0xFF]) for p in indexed[0]))


def format_glyphs():
    a1 = blank(16)
    a1[0][0] = 0x0000FF
    a1[15][15] = 0xFF0000
    # Four colours: two bits an index.
    quad = [[[0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00][(r + c) % 4] for c in range(16)] for r in range(16)]
    # Ten tones of grey, and a stray top byte: four bits an index.
    tones = [[(0x11 * ((r * 16 + c) % 10)) * 0x010101 for c in range(16)] for r in range(16)]
    tones[3][3] |= 0x7F000000
    # Every dot its own colour: 256 colours, eight bits an index.
    many16 = [[(r * 16) | (c * 16) << 8 | ((r * 7 + c * 3) & 0xFF) << 16 for c in range(16)] for r in range(16)]
    # The sixteen named colours and three others along row 0.
    palette = blank(32)
    names = list(CODES)
    palette[0][: 19] = names + [0x0000FE, 0x12345678, 0x0A0D1A]
    palette[31][32 - 16:] = names[::-1]
    # 200 colours in bands.
    many32 = [[((r * 32 + c) % 200) * 0x050301 & 0xFFFFFF for c in range(32)] for r in range(32)]
    # Two colours: one bit an index.
    red16 = blank(16)
    red16[0][0] = 0x0000FF
    return [("red", 16, red16), ("A1", 16, a1), ("quad", 16, quad), ("tones", 16, tones), ("many", 16, many16),
            ("palette", 32, palette), ("many", 32, many32)]


if __name__ == "__main__":
    main()
    format_references(format_glyphs())
