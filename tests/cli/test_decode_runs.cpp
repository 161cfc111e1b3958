// The way back: every format and target of every reference glyph exported, decoded and compared
// with the dots as the format keeps them (worked out here from the dot file); a font decoded into
// its characters; another program's array in a style unlike Vexa's; the errors.
#include "formats/c_source.h"
#include "support/format_formulas.h"
#include "support/glyphs.h"
#include "support/processes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace vexa {
namespace {

using namespace test;

/// The colour a dot comes back as, 0xRRGGBB, when its format keeps only so much of it.
using Keep = unsigned long (*)(unsigned long rgb);

// For formats that hold all 24 bits of a dot, and for the indexed ones, which are expected to
// bring back full colours through their palette.
unsigned long exact(unsigned long rgb)
{
    return rgb;
}

// For one-bit formats: only black stays black, and even 0x000001 is expected back as 0xFFFFFF.
unsigned long lit(unsigned long rgb)
{
    return rgb ? 0xFFFFFF : 0;
}

// The curve is applied to each channel alone and rounded to the nearest whole number; 0 and 255
// stay as they are, while 0x80 gives 255 * (128/255)^2.2, about 56, so 0x80FF00 becomes 0x38FF00.
// The decoder is expected to return these changed values, not to undo the curve.
unsigned long gamma22(unsigned long rgb)
{
    unsigned long out = 0;
    for (int shift : {16, 8, 0})
        out |= (unsigned long)std::floor(255.0 * std::pow((rgb >> shift & 0xFF) / 255.0, 2.2) + 0.5)
            << shift;
    return out;
}

// Takes the contents of a dot file, not its path, and keeps the order of dotsOf, so two results
// can be compared index by index.
std::vector<unsigned long> rgbOf(const std::string &dotFile)
{
    std::vector<unsigned long> out;
    for (const Dot &dot : dotsOf(dotFile))
        out.push_back(dot.rgb());
    return out;
}

/// The words of a line of options, split at blanks.
std::vector<std::string> words(const std::string &line)
{
    std::vector<std::string> out;
    for (std::size_t at = 0; at < line.size();) {
        // After the last blank find gives npos, which min turns into the end of the line, so the
        // last word is kept too. Two blanks in a row make end equal to at, and no empty word is
        // added.
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at)
            out.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// One row of the round trip: the options the glyph is exported with, and the function that tells
// what each of its dots must be after decoding.
struct Way {
    const char *options; ///< of export
    Keep keep;
};

TEST(Decode, EveryFormatAndTargetComesBackAsTheFormatKeepsIt)
{
    // The rows with another order, start or serpentine path still expect every dot in its old
    // place, because keep works on single dots. Decode is given none of these options below, so it
    // has to learn format and layout from the header alone.
    const Way ways[] = {{"--format rgb565", keep565}, {"--format rgb565 --swap-bytes", keep565},
        {"--format bgr565", keep565}, {"--format rgb888", exact}, {"--format grb888", exact},
        {"--format rgb332", keep332}, {"--format mono", lit}, {"--format mono-lsb", lit},
        {"--format mask", lit}, {"--format mono-pages", lit}, {"--format indexed", exact},
        {"--format rgb888 --order columns --serpentine --start bottom-right", exact},
        {"--format rgb565 --serpentine --start top-right", keep565},
        {"--format grb888 --gamma 2.2", gamma22}, {"--format rgb888 --progmem --source", exact},
        {"--target adafruit-gfx-rgb", keep565}, {"--target adafruit-gfx-rgb-mask", keep565},
        {"--target adafruit-gfx-bitmap", lit}, {"--target adafruit-gfx-xbitmap", lit},
        {"--target u8g2-xbm", lit}, {"--target tft-espi", keep565}, {"--target ssd1306", lit},
        {"--target lvgl-rgb565", keep565}, {"--target lvgl-rgb888", exact},
        {"--target lvgl-indexed", exact}};
    for (const char *glyph :
        {"red.L16", "A1.L16", "quad.L16", "tones.L16", "many.L16", "palette.L32", "many.L32"}) {
        // The expected dots come straight from the reference file, so a mistake made alike by
        // export and decode still shows.
        const std::vector<unsigned long> dots
            = rgbOf(readFile(dataPath("formats/" + std::string(glyph))));
        for (const Way &way : ways) {
            if (std::string(way.options) == "--format indexed" && std::string(glyph) == "many.L32")
                continue; // its 200 colours do fit; the 1024 of none here would not
            // Both folders are new for each way: no header is left over from the way before, and
            // decoding into a separate folder means the source glyph can't be read back by mistake
            // as the result.
            TempDir dir, out;
            writeFile(dir / glyph, readFile(dataPath("formats/" + std::string(glyph))));
            // Export names its header after the glyph without its ending: many.L16 gives many.h,
            // and decode is expected to give many.L16 again.
            const std::string base = std::string(glyph).substr(0, std::string(glyph).find('.'));
            std::vector<std::string> exportRun = {"export"};
            for (const std::string &word : words(way.options))
                exportRun.push_back(word);
            exportRun.push_back(dir / glyph);
            const Result exported = vexaGlyph(exportRun);
            ASSERT_EQ(exported.status, 0) << way.options << "\n" << exported.err;
            const Result decoded = vexaGlyph({"decode", "-o", out.path(), dir / (base + ".h")});
            ASSERT_EQ(decoded.status, 0) << way.options << "\n" << decoded.err;
            const std::vector<unsigned long> back = rgbOf(readFile(out / glyph));
            // This has to stop the test before the loop, which indexes back by the length of dots.
            ASSERT_EQ(back.size(), dots.size()) << glyph << " " << way.options;
            for (std::size_t i = 0; i < dots.size(); ++i)
                ASSERT_EQ(back[i], way.keep(dots[i] & 0xFFFFFF))
                    << glyph << " " << way.options << ": dot " << i;
        }
    }
}

// A raw file is decoded with its format and size given on the command line, and the result must
// bear the raw file's base name with the size as its ending.
TEST(Decode, ARawFileComesBackWithItsFormatAndSize)
{
    TempDir dir;
    for (const char *format : {"rgb565", "indexed", "mono-pages"}) {
        writeFile(dir / "many.L16", readFile(dataPath("formats/many.L16")));
        // From the second round on, many.bin of the round before is still in the folder, hence
        // --force. The glyph is removed after the export, so the many.L16 read further down can
        // only come from decode.
        ASSERT_EQ(
            vexaGlyph({"export", "--force", "--raw", "--format", format, dir / "many.L16"}).status,
            0);
        ::unlink((dir / "many.L16").c_str());
        ASSERT_EQ(
            vexaGlyph({"decode", "--format", format, "--size", "16", dir / "many.bin"}).status, 0)
            << format;
        const std::vector<unsigned long> back = rgbOf(readFile(dir / "many.L16"));
        const std::vector<unsigned long> dots = rgbOf(readFile(dataPath("formats/many.L16")));
        // The last branch serves mono-pages; a format added to the loop would fall into it as well
        // unless it gets a branch of its own.
        const Keep keep = std::string(format) == "rgb565" ? keep565
            : std::string(format) == "indexed"            ? exact
                                                          : lit;
        for (std::size_t i = 0; i < dots.size(); ++i)
            ASSERT_EQ(back[i], keep(dots[i])) << format << " dot " << i;
    }
}

TEST(Decode, AFontComesBackAsOneFileACharacter)
{
    TempDir dir, out;
    std::vector<std::string> font = {"font", "--format", "rgb888", "-o", dir / "font.h"};
    // Four ways to name a character by its file: a code point, the letter itself, a hexadecimal
    // number and a letter outside ASCII. 0x42 is B, and U+002F is the slash, which can't stand in
    // a file name as itself.
    for (const char *file : {"U+002F.L16", "A.L16", "0x42.L16", "\u00e9.L16"}) {
        writeFile(dir / file, readFile(dataPath(std::string("set/") + file)));
        font.push_back(dir / file);
    }
    ASSERT_EQ(vexaGlyph(font).status, 0);
    ASSERT_EQ(vexaGlyph({"decode", "-o", out.path(), dir / "font.h"}).status, 0);
    // by the name rule: a letter as itself, anything else as U+XXXX
    EXPECT_EQ(
        out.entries(), (std::vector<std::string> {"A.L16", "B.L16", "U+002F.L16", "U+00E9.L16"}));
    // The files can be compared whole, not dot by dot, because rgb888 loses nothing of a colour.
    EXPECT_EQ(readFile(out / "A.L16"), readFile(dataPath("set/A.L16")));
    EXPECT_EQ(readFile(out / "B.L16"), readFile(dataPath("set/0x42.L16")));
    EXPECT_EQ(readFile(out / "U+00E9.L16"), readFile(dataPath("set/\u00e9.L16")));
}

// Reads one initialiser with ReadCStringObject and with a compiled program, and compares the
// bytes. An octal escape takes at most three digits, so \1234 is the byte 0x53 followed by the
// character 4. The second half checks the messages for texts that must be refused.
TEST(Decode, AStringObjectReadsAsTheCompilerReadsIt)
{
    // The escapes a font's store may hold and those another writer might use, each read by the
    // host compiler too, byte for byte.
    const std::string initialiser = R"("\x00\x7F\xff\xAb" /* a comment */ "\101\0\1234\7"
    "\n\t\\\"\'\?\a" "plain ? text")";
    // The union's tag and the object share one name, and the tag comes first with a brace after
    // it, so the reader must tell the two apart to find the right initialiser.
    const std::string text = "static const union s_store { unsigned char bytes[64]; } "
                             "s_store __attribute__((aligned(4))) = {\n    "
        + initialiser + "\n};\n";
    std::string bytes, error;
    ASSERT_TRUE(ReadCStringObject(text, "s_store", bytes, error)) << error;

    TempDir dir;
    // The program prints the whole array of 64 bytes, not a string, so zero bytes inside the data
    // don't cut the output short.
    writeFile(dir / "print.c",
        text
            + "#include <stdio.h>\nint main(void)\n{\n    unsigned i;\n"
              "    for (i = 0; i < sizeof s_store.bytes; ++i)\n"
              "        putchar(s_store.bytes[i]);\n    return 0;\n}\n");
    // The program runs only if it compiled, so a status of 0 covers both steps.
    ASSERT_EQ(shell("cc -std=c99 -o '" + dir / "print" + "' '" + dir / "print.c" + "' && '"
                  + dir / "print" + "' >'" + dir / "out" + "'"),
        0);
    std::string compiled = readFile(dir / "out");
    compiled.resize(bytes.size()); // the rest is the array's zero fill
    EXPECT_EQ(bytes, compiled);

    // The messages count lines from 1 and name the line where the trouble is: the 3 stands on the
    // second line of its text. The first case has no line to name, as no string object of that
    // name is found.
    for (const auto &[source, message] :
        std::initializer_list<std::pair<const char *, const char *>> {
            {"static const int x_store = 3;", "it defines no x_store"},
            {"const union u x_store = {\n\"ab\", 3 };",
                "line 2: the initialiser of x_store holds more than strings"},
            {"const union u x_store = { \"ab\"", "line 1: the initialiser of x_store does not end"},
            {"const union u x_store = { \"ab\n\" };", "line 1: a string does not end on its line"},
        }) {
        std::string got;
        EXPECT_FALSE(ReadCStringObject(source, "x_store", got, error)) << source;
        EXPECT_EQ(error, message) << source;
    }
}

/// What the host compiler makes of a C file that defines the string NAME: the bytes it holds,
/// or nullopt when it fails (or, strict, warns).
std::optional<std::string> compiledStore(
    const std::string &source, const std::string &name, bool strict = true)
{
    TempDir dir;
    // The loop stops one short of sizeof to leave out the closing zero that C adds: \"ab\" has a
    // size of 3 and prints 2 bytes. This needs an array of unstated length, as in the cases below.
    writeFile(dir / "print.c",
        source
            + "\n#include <stdio.h>\nint main(void)\n{\n    unsigned i;\n"
              "    for (i = 0; i + 1 < sizeof "
            + name + "; ++i)\n        putchar(" + name + "[i]);\n    return 0;\n}\n");
    // Strict turns each warning into a failure, so a doubtful escape gives nullopt. Compiling and
    // running are joined, so either one failing does the same.
    if (shell(std::string("cc -std=c99 ") + (strict ? "-Werror" : "") + " -o '" + dir / "print"
            + "' '" + dir / "print.c" + "' 2>/dev/null && '" + dir / "print" + "' >'" + dir / "out"
            + "'")
        != 0)
        return std::nullopt;
    return readFile(dir / "out");
}

TEST(Decode, TheReaderReadsStringsAsTheCompilerDoes)
{
    // Each text defines x_store; what the reader reads must be what the compiler reads, and
    // what the compiler warns of, the reader refuses, naming the line and the escape.
    struct Case {
        // Shown with a failed check through SCOPED_TRACE, as the sources are hard to tell apart in
        // the output.
        const char *name;
        std::string source;
        const char *refusal; ///< the reader's message, or nullptr where it reads the store
        bool compilerWarns = false;
    };
    const Case cases[] = {
        {"a splice inside a string", "static const char x_store[] = { \"ab\\\ncd\\\n\\101\" };",
            nullptr},
        {"a splice inside an escape", "static const char x_store[] = { \"\\x4\\\n1\\\\\\\nn\" };",
            nullptr},
        {"a splice with blanks before its line end",
            "static const char x_store[] = { \"ab\\ \t\ncd\" };", nullptr, true},
        {"a splice in the declarator", "static const char x_st\\\nore[] = { \"ab\" };", nullptr},
        {"CR LF line ends", "static const char x_store[] =\r\n{ \"a\"\r\n \"b\\\r\nc\" };\r\n",
            nullptr},
        {"a universal character name",
            "static const char x_store[] = { \"caf\\u00e9 \\U0001F600\" };", nullptr},
        {"a hex escape out of range", "static const char x_store[] = {\n\"\\x100\" };",
            "line 2: the escape \\x100 is out of the range of a char"},
        {"an octal escape out of range", "static const char x_store[] = { \"\\777\" };",
            "line 1: the escape \\777 is out of the range of a char"},
        {"an escape C lacks", "static const char x_store[] = { \"\\q\" };",
            "line 1: the escape \\q is not one of C's"},
        {"a universal name of no character", "static const char x_store[] = { \"\\u0041\" };",
            "line 1: the escape \\u0041 names no character a string may hold"},
        {"an escape past a splice's line", "static const char x_store[] =\\\n\\\n { \"\\q\" };",
            "line 3: the escape \\q is not one of C's"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes, error;
        const bool read = ReadCStringObject(c.source, "x_store", bytes, error);
        // A case the compiler only warns of is compiled without -Werror, so that its bytes can
        // still be compared.
        const std::optional<std::string> compiled
            = compiledStore(c.source, "x_store", !c.compilerWarns);
        if (!c.refusal) {
            ASSERT_TRUE(read) << error;
            // This must stop the test before compiled is dereferenced, since an empty optional
            // holds nothing to read.
            ASSERT_TRUE(compiled.has_value());
            EXPECT_EQ(bytes, *compiled);
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(error, c.refusal);
            // The refusal must be shared: a text the reader turns down but the compiler accepts
            // without a warning fails here.
            EXPECT_FALSE(compiled.has_value()) << "the compiler takes it";
        }
    }
}

TEST(Decode, TheReaderJoinsLinesAsThePreprocessorDoes)
{
    // The line numbers of values after splices and CR LF, against the preprocessor's own.
    const std::string source
        = "static const unsigned char a[] = {\r\n 1, \\\r\n 2,\\\n\n 3 \\ \n, 4 };\n"
          "#define BIG \\\n 99999999999999999999999\n";
    std::vector<CArray> arrays;
    std::string error;
    // The value of BIG is too large, yet the arrays must still be read; only ReadCDefines, further
    // down, is expected to report it.
    ASSERT_TRUE(ReadCArrays(source, arrays, error)) << error;
    ASSERT_EQ(arrays.size(), 1u);
    EXPECT_EQ(arrays[0].values, (std::vector<std::uint64_t> {1, 2, 3, 4}));
    TempDir dir;
    writeFile(dir / "a.c", "");
    std::string marked = source;
    // Each value replaced by __LINE__, as the preprocessor numbers it.
    for (const char *v : {" 1,", " 2,", " 3 ", ", 4 "}) {
        // The blanks and commas make sure that the array's own value is found. Only the digit is
        // replaced, so \" 1,\" becomes \" __LINE__,\" and no line break is added or lost that
        // would shift the numbers.
        const std::size_t at = marked.find(v);
        ASSERT_NE(at, std::string::npos);
        marked.replace(at, std::strlen(v),
            std::string(v).replace(std::string(v).find_first_of("1234"), 1, "__LINE__"));
    }
    writeFile(dir / "a.c", marked);
    // -P leaves out the line markers cpp would otherwise write between the lines, so its output is
    // plain C for ReadCArrays.
    ASSERT_EQ(shell("cpp -P '" + dir / "a.c" + "' >'" + dir / "a.i" + "' 2>/dev/null"), 0);
    std::vector<CArray> numbered;
    ASSERT_TRUE(ReadCArrays(readFile(dir / "a.i"), numbered, error)) << error;
    ASSERT_EQ(numbered.size(), 1u);
    // The values of the second array are line numbers, so they are compared with the lines noted
    // for the first. Both are copied into vectors of int to have one type.
    EXPECT_EQ(std::vector<int>(arrays[0].lines.begin(), arrays[0].lines.end()),
        std::vector<int>(numbered[0].values.begin(), numbered[0].values.end()));

    // A value too large for any integer type, in a #define or an array, names its line.
    std::vector<std::pair<std::string, std::uint64_t>> defines;
    EXPECT_FALSE(ReadCDefines(source, defines, error));
    EXPECT_EQ(error,
        "line 7: the value of BIG: 99999999999999999999999 is too large for any integer type");
    // The message quotes only the first 40 digits and gives the full length, so a huge number
    // can't flood it.
    const std::string huge(10000, '9');
    EXPECT_FALSE(ReadCArrays("const int b[] = {\n" + huge + "};", arrays, error));
    EXPECT_EQ(error,
        "line 2: " + huge.substr(0, 40)
            + "... (10000 characters) is too large for any integer type");
}

TEST(Decode, AnotherProgramsArrayInItsOwnStyle)
{
    TempDir dir;
    // Decimal, octal, character literals, casts, suffixes, comments, a preprocessor line and odd
    // line breaks; a second array that is not the one asked for.
    std::string values;
    for (int i = 0; i < 256; ++i) {
        // As 7 shares no factor with 256, each byte value turns up exactly once. Dot 3 has the
        // value 21 and is written 025; dot 0 gets a cast, a suffix, a comment and the #define line
        // all at once.
        const int v = (i * 7) % 256;
        char octal[8];
        std::snprintf(octal, sizeof octal, "0%o", v);
        values += i % 5 == 0 ? "(uint8_t)" : "";
        values += i % 3 == 0 ? std::string(octal) : std::to_string(v);
        values += i % 4 == 0 ? "u" : "";
        values += i % 9 == 0 ? " /* a dot */," : ",";
        values += i % 11 == 0 ? "\n#define NOISE 1\n" : " ";
    }
    // The braces inside the title string must not be taken for an array. The first array holds two
    // values ahead of the 256, though it declares 256, and the second breaks its declaration over
    // several lines.
    writeFile(dir / "other.c",
        "// from another tool\n#include <stdint.h>\nconst char *title = \"{ 1, 2 }\";\n"
        "static const uint8_t other_icon [256] = { 'A', 0x41,\n  "
            + values
            + "};\n"
              "const unsigned char picture[]\n=\n{\n"
            + values + "\n};\n");
    // The array is chosen by name, and the decoded file is named after it, not after other.c.
    const Result named = vexaGlyph(
        {"decode", "--format", "rgb332", "--size", "16", "--array", "picture", dir / "other.c"});
    ASSERT_EQ(named.status, 0) << named.err;
    const std::vector<unsigned long> back = rgbOf(readFile(dir / "picture.L16"));
    ASSERT_EQ(back.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        const unsigned long v = (unsigned long)((i * 7) % 256);
        // An rgb332 value holds three bits of red, three of green and two of blue. Each part is
        // moved to the top of a byte before it is widened: dot 1 is 7, so red is 0, green 0x20 and
        // blue 0xC0.
        const unsigned long rgb = widened((v >> 5) << 5, 3) << 16
            | widened(((v >> 2) & 7) << 5, 3) << 8 | widened((v & 3) << 6, 2);
        ASSERT_EQ(back[std::size_t(i)], rgb) << "dot " << i;
    }
    // the first array is taken when none is named: it has 258 values, which is wrong
    TempDir out;
    const Result first = vexaGlyph(
        {"decode", "--format", "rgb332", "--size", "16", "-o", out.path(), dir / "other.c"});
    EXPECT_NE(first.status, 0);
    EXPECT_NE(first.err.find(
                  "its array other_icon holds 258 values, and a 16x16 glyph in rgb332 takes 256"),
        std::string::npos)
        << readFile(out / "err");
    // a value too large, named with its line
    writeFile(
        dir / "big.c", "const uint8_t big[256] = {\n" + std::string(40 * 3, ' ') + "0x100,\n" + [] {
            // With 0x100 in front, these 255 zeros make up the 256 values the size takes, so it is
            // the range of the first value and not the count that fails.
            std::string rest;
            for (int i = 1; i < 256; ++i)
                rest += "0,";
            return rest;
        }() + "};\n");
    const Result big = vexaGlyph(
        {"decode", "--format", "rgb332", "--size", "16", "-o", out.path(), dir / "big.c"});
    EXPECT_NE(big.status, 0);
    EXPECT_NE(
        big.err.find("value 0 (0x100) on line 2 is out of the range of rgb332"), std::string::npos)
        << readFile(out / "err");
    // A refused array must leave no glyph behind.
    EXPECT_FALSE(exists(out / "big.L16"));
}

} // namespace
} // namespace vexa

namespace vexa {
namespace {

using namespace test;

/// The set of named icons, as files in dir: the file name and the reference glyph it copies.
const std::pair<const char *, const char *> kIcons[] = {{"heart.L32", "formats/palette.L32"},
    {"battery-full.L32", "formats/many.L32"}, {"x.L32", "red.L32"}};

// Packs three icons into one header and has a small C program look each of them up by name. What
// it prints must equal the values of each file's own export, and the same icons, packed again
// without loss, must decode into the same files.
TEST(IconSet, EveryNameIsFoundAndHoldsItsFilesExport)
{
    TempDir dir;
    std::vector<std::string> files;
    for (auto [file, from] : kIcons) {
        writeFile(dir / file, readFile(dataPath(from)));
        files.push_back(dir / file);
    }
    std::vector<std::string> icons = {"icons", "--format", "rgb565", "-o", dir / "icons.h"};
    icons.insert(icons.end(), files.begin(), files.end());
    ASSERT_EQ(vexaGlyph(icons).status, 0);
    const std::string header = readFile(dir / "icons.h");
    // The constant is the header's name and the icon's name in capitals, with the hyphen turned
    // into an underscore, as a C name can't hold one.
    EXPECT_NE(header.find("ICONS_BATTERY_FULL"), std::string::npos);
    // Each file's own export, printed the way the program prints the icon it finds.
    std::string expected;
    for (auto [file, from] : kIcons) {
        const std::string name = std::string(file).substr(0, std::string(file).find('.'));
        TempDir own;
        // Every icon is exported under the name g, so its array can be looked for as g[1024], the
        // 32 by 32 values of rgb565.
        writeFile(own / "g.L32", readFile(dir / file));
        ASSERT_EQ(vexaGlyph({"export", "--format", "rgb565", own / "g.L32"}).status, 0);
        const std::string g = readFile(own / "g.h");
        expected += name + ":";
        // The search starts at the array, so any 0x before it is passed over. Six characters are
        // read each time, as in 0x01F4, and turned into decimal, because the program prints its
        // values with %u.
        for (std::size_t at = g.find("0x", g.find("g[1024]")); at != std::string::npos;
             at = g.find("0x", at + 1))
            expected += " " + std::to_string(std::stoul(g.substr(at, 6), nullptr, 16));
        expected += "\n";
    }
    expected += "nothing: none\n";
    // A name that isn't in the set must give a null pointer, printed as none. The exit status also
    // checks that the constant ICONS_X and the lookup of x lead to the same data.
    writeFile(dir / "find.c",
        "#include \"icons.h\"\n#include <stdio.h>\n"
        "int main(void)\n{\n"
        "    const char *names[] = {\"heart\", \"battery-full\", \"x\", \"nothing\"};\n"
        "    unsigned i, k;\n"
        "    for (i = 0; i < 4; ++i) {\n"
        "        const uint16_t *icon = icons_icon(names[i]);\n"
        "        printf(\"%s:\", names[i]);\n"
        "        if (!icon)\n            printf(\" none\");\n"
        "        for (k = 0; icon && k < icons_WIDTH * icons_HEIGHT; ++k)\n"
        "            printf(\" %u\", (unsigned)icon[k]);\n"
        "        printf(\"\\n\");\n    }\n"
        "    return icons_data[ICONS_X] == icons_icon(\"x\") ? 0 : 1;\n}\n");
    // The header must compile as C and as C++ with warnings treated as errors, and the program
    // must print the same in both.
    for (const char *compiler : {"cc -std=c99 -pedantic", "c++ -std=c++17 -x c++ -pedantic"}) {
        const std::string build = "cd '" + dir.path() + "' && " + compiler
            + " -Wall -Wextra -Werror -o find find.c 2>log && ./find >out";
        ASSERT_EQ(shell(build), 0) << compiler << "\n" << readFile(dir / "log");
        EXPECT_EQ(readFile(dir / "out"), expected) << compiler;
    }
    // and back into the same files
    TempDir out;
    // Packed anew in rgb888, since rgb565 drops low bits and the files are compared whole below.
    // The header from the first run is still there, hence --force.
    icons = {"icons", "--format", "rgb888", "--force", "-o", dir / "icons.h"};
    icons.insert(icons.end(), files.begin(), files.end());
    ASSERT_EQ(vexaGlyph(icons).status, 0);
    ASSERT_EQ(vexaGlyph({"decode", "-o", out.path(), dir / "icons.h"}).status, 0);
    for (auto [file, from] : kIcons)
        EXPECT_EQ(readFile(out / file), readFile(dir / file)) << file;
}

// Packs three frames with their delays and decodes them again. One glyph is given twice, so the
// test also shows that a repeated frame is kept and that the order is that of the command line.
TEST(Frames, TheHeaderHoldsTheFramesAndTheirDelaysInOrder)
{
    TempDir dir, out;
    writeFile(dir / "a.L16", readFile(dataPath("formats/A1.L16")));
    writeFile(dir / "b.L16", readFile(dataPath("formats/many.L16")));
    ASSERT_EQ(vexaGlyph({"frames", "--format", "rgb888", "--delays", "120,40,500", "-o",
                            dir / "walk.h", dir / "b.L16", dir / "a.L16", dir / "b.L16"})
                  .status,
        0);
    const std::string header = readFile(dir / "walk.h");
    // A 16 by 16 frame in rgb888 takes 16 * 16 * 3 = 768 bytes. The delays 120, 40 and 500 are
    // written in hexadecimal as 0x0078, 0x0028 and 0x01F4.
    EXPECT_NE(header.find("walk_frames[3][768]"), std::string::npos);
    EXPECT_NE(header.find("walk_delays[3] = {\n    0x0078, 0x0028, 0x01F4\n};"), std::string::npos)
        << header.substr(0, 600);
    ASSERT_EQ(vexaGlyph({"decode", "-o", out.path(), dir / "walk.h"}).status, 0);
    EXPECT_EQ(out.entries(),
        (std::vector<std::string> {"walk-00.L16", "walk-01.L16", "walk-02.L16", "walk.delays"}));
    // The delays come back in the decimal form that --delays takes, with a line end after them.
    EXPECT_EQ(readFile(out / "walk.delays"), "120,40,500\n");
    EXPECT_EQ(readFile(out / "walk-00.L16"), readFile(dir / "b.L16"));
    EXPECT_EQ(readFile(out / "walk-01.L16"), readFile(dir / "a.L16"));
    EXPECT_EQ(readFile(out / "walk-02.L16"), readFile(dir / "b.L16"));
}

} // namespace
} // namespace vexa
