/*
 * Turns one chosen name into the pair of paths a save writes: DeriveSaveNames asks HasDotExtension
 * whether to append the extension, then swaps that ending for the export's.
 */
#include "files/save_names.h"

#include <cctype>
#include <cstring>

namespace vexa {

bool HasDotExtension(const std::string &name, const GlyphKind &build)
{
    const std::size_t len = std::strlen(build.DotExtension);
    if (name.size() < len)
        return false;
    const char *tail = name.c_str() + name.size() - len;
    // ".L32": the dot and the digits exactly, the letter in either case.
    for (std::size_t i = 0; i < len; ++i) {
        const char want = build.DotExtension[i];
        const char got = tail[i];
        // The cast keeps toupper defined for bytes above 0x7F.
        const bool same = i == 1 ? std::toupper((unsigned char)got) == want : got == want;
        if (!same)
            return false;
    }
    return true;
}

SaveNames DeriveSaveNames(const std::string &chosen, const GlyphKind &build)
{
    SaveNames names;
    names.dotPath = chosen.substr(0, chosen.find('\0'));
    if (!HasDotExtension(names.dotPath, build))
        names.dotPath += build.DotExtension;
    const std::size_t extLen = std::strlen(build.ExportExtension);
    names.exportPath = names.dotPath;
    // Keeps the dot and overwrites what follows, so both extensions must have equal length: "icon"
    // gives "icon.L32", then "icon.C32".
    names.exportPath.replace(
        names.exportPath.size() - extLen + 1, extLen - 1, build.ExportExtension + 1);
    return names;
}

} // namespace vexa
