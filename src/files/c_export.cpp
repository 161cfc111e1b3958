#include "files/c_export.h"

#include <cstring>

namespace vexa {

void WriteCArrayExport(std::string &out, const DotGrid &grid, const std::string &exportPath)
{
    const int n = grid.GridSize;
    out += "unsigned char ";
    out += ArrayName(exportPath);
    out += "[]={\r\n";
    // At most a 3-byte code and a 4-byte ending per dot: room for all of it at once, then plain
    // stores instead of an append per code.
    const std::size_t start = out.size();
    out.resize(start + 7 * std::size_t(n) * std::size_t(n));
    char *p = &out[start];
    // A glyph is runs of few colours: each dot's code is the last one's more often than not.
    TColor last = clBlack;
    const char *lastCode = ColorCode(last);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const TColor v = grid.Dots[c][r];
            if (v != last) {
                last = v;
                lastCode = ColorCode(v);
            }
            const char *code = lastCode;
            if (code[1] == '\0') {
                *p++ = code[0];
            } else {
                std::memcpy(p, code, 3);
                p += 3;
            }
            if (c < n - 1) {
                *p++ = ',';
            } else if (r < n - 1) {
                std::memcpy(p, ",\r\n", 3);
                p += 3;
            } else {
                std::memcpy(p, "};\r\n", 4);
                p += 4;
            }
        }
    }
    out.resize(std::size_t(p - out.data()));
}

} // namespace vexa
