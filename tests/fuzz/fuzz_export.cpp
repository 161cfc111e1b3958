// The C array export of an arbitrary glyph under an arbitrary path: a declaration line naming the
// array after the path's file name, then N lines of N valid codes, every line ending in CR LF.
#include "files/c_export.h"

#include "fuzz_check.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const vexa::TColor kPalette[16] = {vexa::clBlack, vexa::clGray, vexa::clSilver, vexa::clWhite,
    vexa::clFuchsia, vexa::clPurple, vexa::clMaroon, vexa::clRed, vexa::clYellow, vexa::clLime,
    vexa::clGreen, vexa::clTeal, vexa::clBlue, vexa::clNavy, vexa::clAqua, vexa::clOlive};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int n = data[0] & 1 ? 32 : 16;
    ++data;
    --size;

    // One byte a dot: a palette colour, or (high bit set) a value off the palette, top byte and
    // all.
    vexa::DotGrid grid(n);
    const std::size_t dots = std::min<std::size_t>(size, std::size_t(n * n));
    for (std::size_t i = 0; i < dots; ++i) {
        const std::uint8_t b = data[i];
        grid.Dots[i % n][i / n] = b & 0x80 ? vexa::TColor(b) * 0x01030507u : kPalette[b & 15];
    }
    const std::string path(reinterpret_cast<const char *>(data + dots), size - dots);

    std::string text;
    vexa::WriteCArrayExport(text, grid, path);

    const std::string name = vexa::ArrayName(path);
    check(name.find('/') == std::string::npos && name.find('.') == std::string::npos);
    check(path.find(name) != std::string::npos);
    const std::string header = "unsigned char " + name + "[]={\r\n";
    check(text.compare(0, header.size(), header) == 0);

    // After the header: N lines, N codes each, "," between and after them, "};" at the very end.
    std::size_t at = header.size();
    std::size_t codes = 0;
    for (int r = 0; r < n; ++r) {
        const std::size_t end = text.find("\r\n", at);
        check(end != std::string::npos);
        std::string line = text.substr(at, end - at);
        const bool last = r == n - 1;
        const std::string ending = last ? "};" : ",";
        check(line.size() > ending.size()
            && line.compare(line.size() - ending.size(), ending.size(), ending) == 0);
        line.resize(line.size() - ending.size());
        std::size_t start = 0;
        for (int c = 0; c < n; ++c) {
            const std::size_t comma = c < n - 1 ? line.find(',', start) : line.size();
            check(comma != std::string::npos);
            const std::string code = line.substr(start, comma - start);
            check(code == vexa::ColorCode(grid.Dots[c][r]));
            check(code.find('F') == std::string::npos);
            ++codes;
            start = comma + 1;
        }
        check(start == line.size() + 1);
        at = end + 2;
    }
    check(at == text.size());
    check(codes == std::size_t(n * n));
    return 0;
}
