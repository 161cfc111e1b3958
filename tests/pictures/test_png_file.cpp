// PNG files through libpng: pictures of every colour type and depth that ImageMagick writes read
// back as ImageMagick itself decodes them (16-bit channels rounded to 8), rows written a row at a
// time read back by ImageMagick, and the files that must be refused.
#include "pictures/png_file.h"
#include "support/glyphs.h"
#include "support/processes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vexa {
namespace {

using namespace test;

/// A test picture of 7 x 5 pixels in many colours, some see-through: odd sizes catch rows
/// that are padded or cut.
const char kDraw[] = "-size 7x5 gradient:red-blue -fill '#00FF0080' -draw 'point 2,2' "
                     "-fill '#FFFFFF00' -draw 'point 6,4'";

TEST(PngFile, EveryColorTypeAndDepthReadsAsImageMagickDecodesIt)
{
    struct Case {
        const char *name, *options;
    };
    const Case cases[] = {
        {"rgba 8", "PNG32:"},
        {"rgb 8", "-alpha off PNG24:"},
        {"rgba 16", "-depth 16 PNG64:"},
        {"rgb 16", "-alpha off -depth 16 PNG48:"},
        {"palette", "-alpha off -colors 5 PNG8:"},
        {"palette with transparency", "-colors 6 PNG8:"},
        {"grey 8", "-colorspace gray -alpha off -depth 8 PNG:"},
        {"grey 1",
            "-colorspace gray -alpha off -threshold 50% -depth 1 -define png:bit-depth=1 PNG:"},
        {"grey with alpha", "-colorspace gray -define png:color-type=4 PNG:"},
        {"interlaced", "-interlace PNG PNG32:"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        const std::string file = dir / "x.png";
        // the options end in the file's format: PNG8:'x.png'
        ASSERT_EQ(
            shell("convert " + std::string(kDraw) + " " + c.options + "'" + file + "' 2>/dev/null"),
            0)
            << c.name;
        // ImageMagick's own decoding at 16 bits a channel, each rounded to the nearest of 8
        // bits (v / 257): exact for an 8-bit file, the closest value for a 16-bit one.
        ASSERT_EQ(
            shell("convert '" + file + "' -depth 16 -endian MSB rgba:'" + dir / "x.rgba" + "'"), 0);
        const std::string wide = readFile(dir / "x.rgba");
        std::string expected;
        for (std::size_t i = 0; i + 1 < wide.size(); i += 2) {
            const unsigned v = unsigned(static_cast<unsigned char>(wide[i])) << 8
                | static_cast<unsigned char>(wide[i + 1]);
            expected += char((v + 128) / 257);
        }
        Picture picture;
        std::string error;
        ASSERT_TRUE(ReadPng(readFile(file), 64, 1000, picture, error)) << c.name << ": " << error;
        ASSERT_EQ(picture.width, 7) << c.name;
        ASSERT_EQ(picture.height, 5) << c.name;
        std::string got;
        for (std::uint32_t p : picture.pixels)
            got += {char(p >> 16), char(p >> 8), char(p), char(p >> 24)};
        EXPECT_EQ(got, expected) << c.name;
    }
}

TEST(PngFile, RowsWrittenOneAtATimeAreWhatImageMagickReads)
{
    for (bool alpha : {false, true}) {
        std::string png;
        PngWriter writer(png);
        const int width = 9, height = 4, channels = alpha ? 4 : 3;
        ASSERT_TRUE(writer.Begin(width, height, alpha));
        std::string pixels;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < channels; ++k)
                    row += char(x * 28 + y * 60 + k * 85);
            ASSERT_TRUE(writer.Row(reinterpret_cast<const std::uint8_t *>(row.data())));
            pixels += row;
        }
        ASSERT_TRUE(writer.End()) << writer.Error();
        TempDir dir;
        writeFile(dir / "x.png", png);
        ASSERT_EQ(shell("convert '" + dir / "x.png" + "' -depth 8 " + (alpha ? "rgba" : "rgb")
                      + ":'" + dir / "x.raw" + "'"),
            0);
        EXPECT_EQ(readFile(dir / "x.raw"), pixels) << (alpha ? "RGBA" : "RGB");
    }
}

TEST(PngFile, WhatCannotBeAPictureIsRefused)
{
    TempDir dir;
    ASSERT_EQ(shell("convert " + std::string(kDraw) + " PNG32:'" + dir / "x.png" + "'"), 0);
    const std::string whole = readFile(dir / "x.png");
    Picture picture;
    std::string error;
    // too large: refused from the header, before any row, with the size said
    EXPECT_FALSE(ReadPng(whole, 6, 1000, picture, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(picture.width, 7);
    EXPECT_EQ(picture.height, 5);
    EXPECT_FALSE(ReadPng(whole, 64, 34, picture, error));
    EXPECT_EQ(error, "");
    // cut short, not a PNG, a broken chunk
    for (const std::string &bytes :
        {whole.substr(0, whole.size() / 2), std::string("GIF89a"), whole.substr(0, 40) + "x"}) {
        EXPECT_FALSE(ReadPng(bytes, 64, 1000, picture, error));
        EXPECT_NE(error, "");
    }
}

} // namespace
} // namespace vexa
