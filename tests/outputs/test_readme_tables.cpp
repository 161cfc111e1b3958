// The README's tables of formats, targets and output forms against the tables of the code: the
// forms table is made from the forms (VEXA_UPDATE_README=1 writes it), the other two name every
// row of theirs, in order.
#include "formats/pixel_formats.h"
#include "formats/targets.h"
#include "forms/output_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vexa {
namespace {

// Holds the README against the code's own tables of output forms, pixel formats and library
// targets. Both tests load the whole file through one reader. The forms test rebuilds its rows
// from the form objects and compares them as text, or writes them back when the environment asks
// for it. The other test pulls the backticked names out of two tables and compares them with the
// names in code.
const std::string kReadme = std::string(VEXA_TEST_DATA) + "/../../README.md";

std::string readme()
{
    // Binary mode keeps the bytes as they are, so the update run writes everything outside the
    // forms rows back unchanged. A file that can't be opened gives an empty string.
    std::ifstream in(kReadme, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The names in backticks in the first column of the table whose heading row starts "| head |".
std::vector<std::string> firstColumn(const std::string &text, const std::string &head)
{
    std::vector<std::string> names;
    std::size_t at = text.find("\n| " + head + " |");
    if (at == std::string::npos)
        return names;
    // Leaves `at` on the newline that ends the rule, just before the first row; the loop keeps it
    // on the newline before the next row and stops at a line without a leading bar.
    at = text.find('\n', text.find('\n', at + 1) + 1); // past the head and its rule
    while (at + 1 < text.size() && text[at + 1] == '|') {
        const std::size_t end = text.find('\n', at + 1);
        const std::string row = text.substr(at + 2, end - at - 2);
        // Its names, not the words in brackets after them ("(`font` only)").
        std::string cell = row.substr(0, row.find(" |"));
        cell = cell.substr(0, cell.find(" ("));
        // Backticks are taken in pairs, so a cell "`a`, `b`" gives two names, a and b.
        for (std::size_t tick = cell.find('`'); tick != std::string::npos;) {
            const std::size_t close = cell.find('`', tick + 1);
            names.push_back(cell.substr(tick + 1, close - tick - 1));
            tick = cell.find('`', close + 1);
        }
        at = end;
    }
    return names;
}

std::string list(const std::vector<std::string> &files)
{
    std::string out;
    for (const std::string &f : files)
        out += (out.empty() ? "`" : ", `") + f + "`";
    return out;
}

std::string formsTable()
{
    std::string rows;
    for (const OutputForm *form : OutputForms()) {
        // A set form is given a full file name, picked by the form's address; a glyph form is
        // given a bare base name.
        const std::string output = form->set ? (form == &kBdfFontForm ? "FILE.bdf"
                                           : form == &kLvglFontForm   ? "FILE.c"
                                                                      : "FILE.h")
                                             : "BASE";
        FormFileOptions plain, source, raw;
        source.source = true;
        raw.raw = raw.palette = true;
        const std::vector<std::string> files = form->files(output, plain);
        std::string filesText = list(files);
        std::vector<std::string> more;
        for (const auto &[options, word] :
            {std::pair {source, "--source"}, std::pair {raw, "--raw"}}) {
            std::vector<std::string> extra = form->files(output, options);
            // Extras are told by position, not by name: with two plain files and three under the
            // option, only the third is left. This relies on `files()` listing the plain ones
            // first.
            extra.erase(extra.begin(), extra.begin() + long(std::min(extra.size(), files.size())));
            if (!extra.empty())
                more.push_back(list(extra) + " with `" + word + "`");
        }
        for (std::size_t i = 0; i < more.size(); ++i)
            filesText += (i ? "; " : " (") + more[i];
        if (!more.empty())
            filesText += ")";
        // The first match wins; `as` must not be null, and an empty one falls through to the next
        // cases.
        const std::string line = *form->as ? std::string("\"as ") + form->as + "\""
            : form->ownFile                ? std::string("none: its layout tells it")
            : form->read                   ? std::string("its kind, format and options")
                                           : std::string("none: it is no C file");
        const std::string decoded = form->read || form->readFile ? "yes" : "no";
        rows += std::string("| `") + form->name + "` | " + (form->set ? "a set" : "a glyph") + " | "
            + filesText + " | " + line + " | " + decoded + " |\n";
    }
    return rows;
}

TEST(ReadmeTables, TheFormsTableIsMadeFromTheForms)
{
    std::string text = readme();
    ASSERT_FALSE(text.empty()) << kReadme;
    const std::string start = "|---|---|---|---|---|\n", end = "<!-- end of forms table -->";
    // Searching from the marker skips any earlier table with five columns; a missing marker ends
    // in `npos` and fails the assertion below.
    const std::size_t from = text.find(start, text.find("<!-- forms table"));
    const std::size_t to = text.find(end);
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    const std::string made = formsTable();
    // Being set is enough, whatever the value; this run compares nothing.
    if (std::getenv("VEXA_UPDATE_README")) {
        text.replace(from + start.size(), to - from - start.size(), made);
        std::ofstream(kReadme, std::ios::binary) << text;
        return;
    }
    EXPECT_EQ(text.substr(from + start.size(), to - from - start.size()), made)
        << "run VEXA_UPDATE_README=1 core_tests --gtest_filter=ReadmeTables.* to make it anew";
}

TEST(ReadmeTables, TheFormatsAndTargetsTablesNameEveryRow)
{
    const std::string text = readme();
    std::vector<std::string> formats, targets;
    for (const PixelFormat &format : PixelFormats())
        formats.push_back(format.name);
    std::vector<std::string> listed = firstColumn(text, "format");
    // The README groups a few rows by what they share; the order within is the table's.
    std::sort(listed.begin(), listed.end());
    // With both sides sorted, a missing, extra or repeated name fails, but a different order does
    // not.
    std::sort(formats.begin(), formats.end());
    EXPECT_EQ(listed, formats);
    for (const LibraryTarget &target : LibraryTargets())
        targets.push_back(target.name);
    listed = firstColumn(text, "target");
    std::sort(listed.begin(), listed.end());
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(listed, targets);
}

} // namespace
} // namespace vexa
