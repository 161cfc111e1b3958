#pragma once
// The text under a sheet's tiles, drawn with FreeType from the fonts that fontconfig gives for
// sans-serif text.

#include <QImage>

#include <memory>
#include <string>

namespace vexa {

/// The sheet's label font: each character comes from the first of fontconfig's sans-serif
/// fonts that has it (a CJK or symbol font after the Latin one), or is the first font's box
/// for a missing glyph. The font files are read a glyph at a time as the labels need them,
/// never mapped whole, so that a sheet of ten thousand distinct characters holds no more of
/// them than a sheet of ten. With no font installed the labels are left out.
class LabelFont
{
public:
    explicit LabelFont(int pixelSize);
    ~LabelFont();
    LabelFont(const LabelFont &) = delete;
    LabelFont &operator=(const LabelFont &) = delete;

    /// Draws the text (UTF-8) in black on image (Format_RGB32), centred across the span of
    /// width pixels from left, its line's top at top; what falls outside image is clipped.
    void Draw(QImage &image, int left, int width, int top, const std::string &text);

private:
    struct Fonts;
    std::unique_ptr<Fonts> fonts;
};

} // namespace vexa
