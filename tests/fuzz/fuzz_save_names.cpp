// The Save command's names for an arbitrary chosen name, far beyond PATH_MAX: the dot file keeps a
// name that ends in its extension and gets it appended otherwise, and the export's name differs
// from the dot file's only in the extension's letter.
#include "files/names.h"

#include "fuzz_check.h"
#include <cctype>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const vexa::GlyphKind &build = data[0] & 1 ? vexa::kGlyph32 : vexa::kGlyph16;
    const std::string chosen(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::string name = chosen.substr(0, chosen.find('\0'));

    const vexa::SaveNames names = vexa::DeriveSaveNames(chosen, build);
    const std::size_t len = names.dotPath.size();
    check(len >= 4 && names.exportPath.size() == len);

    // Only the letter after the extension's dot differs.
    const std::size_t letter = len - 3;
    for (std::size_t i = 0; i < len; ++i)
        check(i == letter || names.dotPath[i] == names.exportPath[i]);
    check(std::toupper((unsigned char)names.dotPath[letter]) == 'L');
    check(names.exportPath[letter] == 'C');
    check(names.exportPath.compare(len - 4, 4, build.ExportExtension) == 0);
    check(vexa::HasDotExtension(names.dotPath, build));

    if (vexa::HasDotExtension(name, build))
        check(names.dotPath == name);
    else
        check(names.dotPath == name + build.DotExtension);
    return 0;
}
