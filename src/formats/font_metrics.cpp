/*
 * Writes a set's font metrics as lines of text and reads them back. ReadFontMetrics takes one line
 * at a time: the first must be the fixed heading, then the first word of each line chooses what it
 * sets, and wholeNumber checks the numbers against limits that follow from the cell size n. After
 * the last line it checks that the five required values were given. FontMetricsText writes the
 * lines in the form the reader takes, so the two must change together.
 */
#include "formats/font_metrics.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace vexa {

namespace {

const char kFirstLine[] = "vexa font metrics";

/// The words of a line, split at blanks.
std::vector<std::string> wordsOf(const std::string &line)
{
    // Several blanks in a row make no empty words, so the number of words can be compared with
    // what a line takes. A name with a blank in it would count as two words.
    std::vector<std::string> words;
    std::string word;
    for (char ch : line) {
        if (ch == ' ' || ch == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

/// A whole number from low to high, written in decimal with an optional minus sign.
bool wholeNumber(const std::string &text, int low, int high, int &value)
{
    // Six characters, the minus sign included, keep std::atoi well within an int.
    if (text.empty() || text.size() > 6)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])) && !(i == 0 && text[i] == '-'))
            return false;
    if (text == "-")
        return false;
    // The value is stored even when it is out of range, so a caller must not use it after false.
    value = std::atoi(text.c_str());
    return value >= low && value <= high;
}

} // namespace

std::string FontMetricsText(const FontMetrics &m)
{
    std::string out = std::string(kFirstLine) + "\n";
    if (!m.comment.empty()) {
        std::string comment = m.comment;
        // A line break inside the comment would start a new line, which the reader would take for
        // a keyword and refuse.
        for (char &ch : comment)
            if (ch == '\n' || ch == '\r')
                ch = ' ';
        out += "# " + comment + "\n";
    }
    out += "ascent " + std::to_string(m.ascent) + "\ndescent " + std::to_string(m.descent)
        + "\nline-height " + std::to_string(m.lineHeight) + "\nbaseline "
        + std::to_string(m.baseline) + "\norigin " + std::to_string(m.origin) + "\n";
    // Thickness 0 means that none was given. The line is then left out, as the reader accepts a
    // thickness only from 1.
    if (m.underlineThickness > 0)
        out += "underline " + std::to_string(m.underlinePosition) + " "
            + std::to_string(m.underlineThickness) + "\n";
    // The maps are sorted by name, so equal metrics always give the same text.
    for (const auto &[name, advance] : m.advances)
        out += "advance " + name + " " + std::to_string(advance) + "\n";
    for (const auto &[name, pen] : m.pens)
        out += "pen " + name + " " + std::to_string(pen) + "\n";
    for (const auto &[pair, value] : m.kerning)
        out += "kern " + pair.first + " " + pair.second + " " + std::to_string(value) + "\n";
    return out;
}

// Clears m first, so nothing of its former contents remains. On failure m holds what was read
// before the bad line and is not to be used.
bool ReadFontMetrics(const std::string &text, int n, FontMetrics &m, std::string &error)
{
    m = FontMetrics();
    int lineNumber = 0;
    bool first = true;
    std::vector<std::string> given; // the lines of the font's own, each once
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        // Takes off the CR of a CR LF line end, which would otherwise spoil the comparison with
        // the heading and the last number.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto failed = [&](const std::string &why) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        if (first) {
            if (line != kFirstLine)
                return failed(std::string("it does not start \"") + kFirstLine + "\"");
            first = false;
            continue;
        }
        // Only the first comment with any text is kept, without its "# "; later ones are passed
        // over.
        if (line.empty() || line[0] == '#') {
            if (m.comment.empty() && line.size() > 2)
                m.comment = line.substr(2);
            continue;
        }
        const std::vector<std::string> words = wordsOf(line);
        if (words.empty())
            continue; // blanks only
        const std::string &key = words[0];
        // Points into m, with limits that depend on n: for a cell of 16 the ascent may go up to
        // 64, the baseline to 16 (just under the cell) and the origin to 15, as it must be a
        // column of the cell.
        struct Field {
            const char *key;
            int *value;
            int low, high;
        } fields[] = {
            {"ascent", &m.ascent, 0, 4 * n},
            {"descent", &m.descent, 0, 4 * n},
            {"line-height", &m.lineHeight, 1, 4 * n},
            {"baseline", &m.baseline, 0, n},
            {"origin", &m.origin, 0, n - 1},
        };
        bool known = false;
        for (const Field &f : fields) {
            if (key != f.key)
                continue;
            known = true;
            // The check comes before the value is stored, and given is also what the check for
            // missing lines at the end uses.
            if (std::find(given.begin(), given.end(), key) != given.end())
                return failed(key + " is given twice");
            given.push_back(key);
            if (words.size() != 2 || !wholeNumber(words[1], f.low, f.high, *f.value))
                return failed(key + " takes a whole number from " + std::to_string(f.low) + " to "
                    + std::to_string(f.high));
        }
        if (known)
            continue;
        if (key == "advance") {
            int advance = 0;
            if (words.size() != 3 || !wholeNumber(words[2], 0, 4 * n, advance))
                return failed("advance takes a glyph's name and a whole number from 0 to "
                    + std::to_string(4 * n));
            // emplace leaves an existing entry alone and says so by false, which is how a repeated
            // name is found.
            if (!m.advances.emplace(words[1], advance).second)
                return failed("the advance of " + words[1] + " is given twice");
            continue;
        }
        if (key == "pen") {
            int pen = 0;
            if (words.size() != 3 || !wholeNumber(words[2], 0, n - 1, pen))
                return failed(
                    "pen takes a glyph's name and a column from 0 to " + std::to_string(n - 1));
            if (!m.pens.emplace(words[1], pen).second)
                return failed("the pen of " + words[1] + " is given twice");
            continue;
        }
        if (key == "underline") {
            if (words.size() != 3 || !wholeNumber(words[1], -n, n, m.underlinePosition)
                || !wholeNumber(words[2], 1, n, m.underlineThickness))
                return failed("underline takes its position from the baseline and its thickness");
            continue;
        }
        if (key == "kern") {
            int value = 0;
            // The pair is ordered: "kern A V" and "kern V A" are two entries.
            if (words.size() != 4 || !wholeNumber(words[3], -n, n, value))
                return failed("kern takes two glyphs' names and a whole number from "
                    + std::to_string(-n) + " to " + std::to_string(n));
            if (!m.kerning.emplace(std::pair {words[1], words[2]}, value).second)
                return failed("the kerning of " + words[1] + " " + words[2] + " is given twice");
            continue;
        }
        return failed("\"" + key
            + "\" is none of ascent, descent, line-height, baseline, origin, underline, advance, "
              "pen and kern");
    }
    // Still true only when the text had no line at all.
    if (first) {
        error = std::string("it is empty, not \"") + kFirstLine + "\"";
        return false;
    }
    // The other kinds of line are optional; without them their fields keep their defaults.
    for (const char *key : {"ascent", "descent", "line-height", "baseline", "origin"})
        if (std::find(given.begin(), given.end(), key) == given.end()) {
            error = std::string("it gives no ") + key;
            return false;
        }
    return true;
}

} // namespace vexa
