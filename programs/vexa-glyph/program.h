#pragma once
// What the program running a command is: vexa-glyph, or one of the helpers it hands picture
// commands on to. Each program is built from the same commands and one program_*.cpp of its
// own, which says which it is, what it starts, and which picture work it links.

#include "command.h"
#include "outputs/render_request.h"
#include "pictures.h"

#include <memory>

namespace vexa::tool {

/// The picture work a program links; null where it links none (that program hands the command
/// on before its run).
struct Pictures {
    Outcome (*png)(const std::string &dotPath, int sizeOption, const std::string &outDir, int scale,
        const std::optional<std::uint32_t> &key, const FormatChoice *as, const WriteRules &rules)
        = nullptr;
    Outcome (*import)(const std::string &imagePath, const std::string &dotPath,
        const std::optional<Dither> &toCodes, const WriteRules &rules)
        = nullptr;
    bool (*splitSheet)(const std::string &imagePath, const SheetGeometry &layout,
        std::vector<SheetGlyph> &glyphs, std::string &error)
        = nullptr;
    Outcome (*sheet)(const GlyphSet &set, const std::string &outPath, int scale, int columns,
        const std::optional<std::string> &text, bool labels,
        const std::optional<std::uint32_t> &key, const FontSpacing *proportional,
        const WriteRules &rules)
        = nullptr;
    Outcome (*gif)(const GlyphSet &set, const std::vector<unsigned> &delays,
        const std::string &outPath, int scale, const std::optional<std::uint32_t> &key,
        const WriteRules &rules)
        = nullptr;
    bool (*renderFont)(const RenderRequest &request, RenderedFont &font, std::string &error)
        = nullptr;
};

struct Program {
    Helper is = Helper::None; ///< which of the three this is: it runs what no later one must
    /// What it sets up before a command's run (the picture helpers' memory, Qt's application),
    /// held until the run ends.
    std::shared_ptr<void> (*start)(const Command &command, int &argc, char **argv) = nullptr;
    Pictures pictures;
};

const Program &ThisProgram();

} // namespace vexa::tool
