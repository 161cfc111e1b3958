/*
 * Checks the two paths DeriveSaveNames builds from a chosen name. dotPath keeps a name that
 * already ends in the build's own extension, in upper or lower case, and otherwise has it
 * appended; exportPath puts the C extension in its place or appends that. One test runs a table of
 * endings for both builds, the other repeats the rule for names of up to 5000 characters and more.
 */
#include "files/names.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

struct NameCase {
    const GlyphKind *build;
    std::string chosen, dotPath, exportPath;
};

TEST(SaveNames, ExtensionRule)
{
    // Another build's extension is part of the name: with kGlyph16, /g/a.L32 gives /g/a.L32.L16.
    // The last row holds 9 bytes with a null after /g/a, and the name ends at that null.
    const NameCase cases[] = {
        {&kGlyph32, "/g/a", "/g/a.L32", "/g/a.C32"},
        {&kGlyph32, "/g/a.L32", "/g/a.L32", "/g/a.C32"},
        {&kGlyph32, "/g/a.l32", "/g/a.l32", "/g/a.C32"},
        {&kGlyph32, "/g/a.txt", "/g/a.txt.L32", "/g/a.txt.C32"},
        {&kGlyph32, "/g/a.C32", "/g/a.C32.L32", "/g/a.C32.C32"},
        {&kGlyph32, "/g/a.L16", "/g/a.L16.L32", "/g/a.L16.C32"},
        {&kGlyph32, "/g/a.L3", "/g/a.L3.L32", "/g/a.L3.C32"},
        {&kGlyph32, "/g/a,L32", "/g/a,L32.L32", "/g/a,L32.C32"},
        {&kGlyph32, "/my.glyphs/a", "/my.glyphs/a.L32", "/my.glyphs/a.C32"},
        {&kGlyph32, ".L32", ".L32", ".C32"},
        {&kGlyph32, "a", "a.L32", "a.C32"},
        {&kGlyph16, "/g/a", "/g/a.L16", "/g/a.C16"},
        {&kGlyph16, "/g/a.l16", "/g/a.l16", "/g/a.C16"},
        {&kGlyph16, "/g/a.L32", "/g/a.L32.L16", "/g/a.L32.C16"},
        {&kGlyph32, std::string("/g/a\0junk", 9), "/g/a.L32", "/g/a.C32"},
    };
    for (const NameCase &t : cases) {
        const SaveNames names = DeriveSaveNames(t.chosen, *t.build);
        EXPECT_EQ(names.dotPath, t.dotPath) << t.chosen;
        EXPECT_EQ(names.exportPath, t.exportPath) << t.chosen;
    }
}

TEST(SaveNames, SameRuleAtEveryLength)
{
    for (std::size_t length : {95u, 96u, 255u, 4095u, 5000u}) {
        // The slash counts towards the length, so length - 1 characters follow it.
        const std::string chosen = "/" + std::string(length - 1, 'x');
        const SaveNames names = DeriveSaveNames(chosen, kGlyph32);
        EXPECT_EQ(names.dotPath, chosen + ".L32");
        EXPECT_EQ(names.exportPath, chosen + ".C32");
        const SaveNames kept = DeriveSaveNames(chosen + ".L32", kGlyph32);
        EXPECT_EQ(kept.dotPath, chosen + ".L32");
    }
}

} // namespace
} // namespace vexa
