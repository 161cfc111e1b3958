#include "formats/glyph_set.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(CharacterOfName, TheThreeFormsAndNothingElse)
{
    const std::pair<const char *, std::optional<std::uint32_t>> cases[] = {
        {"A", 0x41},
        {"\xC3\xA9", 0xE9}, // é
        {"\xE2\x82\xAC", 0x20AC}, // €
        {"\xF0\x9F\x98\x80", 0x1F600}, // an emoji, four bytes
        {"U+0041", 0x41},
        {"U+002F", 0x2F},
        {"U+10FFFF", 0x10FFFF},
        {"U+0000", 0},
        {"0x41", 0x41},
        {"0x7", 0x7},
        {"0x10FFFF", 0x10FFFF},
        {"0", 0x30}, // a digit is a character too
        {"U", 0x55},
        {"", std::nullopt},
        {"AB", std::nullopt},
        {"U+41", std::nullopt}, // too few digits
        {"U+0000041", std::nullopt}, // too many
        {"u+0041", std::nullopt},
        {"0x", std::nullopt},
        {"0x1234567", std::nullopt},
        {"0xG1", std::nullopt},
        {"U+D800", std::nullopt}, // a surrogate is no character
        {"0x110000", std::nullopt},
        {"\xC3", std::nullopt}, // cut short
        {"\xC0\x81", std::nullopt}, // overlong
        {"\xFF", std::nullopt},
    };
    for (auto [name, code] : cases)
        EXPECT_EQ(CharacterOfName(name), code) << '"' << name << '"';
}

TEST(CharacterLabel, PrintableItselfOtherwiseItsNumber)
{
    EXPECT_EQ(CharacterLabel(0x41), "A");
    EXPECT_EQ(CharacterLabel(0xE9), "\xC3\xA9");
    EXPECT_EQ(CharacterLabel(0x20), "U+0020");
    EXPECT_EQ(CharacterLabel(0x0A), "U+000A");
    EXPECT_EQ(CharacterLabel(0x7F), "U+007F");
}

} // namespace
} // namespace vexa
