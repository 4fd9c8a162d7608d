#include "common/text/cp1252.h"

#include <string>

#include <gtest/gtest.h>

namespace zore {
namespace {

TEST(Cp1252Test, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        EXPECT_EQ(CodePointToCp1252(Cp1252ToCodePoint(byte)), byte) << b;
        all.push_back(static_cast<char>(byte));
    }
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

// Texts are converted eight bytes at a time where they are ASCII: a byte
// beyond ASCII converts alike wherever it falls in a text of any length.
TEST(Cp1252Test, ConvertsAHighByteAtEveryPlaceOfShortAndLongTexts) {
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string text(length, 'a');
            text[at] = '\xE9';
            const std::string expected =
                std::string(at, 'a') + "\xC3\xA9" + std::string(length - at - 1, 'a');
            EXPECT_EQ(Cp1252ToUtf8(text), expected) << length << " " << at;
            std::string appended = "x";
            AppendCp1252AsUtf8(appended, text);
            EXPECT_EQ(appended, "x" + expected);
        }
    }
}

TEST(Cp1252Test, KnownCharacters) {
    const struct {
        unsigned char byte;
        char32_t cp;
        const char* utf8;
    } cases[] = {
        {'A', U'A', "A"},
        {0x80, 0x20AC, "\xE2\x82\xAC"},  // euro sign
        {0x8A, 0x0160, "\xC5\xA0"},      // S with caron
        {0x99, 0x2122, "\xE2\x84\xA2"},  // trade mark
        {0x9F, 0x0178, "\xC5\xB8"},      // Y with diaeresis
        {0xA0, 0x00A0, "\xC2\xA0"},
        {0xE9, 0x00E9, "\xC3\xA9"},  // e acute
        {0xFF, 0x00FF, "\xC3\xBF"},
        // The bytes left undefined stand for the C1 controls.
        {0x81, 0x0081, "\xC2\x81"},
        {0x8D, 0x008D, "\xC2\x8D"},
        {0x8F, 0x008F, "\xC2\x8F"},
        {0x90, 0x0090, "\xC2\x90"},
        {0x9D, 0x009D, "\xC2\x9D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToCodePoint(c.byte), c.cp) << int{c.byte};
        EXPECT_EQ(CodePointToCp1252(c.cp), c.byte) << int{c.byte};
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(Cp1252ToUtf8(byte), c.utf8) << int{c.byte};
        EXPECT_EQ(Utf8ToCp1252(c.utf8), byte) << int{c.byte};
    }
    EXPECT_EQ(Cp1252ToUtf8(std::string(1, '\0')), std::string(1, '\0'));
    EXPECT_EQ(Utf8ToCp1252("Pumpe \xE2\x82\xAC 5 \xC3\xA9t\xC3\xA9"), "Pumpe \x80 5 \xE9t\xE9");
}

TEST(Cp1252Test, CharactersOutsideCodePageRefused) {
    // C1 controls whose bytes Windows-1252 uses for printable characters.
    EXPECT_EQ(CodePointToCp1252(0x0080), std::nullopt);
    EXPECT_EQ(CodePointToCp1252(0x009F), std::nullopt);
    EXPECT_EQ(CodePointToCp1252(0x0100), std::nullopt);
    EXPECT_EQ(CodePointToCp1252(0x20AD), std::nullopt);
    EXPECT_EQ(CodePointToCp1252(0x1F600), std::nullopt);
    EXPECT_EQ(Utf8ToCp1252("Ma\xC4\x8D"), std::nullopt);                // c with caron
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC\xE2\x82\xAD"), std::nullopt);  // euro, kip
    EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80"), std::nullopt);          // emoji
    EXPECT_EQ(Utf8ToCp1252("\xC2\x80"), std::nullopt);                  // U+0080
}

TEST(Cp1252Test, MalformedUtf8Refused) {
    const char* cases[] = {
        "\x80",              // stray continuation byte
        "a\xC3",             // truncated two-byte sequence
        "\xE2\x82",          // truncated three-byte sequence
        "\xC3\x28",          // lead byte without continuation
        "\xC0\xA9",          // overlong encoding of U+0029
        "\xE0\x80\xA9",      // overlong three-byte
        "\xED\xA0\x80",      // UTF-16 surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xF8\x88\x80\x80\x80",
        "\xFF",
    };
    for (const char* c : cases) EXPECT_EQ(Utf8ToCp1252(c), std::nullopt) << c;
    EXPECT_EQ(Utf8ToCp1252(""), std::string());
}

}  // namespace
}  // namespace zore
