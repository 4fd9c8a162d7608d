/*
 * Tests the CSV reading and writing functions. CsvField quotes a single field only when it must,
 * and CsvLine joins fields and ends the line with the ending it is given. ReadCsvRecords splits a
 * text into records, refusing malformed quoting as a whole with nullopt. ReadCsv keeps each
 * record's starting line and a fault's line and zero-based field, and RecordBytes slices a
 * record's raw bytes from the original text. CsvRecordReader hands out one record at a time as
 * string_views, some of which lie in its own store.
 */
#include "common/exchange/csv_format.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zore {
namespace {

using Records = std::vector<std::vector<std::string>>;

// A text and the form CsvField should give it.
struct FieldCase {
    const char* text;
    const char* written;
};

class CsvFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldTest, QuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(CsvField(GetParam().text), GetParam().written);
}

// Only comma, quote, LF and CR force quotes, while semicolons, apostrophes, blanks and UTF-8 bytes
// stay as they are; a lone quote becomes four: two around it and the inner one doubled.
INSTANTIATE_TEST_SUITE_P(Fields, CsvFieldTest,
                         testing::Values(FieldCase{"Pump", "Pump"}, FieldCase{"", ""},
                                         FieldCase{" lead and trail ", " lead and trail "},
                                         FieldCase{"Pump, feed", "\"Pump, feed\""},
                                         FieldCase{"12\" valve", "\"12\"\" valve\""},
                                         FieldCase{"\"", "\"\"\"\""},
                                         FieldCase{"two\nlines", "\"two\nlines\""},
                                         FieldCase{"cr\r", "\"cr\r\""},
                                         FieldCase{"caf\xC3\xA9;x'y", "caf\xC3\xA9;x'y"}));

// One empty field gives just the line end, so a record of one empty field writes like an empty
// line.
TEST(CsvLineTest, JoinsFieldsAndEndsTheLineAsAsked) {
    const std::vector<std::string> fields{"Pump, feed", "P-1", "", "2.5"};
    EXPECT_EQ(CsvLine(fields, "\r\n"), "\"Pump, feed\",P-1,,2.5\r\n");
    EXPECT_EQ(CsvLine(fields, "\n"), "\"Pump, feed\",P-1,,2.5\n");
    EXPECT_EQ(CsvLine(std::vector<std::string>{""}, "\n"), "\n");
}

// A text and the records ReadCsvRecords should return; nullopt means the whole text is refused.
struct ReadCase {
    const char* name;
    std::string text;
    std::optional<Records> records;
};

class CsvReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(CsvReadTest, ReadsRecordsOrNothing) {
    EXPECT_EQ(ReadCsvRecords(GetParam().text), GetParam().records);
}

// An empty text gives no records, but an empty line inside a text is one record of one empty
// field. A lone CR ends a line just as LF and CR LF do. A trailing comma adds an empty field. A
// quote inside an unquoted field, or anything after a closing quote, a blank included, refuses the
// text.
INSTANTIATE_TEST_SUITE_P(
    Texts, CsvReadTest,
    testing::Values(
        ReadCase{"Empty", "", Records{}},
        ReadCase{"LfLines", "a,b\nc,d\n", Records{{"a", "b"}, {"c", "d"}}},
        ReadCase{"CrLfLines", "a,b\r\nc,d\r\n", Records{{"a", "b"}, {"c", "d"}}},
        ReadCase{"NoLastLineEnd", "a,b\nc", Records{{"a", "b"}, {"c"}}},
        ReadCase{"EmptyFields", ",x,\n,\n", Records{{"", "x", ""}, {"", ""}}},
        ReadCase{"TrailingCommaAtEnd", "a,", Records{{"a", ""}}},
        ReadCase{"EmptyLineIsOneEmptyField", "a\n\nb\n", Records{{"a"}, {""}, {"b"}}},
        ReadCase{"QuotedSpecials", "\"x, \"\"y\"\"\r\nz\",w\n", Records{{"x, \"y\"\r\nz", "w"}}},
        ReadCase{"QuotedEmpty", "\"\",\"\"\n", Records{{"", ""}}},
        ReadCase{"LoneCrEndsALine", "a\rb,c\n", Records{{"a"}, {"b", "c"}}},
        ReadCase{"CrOnlyLines", "a,b\rc,\"d\re\"\r", Records{{"a", "b"}, {"c", "d\re"}}},
        ReadCase{"QuoteInsidePlainField", "ab\"c\n", std::nullopt},
        ReadCase{"UnendedQuote", "\"abc\nd\n", std::nullopt},
        ReadCase{"TextAfterClosingQuote", "\"ab\"c,d\n", std::nullopt},
        ReadCase{"BlankAfterClosingQuote", "\"ab\" ,d\n", std::nullopt}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The writer and reader must agree for either line end; the last record writes an empty field,
// then the CR LF inside quotes, then the comma inside quotes, and must read back as those three
// fields.
TEST(CsvReadTest, ReadsBackWhatTheWriterWrote) {
    const std::vector<std::vector<std::string>> records{
        {"time", "detail", "value"},
        {"2024-05-01T10:00:00+02:00", "Check \"A\", then B\nand C", ""},
        {"", "\r\n", ","}};
    for (const char* line_end : {"\n", "\r\n"}) {
        std::string text;
        for (const auto& record : records) text += CsvLine(record, line_end);
        // line_end[1] is the terminating NUL for "\n" and LF for "\r\n", which picks the label.
        EXPECT_EQ(ReadCsvRecords(text), records) << "line end " << (line_end[1] ? "CR LF" : "LF");
    }
}

// The fault, when set, holds its line, the zero-based index of the field it is in, and the
// message; for an unended quote the line is where that quote opened.
struct LineCase {
    const char* name;
    std::string text;
    std::vector<std::size_t> lines;  // where each record starts
    std::optional<CsvFault> fault;
};

class CsvRecordLineTest : public testing::TestWithParam<LineCase> {};

// A record's line is where it starts, however many line ends its quoted
// fields hold; a fault names its own line and the field it is in.
TEST_P(CsvRecordLineTest, RecordsKeepTheLineTheyStartOn) {
    const CsvText read = ReadCsv(GetParam().text);
    std::vector<std::size_t> lines;
    for (const CsvRecord& record : read.records) lines.push_back(record.line);
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(read.fault, GetParam().fault);
    // The records' bytes as they stand follow one another from the start.
    std::string joined;
    // Records before a fault are kept, and their bytes must be an exact prefix of the text; with
    // no fault they cover all of it, line ends included.
    for (std::size_t k = 0; k < read.records.size(); ++k)
        joined += read.RecordBytes(GetParam().text, k);
    EXPECT_EQ(joined, GetParam().text.substr(0, joined.size()));
    if (!read.fault) {
        EXPECT_EQ(joined, GetParam().text);
    }
}

// The fields of a record are views; those with doubled quotes lie in the
// reader's store, which must keep every one of them until the next record.
TEST(CsvRecordReaderTest, FieldsWithDoubledQuotesStayUntilTheNextRecord) {
    // Each of the 41 quoted fields holds a doubled quote, so every one needs unescaping into the
    // store; the i-th added field, for example, i = 0, is "" + `""""`, which reads as a single
    // quote.
    std::string text = "\"a\"\"b\"";
    for (int i = 0; i < 40; ++i) text += ",\"" + std::string(i, 'x') + "\"\"\"";
    text += "\nnext\n";
    CsvRecordReader reader(text);
    std::vector<std::string_view> fields;
    ASSERT_TRUE(reader.Next(fields));
    ASSERT_EQ(fields.size(), 41u);
    EXPECT_EQ(fields[0], "a\"b");
    for (std::size_t i = 1; i < fields.size(); ++i)
        EXPECT_EQ(fields[i], std::string(i - 1, 'x') + "\"");
    // The views of the first record are all checked before this call, which may reuse the store.
    ASSERT_TRUE(reader.Next(fields));
    EXPECT_EQ(fields, std::vector<std::string_view>{"next"});
    // line() reports 2, the line the second record starts on.
    EXPECT_EQ(reader.line(), 2u);
    // Past the last record, Next returns false without setting a fault.
    EXPECT_FALSE(reader.Next(fields));
    EXPECT_FALSE(reader.fault());
}

// A record's bytes span its quoted line ends and its own line end; an empty line is just its LF,
// and the last record, with no line end, stops at the text's end.
TEST(CsvRecordBytesTest, ARecordsBytesHoldItsQuotedLineEndsAndItsOwnLineEnd) {
    const std::string text = "h,x\r\n\"two\r\nlines\",y\r\n\nlast";
    const CsvText read = ReadCsv(text);
    ASSERT_EQ(read.records.size(), 4u);
    EXPECT_EQ(read.RecordBytes(text, 0), "h,x\r\n");
    EXPECT_EQ(read.RecordBytes(text, 1), "\"two\r\nlines\",y\r\n");
    EXPECT_EQ(read.RecordBytes(text, 2), "\n");
    EXPECT_EQ(read.RecordBytes(text, 3), "last");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CsvRecordLineTest,
    testing::Values(LineCase{"LfLines", "h\na\nb\n", {1, 2, 3}, std::nullopt},
                    LineCase{"CrLfInsideQuotes",
                             "h,x\r\n\"two\r\nlines\",y\r\nz,\"a\r\nb\r\nc\"\r\nlast,1\r\n",
                             {1, 2, 4, 7},
                             std::nullopt},
                    LineCase{"EmptyLineCounts", "h\n\nb", {1, 2, 3}, std::nullopt},
                    LineCase{"UnendedQuoteAtItsOpening",
                             "h,x\na,b\nc,\"open\nstill\n",
                             {1, 2},
                             CsvFault{3, 1, "a quoted field does not end"}},
                    LineCase{"TextAfterClosingQuote",
                             "h,x\n\"a\nb\"c,d\n",
                             {1},
                             CsvFault{3, 0, "text after a closing quote"}},
                    LineCase{"QuoteInPlainField",
                             "h,x,y\n1,2,ab\"c\n",
                             {1},
                             CsvFault{2, 2, "a double quote inside a field that is not quoted"}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zore
