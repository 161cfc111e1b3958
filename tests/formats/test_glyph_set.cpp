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

/// The codes from first to last.
std::vector<std::uint32_t> run(std::uint32_t first, std::uint32_t last)
{
    std::vector<std::uint32_t> codes;
    for (std::uint32_t c = first; c <= last; ++c)
        codes.push_back(c);
    return codes;
}

// Every form a set of characters is written in, the forms other converters take among them,
// and each character once however often it is named.
TEST(ParseCharacterSet, EveryFormOnceEach)
{
    const std::pair<const char *, std::vector<std::uint32_t>> cases[] = {
        {"AAB", {'A', 'B'}},
        {"Hello, world", {'H', 'e', 'l', 'o', ',', ' ', 'w', 'r', 'd'}},
        {"A-C", run('A', 'C')},
        {"U+0020-U+007E", run(0x20, 0x7E)},
        {"0x20-0x7E", run(0x20, 0x7E)},
        {"0x41", {'A'}},
        {"32-126", run(32, 126)},
        {"0-9", run('0', '9')}, // single digits are the characters themselves
        {"0-9A-F0-9",
            [] {
                std::vector<std::uint32_t> v = run('0', '9');
                for (std::uint32_t c = 'A'; c <= 'F'; ++c)
                    v.push_back(c);
                return v;
            }()},
        {"-A", {'-', 'A'}},
        {"A-", {'A', '-'}},
        {"0x", {'0', 'x'}}, // no digits after it: the characters
        {"A-CB", {'A', 'B', 'C'}},
    };
    for (const auto &[text, want] : cases) {
        std::vector<std::uint32_t> codes;
        std::string error;
        ASSERT_TRUE(ParseCharacterSet(text, codes, error)) << text << ": " << error;
        EXPECT_EQ(codes, want) << text;
    }
    for (const char *wrong : {"C-A", "0x110000", "U+12", "1114112-1114120", ""}) {
        std::vector<std::uint32_t> codes;
        std::string error;
        EXPECT_FALSE(ParseCharacterSet(wrong, codes, error)) << wrong;
    }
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
