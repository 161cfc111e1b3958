// The output work in process: what an export writes and where, whether check finds it current,
// a header another export wrote, a set's loading, and decode reading back what export wrote.
// Reference headers come from the independent generator (tests/data/make-reference.py).
#include "files/dot_file.h"
#include "formats/targets.h"
#include "forms/output_form.h"
#include "outputs/decode_files.h"
#include "outputs/glyph_outputs.h"
#include "support/glyphs.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using namespace test;

/// A set written as a font (in the form its choice takes) or as frames.
Outcome writeFont(const GlyphSet &set, const std::string &path, const std::string &name,
    const FormatChoice &choice)
{
    // The form comes from the choice, so a choice with a library target may take a different one
    // from a plain pixel format. The empty list in the output's third place is where writeFrames
    // puts the delays; a font has none.
    return writeSetAs(setFormOf(choice, HeaderKind::Glyphs), set, {path, name, {}}, choice, {});
}
Outcome writeFrames(const GlyphSet &set, const std::vector<unsigned> &delays,
    const std::string &path, const std::string &name)
{
    // The form is fixed here and the choice left at its defaults, so the frames are written in the
    // default format. The delays are in the same order as the set's glyphs, one for each frame.
    return writeSetAs(kFramesForm, set, {path, name, delays}, {}, {});
}

// Looks the format up by its table name and leaves the other options at their defaults. A choice
// built as {} instead has no format picked, which the tests below use for the editor's own C
// array.
FormatChoice formatOf(const char *name)
{
    FormatChoice choice;
    choice.format = FindPixelFormat(name);
    return choice;
}

TEST(Export, TheOutputsOfEachKindOfExport)
{
    // The two flags add separate outputs to the header: source the .c, raw the .bin, and an
    // indexed format's palette goes beside it as .pal.
    FormatChoice raw = formatOf("indexed");
    raw.raw = raw.source = true;
    struct Case {
        const char *what;
        FormatChoice choice;
        std::vector<std::string> outputs;
    };
    const Case cases[] = {
        {"codes", {}, {"/g/a.C32"}},
        {"rgb565", formatOf("rgb565"), {"/g/a.h"}},
        {"indexed, raw, source", raw, {"/g/a.h", "/g/a.c", "/g/a.bin", "/g/a.pal"}},
        {"xbm", formatOf("xbm"), {"/g/a.xbm"}},
    };
    // The lists are compared as vectors, so the order of the outputs counts as well as their
    // names: the header comes first. The set round trip further down relies on the order too, when
    // it takes the last output of a form.
    for (const Case &c : cases)
        EXPECT_EQ(exportOutputsFor("/g/a.L32", 0, "", c.choice), c.outputs) << c.what;
    // With 0 as the size, the size has to come from the extension: .L32 tells 32, .bin tells none,
    // and the answer is an empty list, not an error text.
    EXPECT_TRUE(exportOutputsFor("/g/a.bin", 0, "", {}).empty()) << "no grid size";
    // Given the size, the same file has an output. Its extension is no dot file's, so .C16 is
    // added after it instead of taking its place, and the output directory /o replaces /g.
    EXPECT_EQ(
        exportOutputsFor("/g/a.bin", 16, "/o", {}), (std::vector<std::string> {"/o/a.bin.C16"}));
}

TEST(Export, ArrayNamesAreTheEditorsForCodesAndIdentifiersForHeaders)
{
    // The editor's array keeps the file's stem as it is, hyphen included, even though C would not
    // take it as an identifier.
    EXPECT_EQ(arrayNameFor("/g/arrow-left.L32", 0, {}), "arrow-left");
    EXPECT_EQ(arrayNameFor("/g/arrow-left.L32", 0, formatOf("mono")), "arrow_left");
    FormatChoice named = formatOf("mono");
    named.name = "2 up";
    // A name given in the choice goes through the same rules as one taken from the file: the space
    // becomes an underscore, and the leading digit gets one before it, so "2 up" becomes "_2_up".
    EXPECT_EQ(arrayNameFor("/g/a.L32", 0, named), "_2_up");
    // A stem that is a C keyword is a well-formed word but no usable name, so it gets an
    // underscore at its end.
    EXPECT_EQ(arrayNameFor("/g/int.L32", 0, formatOf("mono")), "int_");
    EXPECT_EQ(arrayNameFor("/g/a.bin", 0, {}), "");
}

TEST(Export, WritesTheReferenceHeadersAndCheckFindsThemCurrent)
{
    struct Case {
        const char *reference;
        FormatChoice choice;
    };
    // These choices must match the options the reference headers were generated with, since the
    // files are compared byte for byte.
    FormatChoice swapped = formatOf("bgr565");
    swapped.encode.swapBytes = true;
    FormatChoice turned = formatOf("rgb888");
    turned.encode.order.columns = turned.encode.order.serpentine = true;
    turned.encode.order.fromBottom = turned.encode.order.fromRight = true;
    const Case cases[] = {
        {"A1.L16.rgb565.h", formatOf("rgb565")},
        {"A1.L16.bgr565-swapped.h", swapped},
        {"A1.L16.mono-pages.h", formatOf("mono-pages")},
        {"A1.L16.rgb888-columns-serpentine-bottom-right.h", turned},
    };
    for (const Case &c : cases) {
        // Each case gets a directory of its own, because all of them write A1.h and the first
        // check expects that no export is there yet.
        TempDir dir;
        writeFile(dir / "A1.L16", readFile(dataPath("formats/A1.L16")));
        // Checked before the export to see the missing case; the same call after it must return an
        // empty error, which is how these functions report success.
        EXPECT_EQ(checkGlyph(dir / "A1.L16", 0, c.choice, false).error,
            dir / "A1.L16" + ": its export \"" + dir / "A1.h" + "\" is missing");
        const Outcome written = exportGlyph(dir / "A1.L16", 0, "", c.choice, {});
        ASSERT_EQ(written.error, "") << c.reference;
        EXPECT_EQ(readFile(dir / "A1.h"), readFile(dataPath(std::string("formats/") + c.reference)))
            << c.reference;
        EXPECT_EQ(checkGlyph(dir / "A1.L16", 0, c.choice, false).error, "") << c.reference;
        // An empty string means nothing stands in the way: writing the same choice over its own
        // export needs no force.
        EXPECT_EQ(replacesOtherHeader(dir / "A1.L16", 0, c.choice, dir / "A1.h"), "");
        // Another format's export would replace it only with --force.
        FormatChoice other = formatOf("rgb332");
        // The refusal is compared by its start alone, through rfind at position 0, because what
        // follows names the format the file holds and differs from case to case.
        const std::string refusal = replacesOtherHeader(dir / "A1.L16", 0, other, dir / "A1.h");
        EXPECT_EQ(refusal.rfind("will not write \"" + dir / "A1.h"
                          + "\": it holds what another export wrote (A1.L16: 16x16 glyph in ",
                      0),
            0u)
            << refusal;
        other.force = true;
        EXPECT_EQ(replacesOtherHeader(dir / "A1.L16", 0, other, dir / "A1.h"), "");
        // One added space at the end is enough to make the export out of date, so the check has to
        // look at the file's whole text and not just at its first line.
        writeFile(dir / "A1.h", readFile(dir / "A1.h") + " ");
        EXPECT_EQ(checkGlyph(dir / "A1.L16", 0, c.choice, false).error,
            dir / "A1.L16" + ": its export \"" + dir / "A1.h"
                + "\" is out of date (run vexa-glyph export with the same options)");
    }
}

TEST(Export, TheEditorsArrayAndTheColoursItLoses)
{
    TempDir dir;
    writeFile(dir / "red.L32", readFile(dataPath("red.L32")));
    // The default choice writes the editor's array beside the dot file, with .C32 in place of
    // .L32.
    ASSERT_EQ(exportGlyph(dir / "red.L32", 0, "", {}, {}).error, "");
    EXPECT_EQ(readFile(dir / "red.C32"), readFile(dataPath("red.C32")));
    EXPECT_EQ(checkGlyph(dir / "red.L32", 0, {}, true).error, "");
    // An array cut off after its first line still has the right name and start, yet must not pass
    // as current.
    writeFile(dir / "red.C32", "unsigned char red[]={\n");
    EXPECT_NE(
        checkGlyph(dir / "red.L32", 0, {}, false).error.find("is out of date"), std::string::npos);
    // A name that is no identifier is written only with --any-name.
    writeFile(dir / "a-b.L32", readFile(dataPath("red.L32")));
    EXPECT_NE(
        exportGlyph(dir / "a-b.L32", 0, "", {}, {}).error.find("--any-name"), std::string::npos);
    WriteRules any;
    any.anyName = true;
    EXPECT_EQ(exportGlyph(dir / "a-b.L32", 0, "", {}, any).error, "");
    // With the rule lifted the stem goes into the array unchanged, hyphen and all; nothing is
    // turned into an underscore as it is for headers.
    EXPECT_EQ(readFile(dir / "a-b.C32").rfind("unsigned char a-b[]={", 0), 0u);
}

// Dot files for the set tests. The four .L16 files hold the same dots, so what sets them apart is
// their names: "A" and "0x42" stand for characters, "heart" and "walk" do not. C.L32 has another
// size, for the refusal of mixed sets. The directory lives as long as this object.
struct SetFiles {
    TempDir dir;
    SetFiles()
    {
        for (const char *name : {"A.L16", "0x42.L16", "heart.L16", "walk.L16"})
            writeFile(dir / name, readFile(dataPath("A1.L16")));
        writeFile(dir / "C.L32", readFile(dataPath("red.L32")));
    }
    // Loads the named files in the order given. What went wrong is read from errors, not from a
    // return value, so the caller must empty errors before a load whose messages it counts.
    GlyphSet load(const std::vector<std::string> &names, const SetLoading &how,
        std::vector<std::string> &errors)
    {
        std::vector<std::string> files;
        for (const std::string &n : names)
            files.push_back(dir / n);
        GlyphSet set;
        loadGlyphSet(files, 0, set, errors, how);
        return set;
    }
};

TEST(GlyphSetLoading, OrdersAndRefusals)
{
    SetFiles f;
    std::vector<std::string> errors;
    // The files are given as B, then A, and come back sorted by code: 0x42 is 66, 'B', and follows
    // 65, 'A'. The names stay the file stems and move together with their codes, so index 1 is
    // "0x42" in one list and 'B' in the other.
    const GlyphSet font = f.load({"0x42.L16", "A.L16"}, {}, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(font.codes, (std::vector<std::uint32_t> {'A', 'B'}));
    EXPECT_EQ(font.names, (std::vector<std::string> {"A", "0x42"}));
    EXPECT_EQ(font.grids.size(), 2u);

    SetLoading byName;
    byName.byName = true;
    const GlyphSet icons = f.load({"walk.L16", "0x42.L16", "heart.L16"}, byName, errors);
    EXPECT_EQ(icons.names, (std::vector<std::string> {"0x42", "walk", "heart"}))
        << "characters first, then the rest in the order given";
    // Built on byName, since without it walk and heart would be refused for naming no character.
    // Now the character among them keeps its place in the middle.
    SetLoading inOrder = byName;
    inOrder.inOrder = true;
    // Without the dots the set still has its names, but grids is empty; code that pairs grids with
    // names by index must not run on such a set.
    inOrder.keepDots = false;
    const GlyphSet given = f.load({"walk.L16", "0x42.L16", "heart.L16"}, inOrder, errors);
    EXPECT_EQ(given.names, (std::vector<std::string> {"walk", "0x42", "heart"}));
    EXPECT_TRUE(given.grids.empty());
    EXPECT_TRUE(errors.empty());

    // The default loading wants a character from each file name, so the heart that loaded by name
    // above is an error here.
    f.load({"heart.L16"}, {}, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(
        errors[0].rfind("\"" + f.dir / "heart.L16" + "\": \"heart\" names no character", 0), 0u)
        << errors[0];
    errors.clear();
    f.load({"A.L16", "C.L32"}, {}, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the glyphs of a set have one size"), std::string::npos);
    errors.clear();
    // The same file twice gives one name twice, which an icon set cannot hold; the load below
    // lifts this for frames, where a picture may come back later in the animation.
    f.load({"walk.L16", "walk.L16"}, inOrder, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("are both the glyph of \"walk\""), std::string::npos);
    errors.clear();
    SetLoading frames = inOrder;
    frames.repeats = true;
    EXPECT_EQ(f.load({"walk.L16", "walk.L16"}, frames, errors).names.size(), 2u);
    EXPECT_TRUE(errors.empty());
    // An empty list is reported as an error of its own, so callers need not test for it first.
    f.load({}, {}, errors);
    EXPECT_EQ(errors, (std::vector<std::string> {"no glyph given"}));
}

TEST(DecodeFile, ReadsBackTheHeadersExportAndFontWrite)
{
    TempDir dir;
    writeFile(dir / "A1.L16", readFile(dataPath("formats/A1.L16")));
    DotGrid original(16);
    std::string error;
    // The dots are loaded directly as well, so that decode's result is compared with the source
    // file and not with anything the export made.
    ASSERT_TRUE(LoadDotFile(dir / "A1.L16", original, error)) << error;
    // rgb888 keeps every colour, whatever the order of the dots.
    FormatChoice turned = formatOf("rgb888");
    turned.encode.order.columns = turned.encode.order.serpentine = true;
    ASSERT_EQ(exportGlyph(dir / "A1.L16", 0, "", turned, {}).error, "");
    std::vector<DecodedGlyph> glyphs;
    ASSERT_TRUE(DecodeFile(dir / "A1.h", {}, glyphs, error)) << error;
    ASSERT_EQ(glyphs.size(), 1u);
    // The name given back is that of the dot file, not one made from A1.h, so decoded glyphs can
    // be saved under their first names.
    EXPECT_EQ(glyphs[0].fileName, "A1.L16");
    EXPECT_EQ(glyphs[0].grid.Dots, original.Dots);

    SetFiles f;
    std::vector<std::string> errors;
    const GlyphSet font = f.load({"A.L16", "0x42.L16"}, {}, errors);
    ASSERT_EQ(writeFont(font, dir / "font.h", "font", formatOf("rgb888")).error, "");
    // Emptied before the list is used again, so that the count below is this font's alone.
    glyphs.clear();
    ASSERT_TRUE(DecodeFile(dir / "font.h", {}, glyphs, error)) << error;
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].fileName, "A.L16");
    // A font's glyph gets its file name from its character, so what was loaded as 0x42.L16 comes
    // back as B.L16.
    EXPECT_EQ(glyphs[1].fileName, "B.L16");
    EXPECT_EQ(glyphs[1].grid.Dots, font.grids[1].Dots);

    writeFile(dir / "other.h", "/* not ours */\nconst unsigned char x[] = {1};\n");
    EXPECT_FALSE(DecodeFile(dir / "other.h", {}, glyphs, error));
    EXPECT_EQ(error,
        "\"" + dir / "other.h"
            + "\": its first line is not that of a header Vexa "
              "wrote; give --format and --size to read an array of another program's");
    // A first line in Vexa's words whose form is none it writes: a library's font without its
    // format (only a GFX font's line names none), or words no form says.
    for (const char *line : {"/* 2 glyphs of 16x16 as an LVGL font, made by vexa-glyph */",
             "/* 2 glyphs of 16x16 as a TFT_eSPI smooth font, made by vexa-glyph */",
             "/* 2 glyphs of 16x16 in alpha4, as an Adafruit GFX font, made by vexa-glyph */",
             "/* 2 glyphs of 16x16 in alpha4, as a PostScript font, made by vexa-glyph */"}) {
        writeFile(dir / "odd.h", std::string(line) + "\nconst unsigned char x[] = {1};\n");
        EXPECT_FALSE(DecodeFile(dir / "odd.h", {}, glyphs, error)) << line;
        // These lines are in Vexa's words, so the message differs from the one for other.h: it
        // does not suggest reading the file as another program's array.
        EXPECT_EQ(
            error, "\"" + dir / "odd.h" + "\": its first line names no form that decode reads")
            << line;
    }
}

// Every row of the format and target tables comes back through decode as the row keeps it:
// what decode gives back, exported again the same way, is the same file. A row whose header
// decode cannot read fails here, whatever lists elsewhere name.
TEST(DecodeFile, EveryRowOfTheTablesComesBack)
{
    // Each choice is kept with its table name, which SCOPED_TRACE prints when a row fails. Formats
    // that write codes are left out because they make no .h or .xbm, the files read below; the
    // editor's arrays have their own test.
    std::vector<std::pair<std::string, FormatChoice>> rows;
    for (const PixelFormat &format : PixelFormats())
        if (!format.codes)
            rows.emplace_back(format.name, formatOf(format.name));
    for (const LibraryTarget &target : LibraryTargets()) {
        if (FindOutputForm(target.form)->set)
            continue; // fonts of a set, which the forms' round trip below reads back
        FormatChoice choice;
        choice.target = &target;
        choice.format = &target.pixelFormat();
        rows.emplace_back(target.name, choice);
    }
    for (auto &[name, choice] : rows) {
        SCOPED_TRACE(name);
        choice.force = true;
        // The second export goes to another directory but under the same file name. The header
        // carries that name in its first line and in its array's name, so any other stem would
        // make the two files differ.
        TempDir dir, back;
        writeFile(dir / "many.L16", readFile(dataPath("formats/many.L16")));
        ASSERT_EQ(exportGlyph(dir / "many.L16", 0, "", choice, {}).error, "");
        const bool xbm = std::string(choice.format->form) == "xbm";
        const std::string header = dir / (xbm ? "many.xbm" : "many.h");
        const std::string first = readFile(header);
        std::vector<DecodedGlyph> glyphs;
        std::string error;
        ASSERT_TRUE(DecodeFile(header, {}, glyphs, error)) << error;
        ASSERT_EQ(glyphs.size(), 1u);
        std::string dots;
        // The files are compared, not the dots, because many formats lose colour. What must hold
        // is that the loss happens once: the decoded colours encode to the same bytes again.
        WriteDotFile(dots, glyphs[0].grid);
        writeFile(back / "many.L16", dots);
        ASSERT_EQ(exportGlyph(back / "many.L16", 0, "", choice, {}).error, "");
        EXPECT_EQ(readFile(back / (xbm ? "many.xbm" : "many.h")), first);
    }
}

// Every set form of the table, written from one set and read back: the same glyphs by the same
// names, and written again from them, the same bytes. A form decode does not read fails here
// unless it is one that other commands read (BDF, through render and import).
TEST(DecodeFile, EverySetFormComesBack)
{
    SetFiles f;
    std::vector<std::string> errors;
    SetLoading named;
    // Icons and frames are called walk and heart, which are no characters, so their set is loaded
    // by name and in the order given; the font's set uses the default loading by character.
    named.byName = named.inOrder = true;
    const GlyphSet font = f.load({"A.L16", "0x42.L16"}, {}, errors);
    const GlyphSet icons = f.load({"walk.L16", "heart.L16"}, named, errors);
    ASSERT_TRUE(errors.empty());
    for (const OutputForm *form : OutputForms()) {
        if (!form->set)
            continue; // a glyph's, which the round trip above reads back
        SCOPED_TRACE(form->name);
        if (!form->read) {
            EXPECT_EQ(form, &kBdfFontForm) << "a set form that decode does not read";
            continue;
        }
        // The starting format depends on whether the form's as text is empty: alpha8 if it holds
        // something, rgb565 if not. A library target that names this form then overrides it below
        // with its own pixel format; if several do, the last in the table is the one used.
        FormatChoice choice = formatOf(*form->as ? "alpha8" : "rgb565");
        for (const LibraryTarget &target : LibraryTargets())
            if (target.form == std::string(form->name)) {
                choice.target = &target;
                choice.format = &target.pixelFormat();
            }
        // The forms all write set.h in the same directory, so one form's output can stand where
        // the next is written; force lets it be replaced.
        choice.force = true;
        const GlyphSet &set = form == &kIconSetForm || form == &kFramesForm ? icons : font;
        // Two delays for the two glyphs of either set. They are passed for every form, though
        // frames are what they are for.
        const SetOutput output {f.dir / "set.h", "set", {100, 200}};
        ASSERT_EQ(writeSetAs(*form, set, output, choice, {}).error, "");
        const std::vector<std::string> files = setOutputsFor(*form, output.path, choice);
        // A form may write more than one file; the last in its list is the one that decode reads
        // and that is compared at the end.
        const std::string read = files.back(), first = readFile(read);
        std::vector<DecodedGlyph> glyphs;
        std::string error;
        ASSERT_TRUE(DecodeFile(read, {}, glyphs, error)) << error;
        ASSERT_EQ(glyphs.size(), set.grids.size());
        TempDir back;
        std::vector<std::string> names;
        // Writes each decoded grid under the name decode gave it and collects the paths in decoded
        // order, which matters for the icons and frames, whose order is kept on loading.
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            std::string dots;
            WriteDotFile(dots, glyphs[i].grid);
            writeFile(back / glyphs[i].fileName, dots);
            names.push_back(back / glyphs[i].fileName);
        }
        GlyphSet again;
        // Each kind is loaded back as its set was meant: icons by name in order, frames with
        // settings of their own, fonts by character. The wrong loading would refuse the names or
        // change the order, and the bytes below would not match.
        ASSERT_TRUE(loadGlyphSet(names, 0, again, errors,
            form == &kFramesForm        ? SetLoading {true, true, true}
                : form == &kIconSetForm ? named
                                        : SetLoading()));
        // The file name, array name and delays are those of the first output; the directory alone
        // differs, so the two texts can be equal.
        const SetOutput same {back / "set.h", "set", {100, 200}};
        ASSERT_EQ(writeSetAs(*form, again, same, choice, {}).error, "");
        EXPECT_EQ(readFile(setOutputsFor(*form, same.path, choice).back()), first);
    }
}

TEST(DecodeFile, ReadsTheEditorsArraysAndFramesWithTheirDelays)
{
    // The editor's C arrays tell their size and format by their extension.
    for (const char *name : {"red.C16", "abc.C32", "A1.C16"}) {
        TempDir dir;
        const std::string exported = std::string(name);
        // The "x." before the name adds a second dot, so the size must be read from the last
        // extension: x.red.C16 has to give x.red.L16.
        writeFile(dir / ("x." + exported), readFile(dataPath(exported)));
        std::vector<DecodedGlyph> glyphs;
        std::string error;
        ASSERT_TRUE(DecodeFile(dir / ("x." + exported), {}, glyphs, error)) << error;
        ASSERT_EQ(glyphs.size(), 1u);
        // The dot file's name keeps the stem and the two digits of the size: red.C16 is cut to
        // "red", then ".L" and "16" make red.L16, the file whose dots the array must give back.
        const std::string dotFile
            = exported.substr(0, exported.size() - 4) + ".L" + exported.substr(exported.size() - 2);
        EXPECT_EQ(glyphs[0].fileName, "x." + dotFile);
        std::string dots;
        WriteDotFile(dots, glyphs[0].grid);
        EXPECT_EQ(dots, readFile(dataPath(dotFile))) << name;
    }
    // Frames come back with the delays that frames takes again.
    SetFiles f;
    std::vector<std::string> errors;
    SetLoading frames;
    // walk comes twice below, which needs repeats; order matters because each delay belongs to the
    // frame in the same place.
    frames.byName = frames.inOrder = frames.repeats = true;
    const GlyphSet set = f.load({"walk.L16", "heart.L16", "walk.L16"}, frames, errors);
    // 65535 is the largest value sixteen bits hold, so a delay read through a narrower or signed
    // sixteen-bit type would come back changed.
    ASSERT_EQ(writeFrames(set, {100, 250, 65535}, f.dir / "walk.h", "walk").error, "");
    std::vector<DecodedGlyph> glyphs;
    std::string error, delays;
    ASSERT_TRUE(DecodeFile(f.dir / "walk.h", {}, glyphs, error, &delays)) << error;
    EXPECT_EQ(delays, "100,250,65535");
    ASSERT_EQ(glyphs.size(), 3u);
    // The number in the name keeps the two walk frames in files of their own, while the delays go
    // into one file for the whole animation, without a number.
    EXPECT_EQ(glyphs[2].fileName, "walk-02.L16");
    EXPECT_EQ(DelaysFileFor(glyphs[0].fileName), "walk.delays");
    // Any other header has none.
    ASSERT_EQ(exportGlyph(f.dir / "A.L16", 0, "", formatOf("mono"), {}).error, "");
    // delays still holds the frames' text from the call before, so the empty string shows that
    // decoding clears it and does not just leave it alone.
    ASSERT_TRUE(DecodeFile(f.dir / "A.h", {}, glyphs, error, &delays)) << error;
    EXPECT_EQ(delays, "");
}

TEST(DecodeFile, ReadsAGfxFontBackIntoItsCells)
{
    TempDir dir;
    // Glyphs with ink in different places of the cell, and one with none.
    GlyphSet set;
    // The set is built by hand, so the rules loading would keep are kept here: the codes rise, and
    // grids gets one entry for each code in the same order.
    set.gridSize = 16;
    set.codes = {' ', 'A', 'B', 'Z'};
    // Lit dots as column and row, one list for each code. The space has none, B's two lie in
    // opposite corners and so need the whole cell, and Z's is a single dot, a box of 1 x 1.
    const std::vector<std::pair<int, int>> inks[]
        = {{}, {{3, 2}, {9, 12}}, {{0, 15}, {15, 0}}, {{7, 7}}};
    for (const auto &ink : inks) {
        DotGrid grid(16);
        for (const auto &[c, r] : ink)
            grid.Dots[c][r] = clWhite;
        set.grids.push_back(grid);
    }
    FormatChoice gfx;
    gfx.target = FindLibraryTarget("adafruit-gfxfont");
    gfx.format = &gfx.target->pixelFormat();
    // The four combinations must decode alike but for the left shift, since ranges change how the
    // characters are listed and not what their glyphs look like.
    for (bool proportional : {false, true}) {
        for (bool ranges : {false, true}) {
            gfx.font.proportional = proportional;
            gfx.ranges = ranges;
            const Outcome written = writeFont(set, dir / "gfx.h", "gfx", gfx);
            ASSERT_EQ(written.error, "");
            std::vector<DecodedGlyph> glyphs;
            std::string error;
            ASSERT_TRUE(DecodeFile(dir / "gfx.h", {}, glyphs, error)) << error;
            ASSERT_EQ(glyphs.size(), 4u);
            for (std::size_t g = 0; g < 4; ++g) {
                EXPECT_EQ(glyphs[g].fileName, FileNameOfCharacter(set.codes[g]) + ".L16");
                // A proportional font's boxes start at the cell's left edge.
                int left = 16;
                // Finds the leftmost lit column. 16 lies past the last column, so it serves as the
                // start value; for the space it stays 16, but the loop that uses it then has no
                // dots to place.
                for (const auto &[c, r] : inks[g])
                    left = std::min(left, c);
                DotGrid expected(16);
                // In a proportional font A's dots at columns 3 and 9 have left = 3 and are
                // expected at 0 and 6, while their rows, 2 and 12, do not move. B starts at column
                // 0 and stays where it is.
                for (const auto &[c, r] : inks[g])
                    expected.Dots[proportional ? c - left : c][r] = clWhite;
                EXPECT_EQ(glyphs[g].grid.Dots, expected.Dots)
                    << glyphs[g].fileName << (proportional ? " proportional" : "")
                    << (ranges ? " in ranges" : "");
            }
        }
    }
}

// A proportional font keeps the lit boxes only; decode puts each back where its metrics say, the
// rest of the cell the background.
TEST(DecodeFile, ReadsAProportionalFontsBoxesBackIntoTheirCells)
{
    TempDir dir;
    GlyphSet set;
    set.gridSize = 16;
    set.codes = {' ', 'A', 'B', 0x4E00};
    for (int g = 0; g < 4; ++g) {
        DotGrid grid(16);
        // Glyph g gets up to 5 * g dots, so the first is blank. For g = 1, k = 1 the dot is at
        // column (3 + 1) % 11 + 1 = 5 and row 5 % 9 + 1 = 6. The largest column is 10 + 3 = 13 and
        // the largest row 8 + 3 = 11, inside the cell of 16. Every third dot, from k = 0, has a
        // colour that some formats cannot keep.
        for (int k = 0; g > 0 && k < 5 * g; ++k)
            grid.Dots[(3 * k + g) % 11 + g][(5 * k) % 9 + g]
                = k % 3 ? clRed : rgbColor(0x12, 0x34, 0x56);
        set.grids.push_back(grid);
    }
    for (const char *format : {"rgb888", "indexed", "codes", "rgb565"}) {
        FormatChoice choice = formatOf(format);
        choice.font.proportional = true;
        // The editor's codes are the default choice, not a format picked by name. The assignment
        // wipes the options set above, so proportional has to be set again.
        if (std::string(format) == "codes")
            choice = FormatChoice(), choice.font.proportional = true;
        choice.force = true; // each format over the header of the one before
        ASSERT_EQ(writeFont(set, dir / "p.h", "p", choice).error, "") << format;
        const std::string text = readFile(dir / "p.h");
        EXPECT_EQ(text.find("define p_data"), std::string::npos) << format << ": no whole cells";
        std::vector<DecodedGlyph> glyphs;
        std::string error;
        ASSERT_TRUE(DecodeFile(dir / "p.h", {}, glyphs, error)) << format << ": " << error;
        ASSERT_EQ(glyphs.size(), 4u);
        for (std::size_t g = 0; g < 4; ++g) {
            DotGrid expected = set.grids[g];
            // Worked out by channel: 0x12 is 18, its top five bits are 2, and 2 * 8 + 2 / 4 = 16,
            // or 0x10. 0x34 is 52, its top six bits are 13, and 13 * 4 + 13 / 16 = 52, unchanged.
            // 0x56 is 86, its top five bits are 10, and 10 * 8 + 10 / 4 = 82, or 0x52. Red and
            // black survive as they are.
            if (std::string(format) == "rgb565") // 5, 6 and 5 bits a channel, widened back
                for (auto &column : expected.Dots)
                    for (TColor &dot : column)
                        if (dot == rgbColor(0x12, 0x34, 0x56))
                            dot = rgbColor(0x10, 0x34, 0x52);
            if (std::string(format) == "codes") // the C array's codes keep only the sixteen
                for (auto &column : expected.Dots)
                    for (TColor &dot : column)
                        if (dot == rgbColor(0x12, 0x34, 0x56))
                            dot = clBlack;
            // The whole cell is compared, so a box put back one column or row off fails, and so
            // does a dot outside it that is not the background.
            EXPECT_EQ(glyphs[g].grid.Dots, expected.Dots) << format << " " << glyphs[g].fileName;
        }
    }
}

} // namespace
} // namespace vexa
