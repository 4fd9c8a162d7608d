/*
 * Tests the card importer. ReadImportFile reads a UTF-8 CSV text against a fixed column table, and
 * each case compares the error list it returns with the Windows-1252 texts of the records left
 * readable and, where given, their lines. Here ReadImportFile itself reports a field longer than
 * its width while keeping the record readable, and an unknown header column is an error.
 * ImportErrorLines is checked for how it caps a long error list. SummaryLines is checked for the
 * sentences it writes from an ImportSummary for each ImportKind.
 */
#include "common/card_import.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/import_errors.h"

namespace zore {
namespace {

using Texts = std::vector<std::vector<std::string>>;

// A code that every record must have (4 characters) and a name of 6.
constexpr ImportColumn kColumns[] = {{"code", 4, true}, {"name", 6, false}};

// One file to read: the CSV bytes, the errors expected in order, and the texts of the records
// still readable, in column table order rather than header order.
struct FileCase {
    const char* name;
    std::string csv;
    std::vector<ImportError> errors;
    Texts texts;  // of the readable records, Windows-1252
    // Line of each readable record in file order; left empty, the line check is skipped, so only
    // cases that list lines test them.
    std::vector<std::size_t> lines{};
};

class ImportFileTest : public testing::TestWithParam<FileCase> {};

// Unreadable records are dropped before comparing, so a case lists only texts that passed; errors
// are compared as one whole list, order included.
TEST_P(ImportFileTest, ReadsRecordsAndListsEveryFault) {
    const FileCase& c = GetParam();
    const ImportFile file = ReadImportFile(c.csv, kColumns);
    EXPECT_EQ(file.errors, c.errors);
    Texts texts;
    std::vector<std::size_t> lines;
    for (const ImportRecord& record : file.records) {
        if (!record.readable) continue;
        texts.push_back(record.texts);
        lines.push_back(record.line);
    }
    EXPECT_EQ(texts, c.texts);
    if (!c.lines.empty()) {
        EXPECT_EQ(lines, c.lines);
    }
}

const std::string kNotUtf8 = "the file is not UTF-8 text; save it as CSV in UTF-8";

INSTANTIATE_TEST_SUITE_P(
    Files, ImportFileTest,
    testing::Values(
        FileCase{"BomAndCrLf",
                 "\xEF\xBB\xBF"
                 "code,name\r\nA1,x\r\nA2,\r\n",
                 {},
                 {{"A1", "x"}, {"A2", ""}},
                 {2, 3}},
        FileCase{
            "LfAnyOrderNoLastLineEnd", "name,code\nx,A1\ny,A2", {}, {{"A1", "x"}, {"A2", "y"}}},
        FileCase{"OptionalColumnLeftOut", "code\nA1\n", {}, {{"A1", ""}}},
        FileCase{"BlankLinesPassedOver", "code\n\nA1\n\n", {}, {{"A1", ""}}, {3}},
        FileCase{"RecordSpanningLinesKeepsItsFirstLine",
                 "code,name\r\nA1,\"a\r\nb\"\r\nA2,c\r\n",
                 {},
                 {{"A1", "a\r\nb"}, {"A2", "c"}},
                 {2, 4}},
        FileCase{"Windows1252Characters",
                 "code,name\n\xC3\xA9\xE2\x82\xAC,\xC2\xB0\xC2\xB5\n",
                 {},
                 {{"\xE9\x80", "\xB0\xB5"}}},
        FileCase{"TheFiveUndefinedBytes",
                 "code,name\nA1,\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\n",
                 {},
                 {{"A1", "\x81\x8D\x8F\x90\x9D"}}},
        FileCase{"WidthCountsCharactersNotUtf8Bytes",
                 "code,name\n\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC,"
                 "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n",
                 {},
                 {{"\x80\x80\x80\x80", "\xE9\xE9\xE9\xE9\xE9\xE9"}}},
        FileCase{"TooLong",
                 "code,name\nABCDE,1234567\n",
                 {{2, "code", "5 characters, more than the 4 the field holds"},
                  {2, "name", "7 characters, more than the 6 the field holds"}},
                 {{"ABCDE", "1234567"}}},
        FileCase{"NotStorable",
                 "code,name\nA1,\xE2\x98\x85\nA2,ok\nA3,\xF0\x9F\x98\x80\n",
                 {{2, "name", "\"\xE2\x98\x85\" (U+2605) cannot be stored"},
                  {4, "name", "\"\xF0\x9F\x98\x80\" (U+1F600) cannot be stored"}},
                 {{"A2", "ok"}}},
        FileCase{"NotUtf8AtTheLineOfTheFirstBadByte",
                 "code,name\nA1,x\nA2,caf\xE9\nA3,\xFF\n",
                 {{3, "-", kNotUtf8}},
                 {}},
        FileCase{"TruncatedSequenceIsNotUtf8", "code\n\xE2\x82", {{2, "-", kNotUtf8}}, {}},
        FileCase{
            "Empty", "", {{1, "-", "the file is empty; its first line must name the columns"}}, {}},
        FileCase{"BomAlone",
                 "\xEF\xBB\xBF",
                 {{1, "-", "the file is empty; its first line must name the columns"}},
                 {}},
        FileCase{"HeaderFaults",
                 "name,colour,name\nx,y,z\n",
                 {{1, "colour", "unknown column; the columns are code, name"},
                  {1, "name", "column named twice"},
                  {1, "code", "column missing; the header must name it"}},
                 {}},
        FileCase{"FieldCount",
                 "code,name\nA1\nA2,x\nA3,x,y\n",
                 {{2, "-", "1 field where the header names 2"},
                  {4, "-", "3 fields where the header names 2"}},
                 {{"A2", "x"}}},
        FileCase{"CsvFaultNamesItsColumn",
                 "code,name\nA1,x\nA2,\"open\nmore\n",
                 {{3, "name", "a quoted field does not end"}},
                 {{"A1", "x"}}},
        FileCase{
            "CsvFaultInTheHeader", "code,\"name\n", {{1, "-", "a quoted field does not end"}}, {}}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(ImportErrorLinesTest, ListsAHundredThenCountsTheRest) {
    for (const std::size_t count : {1u, 100u, 101u, 250u}) {
        std::vector<ImportError> errors;
        for (std::size_t i = 0; i < count; ++i)
            errors.push_back({i + 2, "item", "must not be empty"});
        const std::vector<std::string> lines = ImportErrorLines(errors);
        // Expected sizes: 1, 100, 101 (100 errors and the count line) and 101 again for 250.
        ASSERT_EQ(lines.size(), std::min<std::size_t>(count, 100) + (count > 100 ? 1 : 0));
        EXPECT_EQ(lines.front(), "2: item: must not be empty");
        if (count > 100)
            EXPECT_EQ(lines.back(), "... and " + std::to_string(count - 100) + " more");
        else
            EXPECT_EQ(lines.back(), std::to_string(count + 1) + ": item: must not be empty");
    }
}

// One summary, its import kind, and the lines SummaryLines should write for them.
struct SummaryCase {
    ImportKind kind;
    ImportSummary summary;
    std::vector<std::string> lines;
};

// The kind picks the noun, and a count of 1 makes it singular. Area names are Windows-1252 and
// come out as UTF-8. A zero count is still written. When errors are present, only they are listed,
// followed by "1 error; nothing imported", and no counts appear even though records is 2.
TEST(SummaryLinesTest, CountsWhatTheImportDidOrListsItsErrors) {
    const SummaryCase cases[] = {
        {ImportKind::kInventory,
         {.records = 12, .cards_added = 12, .areas_added = {"Boiler", "Caf\xE9"}},
         {"12 records read", "12 card sets added", "2 areas added: Boiler, Caf\xC3\xA9"}},
        {ImportKind::kInventory,
         {.records = 1, .cards_added = 1},
         {"1 record read", "1 card set added"}},
        {ImportKind::kMaintenance,
         {.records = 3, .rows_written = 3},
         {"3 records read", "3 maintenance rows written"}},
        {ImportKind::kSpares,
         {.records = 2, .cards_added = 2},
         {"2 records read", "2 spare parts added"}},
        {ImportKind::kSpares, {.records = 0}, {"0 records read", "0 spare parts added"}},
        {ImportKind::kSpares,
         {.errors = {{3, "item", "must not be empty"}}, .records = 2},
         {"3: item: must not be empty", "1 error; nothing imported"}},
    };
    for (const SummaryCase& c : cases) EXPECT_EQ(SummaryLines(c.summary, c.kind), c.lines);
}

}  // namespace
}  // namespace zore
