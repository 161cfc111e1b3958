// Every name an output takes: paths, the editor's two files, what goes beside a dot file, the C
// names inside headers and the file names of characters, each from its rule written out here.
#include "files/names.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// A path with no slash belongs to ".", and a file in the root keeps "/" as its directory instead
// of an empty string. A path that ends in a slash has an empty file name.
TEST(PathNames, SplitAtTheLastSlash)
{
    struct Case {
        const char *path, *directory, *fileName;
    };
    const Case cases[] = {
        {"a.L32", ".", "a.L32"}, {"/a.L32", "/", "a.L32"}, {"/g/h/a.L32", "/g/h", "a.L32"},
        {"g/a.L32", "g", "a.L32"}, {"/g/", "/g", ""},
        {"/g/a\\b.L32", "/g", "a\\b.L32"}, // a backslash is an ordinary character here
    };
    for (const Case &t : cases) {
        EXPECT_EQ(directoryOf(t.path), t.directory) << t.path;
        EXPECT_EQ(fileNameOf(t.path), t.fileName) << t.path;
    }
}

// chosen is a std::string because one case holds a zero byte in the middle, where a C string would
// end.
struct NameCase {
    const GlyphKind *build;
    std::string chosen, dotPath, exportPath;
};

// The chosen name keeps its ending only if that is the dot extension of the kind being saved, in
// either case of the letter; otherwise the extension is added after whatever is there. The export
// path drops a matching extension and adds its own in capitals, so /g/a.l32 saves to /g/a.l32 and
// /g/a.C32.
TEST(SaveNames, ExtensionRule)
{
    // The near misses (.L3, a comma for the dot, the other kind's extension, the export's own) all
    // count as part of the name. A dot in a directory is no extension, and the last case shows
    // that the name stops at a zero byte.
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
    // The paths must come out whole at every one of these lengths, with nothing cut off. The
    // leading slash counts towards the length, hence length - 1 letters.
    for (std::size_t length : {95u, 96u, 255u, 4095u, 5000u}) {
        const std::string chosen = "/" + std::string(length - 1, 'x');
        const SaveNames names = DeriveSaveNames(chosen, kGlyph32);
        EXPECT_EQ(names.dotPath, chosen + ".L32");
        EXPECT_EQ(names.exportPath, chosen + ".C32");
        // Feeding a derived dot path back in must give the same path, or saving again would pile
        // up extensions.
        const SaveNames kept = DeriveSaveNames(chosen + ".L32", kGlyph32);
        EXPECT_EQ(kept.dotPath, chosen + ".L32");
    }
}

// outDir replaces the directory of all three outputs, while chosen replaces the file name of the
// header alone. With /out and heart, /g/a.L32 gives /out/a.C32 and /out/a.png but /out/heart.
TEST(OutputNames, BesideADotFileOrInTheFolderGiven)
{
    struct Case {
        const char *dotPath, *outDir, *chosen;
        const char *exportPath, *pngPath, *headerBase;
    };
    // A slash at the end of outDir is not doubled, and the leading dot of .hidden does not count
    // as the start of an extension.
    const Case cases[] = {
        {"/g/a.L32", "", "", "/g/a.C32", "/g/a.png", "/g/a"},
        {"/g/a.l32", "", "", "/g/a.C32", "/g/a.png", "/g/a"},
        {"/g/a.L32", "/out", "", "/out/a.C32", "/out/a.png", "/out/a"},
        {"/g/a.L32", "/out/", "", "/out/a.C32", "/out/a.png", "/out/a"},
        {"/g/a.L32", "", "heart", "/g/a.C32", "/g/a.png", "/g/heart"},
        {"/g/a.L32", "/out", "heart", "/out/a.C32", "/out/a.png", "/out/heart"},
        // a name that is no dot file's keeps what it has, less its last extension for a header
        {"/g/a.bin", "", "", "/g/a.bin.C32", "/g/a.bin.png", "/g/a"},
        {"/g/.hidden", "", "", "/g/.hidden.C32", "/g/.hidden.png", "/g/.hidden"},
        {"b.v1.L32", "", "", "b.v1.C32", "b.v1.png", "b.v1"},
    };
    for (const Case &t : cases) {
        EXPECT_EQ(exportPathFor(t.dotPath, kGlyph32, t.outDir), t.exportPath) << t.dotPath;
        EXPECT_EQ(pngPathFor(t.dotPath, kGlyph32, t.outDir), t.pngPath) << t.dotPath;
        EXPECT_EQ(headerBaseFor(t.dotPath, kGlyph32, t.outDir, t.chosen), t.headerBase)
            << t.dotPath << " " << t.chosen;
    }
    EXPECT_EQ(exportPathFor("/g/a.L16", kGlyph16, ""), "/g/a.C16");
}

TEST(OutputNames, KindsStemsAndNumberedGlyphs)
{
    // A size of 0 leaves the choice to the extension, read without regard to case; any other size
    // here decides by itself.
    EXPECT_EQ(kindFor("a.L32", 0)->GridSize, 32);
    EXPECT_EQ(kindFor("a.l16", 0)->GridSize, 16);
    EXPECT_EQ(kindFor("a.bin", 16)->GridSize, 16);
    EXPECT_EQ(kindFor("a.L16", 32)->GridSize, 32) << "--size wins over the name";
    // With no size and an unknown extension there is no kind, so a caller has to test the result
    // before using it.
    EXPECT_FALSE(kindFor("a.bin", 0));
    EXPECT_STREQ(DotExtensionFor(16), ".L16");
    EXPECT_STREQ(DotExtensionFor(32), ".L32");
    // StemOf drops the directory and just the last extension, so a.b.c gives a.b, where ArrayName
    // would stop at the first dot and give a.
    EXPECT_EQ(StemOf("/g/glyph.bin"), "glyph");
    EXPECT_EQ(StemOf("/g/a.b.c"), "a.b");
    EXPECT_EQ(StemOf("/g/.bin"), ".bin");
    // Numbers are padded with zeros to two digits unless a third argument asks for more, and a
    // longer number is kept whole. Padding keeps names in numeric order when they are sorted as
    // text.
    EXPECT_EQ(NumberedName("walk", 7), "walk-07");
    EXPECT_EQ(NumberedName("walk", 123), "walk-123");
    EXPECT_EQ(NumberedName("sheet", 7, 3), "sheet-007");
    // An empty directory leaves the path as it is; any other takes the place of the path's own
    // directory.
    EXPECT_EQ(inDir("/g/a.L32", ""), "/g/a.L32");
    EXPECT_EQ(inDir("/g/a.L32", "o"), "o/a.L32");
}

// A final .h becomes .c, and any other ending stays with .c added, so font.hpp leads to
// font.hpp.c. The set's name is the header's file name without .h, unless one is chosen, and a
// chosen name has no effect on the source path.
TEST(OutputNames, AHeadersSourceAndItsSetsName)
{
    struct Case {
        const char *header, *chosen, *source, *setName;
    };
    const Case cases[] = {
        {"font.h", "", "font.c", "font"},
        {"/o/font.h", "", "/o/font.c", "font"},
        {"/o/font.hpp", "", "/o/font.hpp.c", "font.hpp"},
        {"/o/.h", "", "/o/.c", ".h"}, // too short to lose its .h as a name
        {"/o/font.h", "big", "/o/font.c", "big"},
    };
    for (const Case &t : cases) {
        EXPECT_EQ(FontSourcePath(t.header), t.source) << t.header;
        EXPECT_EQ(SetNameFor(t.header, t.chosen), t.setName) << t.header;
    }
}

TEST(OutputNames, IncludeGuardsAreUniqueToTheBaseAndTheKind)
{
    EXPECT_EQ(IncludeGuard(HeaderKind::Glyph, "arrow"), "VEXA_GLYPH_arrow_H");
    // A character that cannot stand in a macro is written as an underscore and its hexadecimal
    // code, 2D for the hyphen. The underscore is escaped too, as 5F; left alone, a base named
    // a_2Db would share the guard of a-b.
    EXPECT_EQ(IncludeGuard(HeaderKind::Glyphs, "a-b"), "VEXA_FONT_a_2Db_H");
    EXPECT_EQ(IncludeGuard(HeaderKind::Glyphs, "a_b"), "VEXA_FONT_a_5Fb_H");
    EXPECT_EQ(IncludeGuard(HeaderKind::Icons, "x"), "VEXA_ICONS_x_H");
    EXPECT_EQ(IncludeGuard(HeaderKind::Frames, "x"), "VEXA_FRAMES_x_H");
    EXPECT_EQ(IncludeGuard(HeaderKind::GfxFont, "x"), "VEXA_GFXFONT_x_H");
    // Each kind of header is tried, since IsVexaMacro has to recognise the guards of all of them
    // to keep array names from clashing.
    for (HeaderKind kind : {HeaderKind::Glyph, HeaderKind::Glyphs, HeaderKind::Icons,
             HeaderKind::Frames, HeaderKind::GfxFont})
        EXPECT_TRUE(IsVexaMacro(IncludeGuard(kind, "a"))) << "a guard no array may take";
}

TEST(OutputNames, ArrayNamesAndWhyTheyAreNoIdentifier)
{
    // Only a slash separates directories, so the backslash in g\h goes away with its directory,
    // while the one in a\b stays in the name.
    EXPECT_EQ(ArrayName("/g/a.b.C32"), "a");
    EXPECT_EQ(ArrayName("/g\\h/x.C32"), "x");
    EXPECT_EQ(ArrayName("a\\b.C32"), "a\\b");
    struct Case {
        const char *name, *problem;
    };
    // An empty problem means the name can be used as an identifier. ArrayName itself lets unusable
    // names through, so this check is what tells them apart and gives the reason.
    const Case cases[] = {
        {"glyph_1", ""}, {"", "the array name is empty"},
        {"1a", "the array name \"1a\" starts with a digit"},
        {"arrow-left",
            "the array name \"arrow-left\" holds a character other than letters, digits and _"},
        {"int", "the array name \"int\" is a C or C++ keyword"},
        {"uint8_t",
            "the array name \"uint8_t\" is reserved in C, for the language and its library"},
        {"VEXA_GLYPH_a_H", ""}, // Vexa's own macros are reserved only where they are defined
    };
    for (const Case &t : cases)
        EXPECT_EQ(identifierProblem(t.name), t.problem) << t.name;
}

// Letters, digits and ~ stand for themselves. A slash cannot occur in a file name and a lone dot
// means the current directory, so these are spelled as code points, as are the space and
// characters beyond ASCII. The code has at least four hexadecimal digits and grows when needed:
// 0xE9 gives U+00E9 and 0x1F600 gives U+1F600.
TEST(OutputNames, TheFileNameOfACharacterReadsBackAsIt)
{
    EXPECT_EQ(FileNameOfCharacter('A'), "A");
    EXPECT_EQ(FileNameOfCharacter('7'), "7");
    EXPECT_EQ(FileNameOfCharacter('~'), "~");
    EXPECT_EQ(FileNameOfCharacter('/'), "U+002F");
    EXPECT_EQ(FileNameOfCharacter('.'), "U+002E");
    EXPECT_EQ(FileNameOfCharacter(' '), "U+0020");
    EXPECT_EQ(FileNameOfCharacter(0xE9), "U+00E9");
    EXPECT_EQ(FileNameOfCharacter(0x1F600), "U+1F600");
}

} // namespace
} // namespace vexa
