#!/usr/bin/env python3
"""Writes the reference glyph files in this folder.

An implementation of the editor's two files and of the firmware formats, independent of the
program's own code, kept so that the references can be read and remade; the tests compare the
program's output with the files, byte for byte. Run it from anywhere: python3 make-reference.py
"""
import math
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


def ordered(rows, columns=False, serpentine=False, right=False, bottom=False):
    """The dots in the order an LED panel is wired: along rows (or columns) from a corner, every
    other line backwards when serpentine."""
    n = len(rows)
    out = []
    for line in range(n):
        for along in range(n):
            k = n - 1 - along if serpentine and line % 2 else along
            c, r = (line, k) if columns else (k, line)
            if right:
                c = n - 1 - c
            if bottom:
                r = n - 1 - r
            out.append(rows[r][c])
    return out


def gamma(v, g):
    import math
    r, g_, b = rgb(v)
    r, g_, b = (int(math.floor(255 * (x / 255) ** g + 0.5)) for x in (r, g_, b))
    return r | g_ << 8 | b << 16


def row_bits(rows, zero, msb_first):
    out = []
    for row in rows:
        bits = [int((rgb(v)[0] << 16 | rgb(v)[1] << 8 | rgb(v)[2]) != zero) for v in row]
        for i in range(0, len(bits), 8):
            chunk = bits[i:i + 8]
            out.append(sum(b << (7 - k if msb_first else k) for k, b in enumerate(chunk)))
    return 8, out, None


def three_bytes(values, order):
    return 8, [c for v in values for c in order(*rgb(v))], None


# The layouts added for displays and LED panels: the format each names, the options that make
# it, and its formula.
LAYOUTS = {
    "mono-lsb": ("mono-lsb", [], lambda rows: row_bits(rows, 0, False)),
    "mask-key-red": ("mask", ["--key", "#FF0000"], lambda rows: row_bits(rows, 0xFF0000, True)),
    "grb888": ("grb888", [], lambda rows: three_bytes(reading_order(rows), lambda r, g, b: (g, r, b))),
    "rgb888-columns-serpentine-bottom-right": (
        "rgb888", ["--order", "columns", "--serpentine", "--start", "bottom-right"],
        lambda rows: three_bytes(ordered(rows, True, True, True, True), lambda r, g, b: (r, g, b))),
    "rgb565-serpentine-top-right": (
        "rgb565", ["--serpentine", "--start", "top-right"],
        lambda rows: fmt_rgb565([ordered(rows, False, True, True, False)])),
    "grb888-gamma-2.2": (
        "grb888", ["--gamma", "2.2"],
        lambda rows: three_bytes([gamma(v, 2.2) for v in reading_order(rows)], lambda r, g, b: (g, r, b))),
}


# The level formats: a dot's grey (its luma) or its alpha (the coverage of a colour over a
# background: the alpha whose blend is nearest the dot), each taken to the nearest level; and a
# colour with the alpha that, over the background, gives the dot back.
def luma(v):
    r, g, b = rgb(v)
    return (299 * r + 587 * g + 114 * b + 500) // 1000


def blend(a, fg, bg):
    return tuple((b * (255 - a) + f * a + 127) // 255 for f, b in zip(fg, bg))


def coverage(v, fg=(255, 255, 255), bg=(0, 0, 0)):
    dot = rgb(v)
    distances = [sum((d - c) ** 2 for d, c in zip(dot, blend(a, fg, bg))) for a in range(256)]
    return distances.index(min(distances))


def nearest_level(v, bits):
    return (v * ((1 << bits) - 1) + 127) // 255


def floyd_steinberg(plane, n, bits):
    """Each dot's value and the error it was given, to the nearest level; the rest carried on."""
    top = (1 << bits) - 1
    error = [0.0] * (n * n)
    out = []
    for r in range(n):
        for c in range(n):
            v = plane[r * n + c] + error[r * n + c]
            q = min(max(int(math.floor(v * top / 255 + 0.5)), 0), top)
            out.append(q)
            e = v - 255.0 * q / top
            for dr, dc, w in ((0, 1, 7), (1, -1, 3), (1, 0, 5), (1, 1, 1)):
                rr, cc = r + dr, c + dc
                if rr < n and 0 <= cc < n:
                    error[rr * n + cc] += e * w / 16
    return out


BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def ordered_levels(plane, n, bits):
    """floor(v (L - 1) / 255 + (M + 1/2) / 16), at most L - 1, M the 4 x 4 Bayer matrix."""
    top = (1 << bits) - 1
    return [min(top, (32 * plane[k] * top + 255 * (2 * BAYER[k // n % 4][k % n % 4] + 1)) // (32 * 255))
            for k in range(n * n)]


def pack(levels, bits):
    if bits == 8:
        return list(levels)
    out = []
    for i in range(0, len(levels), 8 // bits):
        byte = 0
        for k, q in enumerate(levels[i:i + 8 // bits]):
            byte |= q << (8 - bits * (k + 1))
        out.append(byte)
    return out


def fmt_levels(rows, bits, value, dither=None):
    plane = [value(v) for v in reading_order(rows)]
    n = len(rows)
    levels = floyd_steinberg(plane, n, bits) if dither == "floyd-steinberg" \
        else ordered_levels(plane, n, bits) if dither == "ordered" \
        else [nearest_level(v, bits) for v in plane]
    return 8, pack(levels, bits), None


def unblend(v, bg=(0, 0, 0)):
    dot = rgb(v)
    alpha = 0
    for d, b in zip(dot, bg):
        if d != b:
            room = 255 - b if d > b else b
            alpha = max(alpha, (255 * abs(d - b) + room - 1) // room)
    if alpha == 0:
        return (0, 0, 0), 0
    color = []
    for d, b in zip(dot, bg):
        step = (2 * 255 * abs(d - b) + alpha) // (2 * alpha)
        color.append(min(max(b + step if d >= b else b - step, 0), 255))
    return tuple(color), alpha


def keyed(v, key=0):
    """A dot opaque in its own colour, the key colour (black by default) left out."""
    return ((0, 0, 0), 0) if v == key else (rgb(v), 255)


def fmt_rgb565a8(rows, split=keyed):
    colours, alphas = [], []
    for v in reading_order(rows):
        (r, g, b), a = split(v)
        x = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)
        colours += [x & 0xFF, x >> 8]
        alphas.append(a)
    return 8, colours + alphas, None


def fmt_argb8888(rows, split=keyed):
    out = []
    for v in reading_order(rows):
        (r, g, b), a = split(v)
        out += [b, g, r, a]
    return 8, out, None


def fs_rgb565(rows):
    n = len(rows)
    planes = [floyd_steinberg([rgb(v)[i] for v in reading_order(rows)], n, bits) for i, bits in enumerate((5, 6, 5))]
    return 16, [r << 11 | g << 5 | b for r, g, b in zip(*planes)], None


def rounded_rgb332(rows):
    return 8, [nearest_level(r, 3) << 5 | nearest_level(g, 3) << 2 | nearest_level(b, 2)
               for r, g, b in map(rgb, reading_order(rows))], None


ORANGE, NAVY = (0xFF, 0x80, 0x00), (0x00, 0x00, 0x80)

# name: (format, options, formula)
LEVEL_FORMATS = {
    "gray8": ("gray8", [], lambda rows: fmt_levels(rows, 8, luma)),
    "gray4": ("gray4", [], lambda rows: fmt_levels(rows, 4, luma)),
    "gray2": ("gray2", [], lambda rows: fmt_levels(rows, 2, luma)),
    "alpha1": ("alpha1", [], lambda rows: fmt_levels(rows, 1, coverage)),
    "alpha2": ("alpha2", [], lambda rows: fmt_levels(rows, 2, coverage)),
    "alpha4": ("alpha4", [], lambda rows: fmt_levels(rows, 4, coverage)),
    "alpha8": ("alpha8", [], lambda rows: fmt_levels(rows, 8, coverage)),
    "rgb565a8": ("rgb565a8", [], fmt_rgb565a8),
    "argb8888": ("argb8888", [], fmt_argb8888),
    "rgb565a8-unblended": ("rgb565a8", ["--unblend"], lambda rows: fmt_rgb565a8(rows, unblend)),
    "argb8888-unblended": ("argb8888", ["--unblend"], lambda rows: fmt_argb8888(rows, unblend)),
    "alpha4-orange-on-navy": ("alpha4", ["--color", "#FF8000", "--background", "#000080"],
                              lambda rows: fmt_levels(rows, 4, lambda v: coverage(v, ORANGE, NAVY))),
    "gray4-floyd-steinberg": ("gray4", ["--dither", "floyd-steinberg"],
                              lambda rows: fmt_levels(rows, 4, luma, "floyd-steinberg")),
    "gray2-ordered": ("gray2", ["--dither", "ordered"], lambda rows: fmt_levels(rows, 2, luma, "ordered")),
    "rgb565-floyd-steinberg": ("rgb565", ["--dither", "floyd-steinberg"], fs_rgb565),
    "rgb332-round": ("rgb332", ["--round"], rounded_rgb332),
}

LEVEL_GLYPHS = ["A1.L16", "tones.L16", "many.L16", "palette.L32"]


def level_references(glyphs):
    for base, n, rows in glyphs:
        source = "%s.L%d" % (base, n)
        if source not in LEVEL_GLYPHS:
            continue
        for layout, (format_name, _, encode) in LEVEL_FORMATS.items():
            bits, values, _ = encode(rows)
            stem = os.path.join("formats", "%s.%s" % (source, layout))
            write(stem + ".h", header(source, base, n, layout, bits, values, None, format_name,
                                      LAYOUT_WORDS.get(layout, "")))
            write(stem + ".bin", raw(bits, values))


# What a header's first line says of a layout's order, gamma, levels and colours.
LAYOUT_WORDS = {
    "rgb888-columns-serpentine-bottom-right": ", columns serpentine from the bottom right",
    "rgb565-serpentine-top-right": ", rows serpentine from the top right",
    "grb888-gamma-2.2": ", gamma 2.2",
    "gray4-floyd-steinberg": ", dither floyd-steinberg",
    "rgb565-floyd-steinberg": ", dither floyd-steinberg",
    "gray2-ordered": ", dither ordered",
    "rgb332-round": ", rounded",
    "mask-key-red": ", key #FF0000",
    "alpha4-orange-on-navy": ", color #FF8000, background #000080",
    "rgb565a8-unblended": ", unblended",
    "argb8888-unblended": ", unblended",
}


def initialisers(values, digits):
    per_line = 16 if digits <= 2 else 8 if digits <= 4 else 6
    lines = []
    for i in range(0, len(values), per_line):
        chunk = values[i:i + per_line]
        lines.append("    " + ", ".join("0x%0*X" % (digits, v) for v in chunk))
    return ",\n".join(lines) + "\n"


def header(source, name, n, format_name, bits, values, indexed, shown=None, layout=""):
    swapped = format_name.endswith("-swapped")
    shown = shown or format_name.replace("-swapped", "")
    guard = "VEXA_GLYPH_%s_H" % name
    text = "/* %s: %dx%d glyph in %s%s%s, made by vexa-glyph */\n" % (
        source, n, n, shown, ", bytes swapped" if swapped else "", layout)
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
        for layout, (format_name, _, encode) in LAYOUTS.items():
            bits, values, _ = encode(rows)
            stem = os.path.join("formats", "%s.%s" % (source, layout))
            write(stem + ".h", header(source, base, n, layout, bits, values, None, format_name,
                                      LAYOUT_WORDS.get(layout, "")))
            write(stem + ".bin", raw(bits, values))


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


# A glyph set: file names that name characters, a font header of each format, and sheets.
def font_header(name, n, format_name, glyphs):
    """glyphs: (code, rows) in ascending code order."""
    swapped = format_name.endswith("-swapped")
    shown = format_name.replace("-swapped", "")
    palette = None
    if format_name == "indexed":
        palette = []
        for _, rows in glyphs:
            for v in reading_order(rows):
                r, g, b = rgb(v)
                if (r << 16 | g << 8 | b) not in palette:
                    palette.append(r << 16 | g << 8 | b)
        bits = next(b for b in (1, 2, 4, 8) if len(palette) <= 1 << b)
    datas = []
    for _, rows in glyphs:
        if format_name == "codes":
            datas.append((8, [ord(c[1]) if c.startswith("'") else int(c) for c in
                              (CODES.get(v, "0") for v in reading_order(rows))]))
        elif palette is not None:
            values = []
            for row in rows:
                idx = [palette.index(rgb(v)[0] << 16 | rgb(v)[1] << 8 | rgb(v)[2]) for v in row]
                for i in range(0, len(idx), 8 // bits):
                    byte = 0
                    for k, x in enumerate(idx[i:i + 8 // bits]):
                        byte |= x << (8 - bits * (k + 1))
                    values.append(byte)
            datas.append((8, values))
        else:
            element_bits, values, _ = FORMATS[format_name](rows)
            datas.append((element_bits, values))
    element_bits = datas[0][0]
    element = "unsigned char" if format_name == "codes" else "uint16_t" if element_bits == 16 else "uint8_t"
    guard = "VEXA_FONT_%s_H" % name
    count = len(glyphs)
    codes = [code for code, _ in glyphs]
    # The index: one run of characters is looked up directly; otherwise runs of four or more are
    # ranges (first, last, the index of the first), whose glyphs come first in the data, and the
    # other characters single codes, whose glyphs follow. Codes take 16 bits when all fit.
    direct = codes[-1] - codes[0] + 1 == count
    ranges, singles, order = [], [], []
    start = 0
    while start < count:
        end = start + 1
        while end < count and codes[end] == codes[end - 1] + 1:
            end += 1
        if direct or end - start >= 4:
            if not direct:
                ranges.append((codes[start], codes[end - 1], len(order)))
            order.extend(range(start, end))
        else:
            singles.extend(range(start, end))
        start = end
    ranged = len(order)
    order.extend(singles)
    narrow = codes[-1] <= 0xFFFF
    code_type = "uint16_t" if narrow else "uint32_t"
    digits = 4 if narrow else 6
    text = "/* %d glyphs of %dx%d in %s%s, made by vexa-glyph */\n" % (
        count, n, n, shown, ", bytes swapped" if swapped else "")
    text += "#ifndef %s\n#define %s\n\n#include <stdint.h>\n\n" % (guard, guard)
    text += "#define %s_WIDTH %d\n#define %s_HEIGHT %d\n#define %s_COUNT %d\n" % (name, n, name, n, name, count)
    if palette is not None:
        text += "#define %s_BITS %d\n#define %s_COLOURS %d\n" % (name, bits, name, len(palette))
        text += "\nstatic const uint32_t %s_palette[%d] = {\n" % (name, len(palette))
        text += initialisers(palette, 6) + "};\n"
    if direct:
        text += "#define %s_FIRST 0x%0*X\n" % (name, digits, codes[0])
    if ranges:
        text += "#define %s_RANGES %d\n#define %s_RANGED %d\n" % (name, len(ranges), name, ranged)
        text += "\nstatic const %s %s_ranges[%d][3] = {\n" % (code_type, name, len(ranges))
        text += ",\n".join("    {%s}" % ", ".join("0x%0*X" % (digits, v) for v in r) for r in ranges) + "\n};\n"
    if not direct and singles:
        text += "#define %s_SINGLES %d\n" % (name, len(singles))
        text += "\nstatic const %s %s_codes[%d] = {\n" % (code_type, name, len(singles))
        text += initialisers([codes[i] for i in singles], digits) + "};\n"
    # The glyphs as one string: every byte \xNN, 32 a line, 16-bit values low byte first.
    per_glyph = len(datas[0][1])
    if element_bits == 16:
        text += ("\n#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__\n"
                 "#error \"%s_data holds its values little-endian, as the controllers Vexa writes for do\"\n"
                 "#endif\n" % name)
    text += "\n/* %s_data[%s_index(code)] is the glyph of a character; the bytes stand in one string, which compiles fast. */\n" % (name, name)
    text += ("#if defined(__GNUC__)\n#pragma GCC diagnostic push\n"
             "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n#endif\n")
    text += "static const union %s_store {\n" % name
    text += "    unsigned char bytes[%d];\n" % (count * per_glyph * element_bits // 8 + 1)
    text += "    %s data[%d][%d];\n" % (element, count, per_glyph)
    text += "} %s_store = {\n" % name
    for i in order:
        code, (_, values) = glyphs[i][0], datas[i]
        data = raw(element_bits, values)
        text += "    /* %s */\n" % (chr(code) if 0x20 < code < 0x7F else "U+%04X" % code)
        for k in range(0, len(data), 32):
            text += '    "' + "".join("\\x%02X" % b for b in data[k:k + 32]) + '"\n'
    text += "};\n#if defined(__GNUC__)\n#pragma GCC diagnostic pop\n#endif\n"
    text += "#define %s_data (%s_store.data)\n\n" % (name, name)
    text += "/* Where a character's glyph sits in %s_data (and the arrays beside it), or -1 when the set has none. */\n" % name
    text += "static inline int32_t %s_index(uint32_t code)\n{\n" % name
    if direct:
        text += "    const uint32_t i = code - %s_FIRST;\n    return i < %s_COUNT ? (int32_t)i : -1;\n" % (name, name)
    else:
        counter = "uint16_t" if count <= 0xFFFF else "uint32_t"
        middle = "        const %s middle = (%s)(low + (high - low) / 2);\n" % (counter, counter)
        text += "    const %s c = (%s)code;\n" % (code_type, code_type)
        text += "    %s low = 0, high = %s_%s;\n" % (counter, name, "RANGES" if ranges else "SINGLES")
        if narrow:
            text += "    if (code > 0xFFFF)\n        return -1;\n"
        if ranges:
            text += "    while (low < high) {\n" + middle
            text += "        if (%s_ranges[middle][0] <= c)\n            low = middle + 1;\n" % name
            text += "        else\n            high = middle;\n    }\n"
            text += "    if (low > 0 && c <= %s_ranges[low - 1][1])\n" % name
            text += "        return (int32_t)(%s_ranges[low - 1][2] + (c - %s_ranges[low - 1][0]));\n" % (name, name)
            if singles:
                text += "    low = 0;\n    high = %s_SINGLES;\n" % name
        if singles:
            text += "    while (low < high) {\n" + middle
            text += "        const %s here = %s_codes[middle];\n" % (code_type, name)
            text += "        if (here < c)\n            low = middle + 1;\n"
            text += "        else if (here > c)\n            high = middle;\n"
            text += "        else\n            return (int32_t)%s;\n    }\n" % (
                "(%s_RANGED + middle)" % name if ranges else "middle")
        text += "    return -1;\n"
    text += "}\n\n"
    text += "/* The glyph of a character, or a null pointer when the set has none. */\n"
    text += "static inline const %s *%s_glyph(uint32_t code)\n{\n" % (element, name)
    text += "    const int32_t i = %s_index(code);\n" % name
    text += "    return i < 0 ? 0 : %s_data[i];\n" % name
    text += "}\n\n#endif /* %s */\n" % guard
    return text.encode("utf-8")


def png(width, height, pixels):
    """pixels: rows of (r, g, b); a plain RGB PNG."""
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


SHEET_GAP, SHEET_LABEL = 8, 18


def sheet(glyphs, n, scale, columns):
    """Every glyph on white, columns to a row; the label bands stay white (tests skip them)."""
    tile = n * scale
    across, down = min(columns, len(glyphs)), (len(glyphs) + columns - 1) // columns
    width = SHEET_GAP + across * (tile + SHEET_GAP)
    height = SHEET_GAP + down * (tile + SHEET_LABEL + SHEET_GAP)
    pixels = [[(255, 255, 255)] * width for _ in range(height)]
    for i, (_, rows) in enumerate(glyphs):
        x0 = SHEET_GAP + (i % columns) * (tile + SHEET_GAP)
        y0 = SHEET_GAP + (i // columns) * (tile + SHEET_LABEL + SHEET_GAP)
        for r in range(n):
            for c in range(n):
                for y in range(y0 + r * scale, y0 + (r + 1) * scale):
                    for x in range(x0 + c * scale, x0 + (c + 1) * scale):
                        pixels[y][x] = rgb(rows[r][c])
    return png(width, height, pixels)


def text_sheet(glyphs, n, scale, text):
    """The text in the glyphs side by side; a missing one black with a grey outline."""
    tile = n * scale
    found = dict(glyphs)
    pixels = [[(0, 0, 0)] * (tile * len(text)) for _ in range(tile)]
    for i, ch in enumerate(text):
        x0 = i * tile
        if ord(ch) in found:
            rows = found[ord(ch)]
            for y in range(tile):
                for x in range(tile):
                    pixels[y][x0 + x] = rgb(rows[y // scale][x // scale])
        else:
            for k in range(tile):
                for x, y in ((x0 + k, 0), (x0 + k, tile - 1), (x0, k), (x0 + tile - 1, k)):
                    pixels[y][x] = (128, 128, 128)
    return png(tile * len(text), tile, pixels)


def set_references():
    glyphs = {name: rows for name, _, rows in format_glyphs() if _ == 16}
    files = [("A", 0x41, glyphs["A1"]), ("U+002F", 0x2F, glyphs["red"]),
             ("0x42", 0x42, glyphs["quad"]), ("\u00e9", 0xE9, glyphs["tones"])]
    os.makedirs(os.path.join(HERE, "set"), exist_ok=True)
    for stem, _, rows in files:
        write(os.path.join("set", stem + ".L16"), dot_file(rows))
    ordered = sorted((code, rows) for _, code, rows in files)
    for format_name in ["codes"] + list(FORMATS):
        write(os.path.join("set", "font.%s.h" % format_name), font_header("font", 16, format_name, ordered))
    write(os.path.join("set", "sheet.png"), sheet(ordered, 16, 4, 3))
    write(os.path.join("set", "text.png"), text_sheet(ordered, 16, 2, "A/xB\u00e9"))


def nearest_codes(pixels, n, dither=None):
    """Each pixel the nearest of the sixteen coded colours (least squared distance, the first in
    code order on a tie), Floyd-Steinberg carrying each channel's error as for a plane."""
    coded = [(v & 0xFF, (v >> 8) & 0xFF, v >> 16) for v, _ in sorted(CODES.items(), key=lambda kv: code_order(kv[1]))]
    error = [[0.0] * 3 for _ in range(n * n)]
    out = []
    for r in range(n):
        for c in range(n):
            k = r * n + c
            v = [pixels[r][c][ch] + error[k][ch] for ch in range(3)]
            distances = [sum((v[ch] - p[ch]) ** 2 for ch in range(3)) for p in coded]
            chosen = coded[distances.index(min(distances))]
            out.append(chosen)
            if dither == "floyd-steinberg":
                for ch in range(3):
                    e = v[ch] - chosen[ch]
                    for dr, dc, w in ((0, 1, 7), (1, -1, 3), (1, 0, 5), (1, 1, 1)):
                        rr, cc = r + dr, c + dc
                        if rr < n and 0 <= cc < n:
                            error[rr * n + cc][ch] += e * w / 16
    return [[out[r * n + c] for c in range(n)] for r in range(n)]


def code_order(code):
    return int(code) if code.isdigit() else 10 + "ABCDEG".index(code[1])


def quantize_references():
    """A picture of soft colours, and its import onto the sixteen codes, plain and dithered."""
    n = 16
    pixels = [[(16 * c + 8, 255 - 12 * r, (40 * r + 24 * c) % 256) for c in range(n)] for r in range(n)]
    write(os.path.join("formats", "soft.png"), png(n, n, pixels))
    for name, dither in (("soft-codes", None), ("soft-codes-floyd-steinberg", "floyd-steinberg")):
        rows = [[r | g << 8 | b << 16 for r, g, b in row] for row in nearest_codes(pixels, n, dither)]
        write(os.path.join("formats", name + ".L16"), dot_file(rows))


if __name__ == "__main__":
    main()
    format_references(format_glyphs())
    level_references(format_glyphs())
    quantize_references()
    set_references()
