// Arbitrary text read as a set's font.metrics and as the strings a firmware's sources use: the
// metrics read or are refused naming a line; what reads writes back as text that reads again to
// the same metrics, every number within its range; the characters of the text read as C, as a
// gettext catalogue and as plain text are each once, characters to draw, on a line of the text.
// Memory stays in proportion to the text.
#include "formats/font_metrics.h"
#include "formats/glyph_set.h"

#include "fuzz_check.h"
#include "heap_peak.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    heap::watch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    const std::size_t before = heap::mark();
    for (int n : {16, 32}) {
        vexa::FontMetrics metrics;
        std::string error;
        if (!vexa::ReadFontMetrics(text, n, metrics, error)) {
            check(!error.empty());
            continue;
        }
        check(metrics.baseline >= 0 && metrics.baseline <= n);
        check(metrics.origin >= 0 && metrics.origin < n);
        vexa::FontMetrics again;
        check(vexa::ReadFontMetrics(vexa::FontMetricsText(metrics), n, again, error));
        check(again.ascent == metrics.ascent && again.descent == metrics.descent
            && again.lineHeight == metrics.lineHeight && again.advances == metrics.advances
            && again.kerning == metrics.kerning && again.pens == metrics.pens);
    }
    for (const char *name : {"ui.c", "de.po", "notes.txt"}) {
        std::vector<vexa::CharacterUse> uses;
        std::string error;
        if (!vexa::CharactersOfFile(name, text, uses, error)) {
            check(error.rfind(name, 0) == 0);
            continue;
        }
        std::set<std::uint32_t> seen;
        for (const vexa::CharacterUse &use : uses) {
            check(seen.insert(use.code).second);
            check(use.code >= 0x20 && use.code <= 0x10FFFF && use.code != 0x7F);
            check(use.line >= 1 && use.line <= lines);
        }
    }
    check(heap::rise(before) <= 64 * size + (128u << 10));
    return 0;
}
