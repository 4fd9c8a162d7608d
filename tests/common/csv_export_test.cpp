// Fields of the CSV export: Windows-1252 texts as UTF-8, quoted when they
// hold a comma, a quote, CR or LF, and otherwise exactly as stored.
#include "common/exchange/csv_export.h"

#include <string>

#include <gtest/gtest.h>

namespace zore {
namespace {

// One stored text and the field CsvExport should write for it.
struct FieldCase {
    const char* name;
    std::string stored;   // Windows-1252
    std::string written;  // UTF-8
};

class CsvExportFieldTest : public testing::TestWithParam<FieldCase> {};

// The text is written twice on one line, so the comma between fields and the CR LF line end are
// checked too; the false argument asks for no byte order mark.
TEST_P(CsvExportFieldTest, ConvertsAndQuotesEveryField) {
    StringSink sink;
    CsvExport csv(sink, false);
    csv.Field(GetParam().stored);
    csv.Field(GetParam().stored);
    csv.EndLine();
    csv.Finish();
    EXPECT_EQ(sink.text(), GetParam().written + "," + GetParam().written + "\r\n");
}

// Only comma, quote, CR and LF force quotes, while a semicolon stays plain. A quote inside is
// doubled. Bytes become UTF-8 before quoting, so the quotes wrap the converted text. NUL, tab and
// DEL pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, CsvExportFieldTest,
    testing::Values(FieldCase{"Plain", "Pump", "Pump"}, FieldCase{"Empty", "", ""},
                    FieldCase{"BlanksKept", "  lead and trail  ", "  lead and trail  "},
                    FieldCase{"Comma", "Pump, feed", "\"Pump, feed\""},
                    FieldCase{"Quote", "12\" valve", "\"12\"\" valve\""},
                    FieldCase{"CrLfInside", "two\r\nlines", "\"two\r\nlines\""},
                    FieldCase{"LoneLf", "a\nb", "\"a\nb\""},
                    FieldCase{"LoneCr", "a\rb", "\"a\rb\""}, FieldCase{"Semicolon", "a;b", "a;b"},
                    FieldCase{"EAcute", "Caf\xE9", "Caf\xC3\xA9"},
                    FieldCase{"Euro", "\x80 450", "\xE2\x82\xAC 450"},
                    FieldCase{"Degree",
                              "95 \xB0"
                              "C",
                              "95 \xC2\xB0"
                              "C"},
                    FieldCase{"Micro", "5 \xB5m", "5 \xC2\xB5m"},
                    FieldCase{"UndefinedBytes", "\x81\x8D\x8F\x90\x9D",
                              "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
                    FieldCase{"QuotesAroundConvertedText", "\"\xE9\x80\",\xFF",
                              "\"\"\"\xC3\xA9\xE2\x82\xAC\"\",\xC3\xBF\""},
                    FieldCase{"ControlBytesAsTheyAre", std::string("\0\t\x7F", 3),
                              std::string("\0\t\x7F", 3)}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// Plain texts are copied eight bytes at a time: a byte that asks for quotes
// or conversion counts wherever it falls in a text of any length.
TEST(CsvExportTest, ASpecialByteCountsAtEveryPlaceOfShortAndLongTexts) {
    // Each byte that matters, what it becomes and whether it makes the field quoted; the tab and
    // the two high bytes change the content only.
    const struct {
        char stored;
        std::string written;
        bool quoted;
    } specials[] = {
        {',', ",", true},    {'"', "\"\"", true},         {'\n', "\n", true},
        {'\r', "\r", true},  {'\xE9', "\xC3\xA9", false}, {'\x81', "\xC2\x81", false},
        {'\t', "\t", false},
    };
    for (const auto& special : specials) {
        for (std::size_t length = 1; length <= 20; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = special.stored;
                const std::string inner =
                    std::string(at, 'a') + special.written + std::string(length - at - 1, 'a');
                const std::string field = special.quoted ? "\"" + inner + "\"" : inner;
                StringSink sink;
                // guard_formulas is off, so only quoting and conversion shape the field; "x" first
                // puts the tested field after a separator.
                CsvExport csv(sink, false, {.guard_formulas = false});
                csv.Field("x");
                csv.Field(text);
                csv.EndLine();
                csv.Finish();
                EXPECT_EQ(sink.text(), "x," + field + "\r\n")
                    << static_cast<int>(special.stored) << " " << length << " " << at;
            }
        }
    }
}

// The three-byte mark is written once before the first field and not before later lines, and each
// EndLine writes CR LF.
TEST(CsvExportTest, TheByteOrderMarkComesFirstOnlyWhenAsked) {
    for (const bool bom : {false, true}) {
        SCOPED_TRACE(bom);
        StringSink sink;
        CsvExport csv(sink, bom);
        csv.Field("a");
        csv.EndLine();
        csv.Field("b");
        csv.EndLine();
        csv.Finish();
        EXPECT_EQ(sink.text(), std::string(bom ? "\xEF\xBB\xBF" : "") + "a\r\nb\r\n");
    }
}

}  // namespace
}  // namespace zore
