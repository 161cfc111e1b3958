#pragma once
// A set's font metrics: what a font says beyond its glyphs' dots (its ascent, descent and line
// height, where its baseline and the pen's origin lie in the cell, each glyph's advance), kept in
// a small text file beside the dot files, FOLDER/font.metrics, so that editing a glyph in the
// editor leaves them alone:
//
//     vexa font metrics
//     # DejaVu Sans at 16 pixels, drawn by vexa-glyph render
//     ascent 15
//     descent 4
//     line-height 19
//     baseline 15
//     origin 1
//     underline -2 1
//     advance A 11
//     advance U+0020 5
//     pen W 0
//     kern A V -1
//
// A glyph named nowhere in it advances by the rule a set without the file keeps: its lit width
// and the spacing (the space width for a glyph with none lit).

#include <cstdint>
#include <map>
#include <string>

namespace vexa {

/// The name of the file in a set's folder.
inline constexpr const char kFontMetricsFile[] = "font.metrics";

struct FontMetrics {
    int ascent = 0; ///< rows from the baseline up to the top of the line
    int descent = 0; ///< rows from the baseline down to its bottom
    int lineHeight = 0; ///< from one baseline to the next
    int baseline = 0; ///< the row under the baseline's dots, from 0 at the cell's top
    int origin = 0; ///< the pen's column in the cell, from 0 at its left
    /// The underline's top from the baseline (negative below it) and its thickness, where the
    /// font gives them; thickness 0: none given.
    int underlinePosition = 0, underlineThickness = 0;
    /// Each glyph's advance in dots, by its dot file's name without the extension ("A",
    /// "U+0020"), where the font gives one.
    std::map<std::string, int> advances;
    /// The pen's column of a glyph drawn elsewhere in its cell than origin says (moved in to
    /// fit), by its name.
    std::map<std::string, int> pens;
    /// How much closer (negative) or farther the pen moves between a pair of glyphs, by their
    /// names: the font's pair kerning, in whole dots.
    std::map<std::pair<std::string, std::string>, int> kerning;
    std::string comment; ///< where they came from, for the file's second line
};

/// The file's text, in the form above, glyphs in the order of their names.
std::string FontMetricsText(const FontMetrics &metrics);

/// The metrics of the file's text for a cell of n; false with error set (naming the line) for a
/// line that is none of the above, a number out of its range, a baseline or origin outside the
/// cell, or a name given twice.
bool ReadFontMetrics(const std::string &text, int n, FontMetrics &metrics, std::string &error);

} // namespace vexa
