/*
 * Tests the importer that reads files as spreadsheets save them. ReadImportFile finds the
 * separator, the text encoding and the header columns, then yields the Windows-1252 texts of each
 * record with errors and warnings. Compared with card_import_test, widths are not checked while
 * reading but later by CheckStoredText, and header names match without case, blanks or dashes.
 * Columns that match no field give a warning rather than an error. ImportFileReader hands out
 * texts as views that stay valid while it lives. CodeIndex looks up codes, SummaryLines words the
 * outcome, and SpreadsheetMade recognises values a spreadsheet changed.
 */
#include "common/exchange/csv_import.h"

#include <optional>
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
// still readable, in column table order.
struct FileCase {
    const char* name;
    std::string csv;
    std::vector<ImportError> errors;
    Texts texts;  // of the readable records, Windows-1252
    // Line of each readable record; left empty, the line check is skipped.
    std::vector<std::size_t> lines{};
};

class ImportFileTest : public testing::TestWithParam<FileCase> {};

// Unreadable records are dropped before comparing; errors are compared as one ordered list.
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

// One message for any byte that is not UTF-8; after it, no record is read at all.
const std::string kNotUtf8 = "the file is not UTF-8 text; save it as CSV in UTF-8";

// Beyond the card cases: a too-long field is read unchanged. "Name" after "name" is a duplicate,
// while "colour" raises nothing. Semicolons or tabs in the header become the separator, so commas
// inside fields stay text, and a quoted comma in a header name does not count. A UTF-16 text with
// its mark is read too. A lone CR ends lines, so A3 starts on 5 because A2's field holds a CR.
// Rows of empty cells are skipped. A NUL byte stays in the text for CheckStoredText to find.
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
        // Widths are checked where the texts are stored (CheckStoredText).
        FileCase{"TooLongIsReadAsItIs", "code,name\nABCDE,1234567\n", {}, {{"ABCDE", "1234567"}}},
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
                 "name,colour,Name\nx,y,z\n",
                 {{1, "Name", "column named twice"},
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
            "CsvFaultInTheHeader", "code,\"name\n", {{1, "-", "a quoted field does not end"}}, {}},
        // --- As spreadsheets write them ---
        FileCase{"SemicolonsDecimalCommasAndBom",
                 "\xEF\xBB\xBF"
                 "code;name\r\nA1;1,5\r\nA2;\"x;y\"\r\n",
                 {},
                 {{"A1", "1,5"}, {"A2", "x;y"}}},
        FileCase{"SemicolonsWithoutBom", "code;name\nA1;2,75\n", {}, {{"A1", "2,75"}}},
        FileCase{"CommaInAQuotedHeaderNameIsNoSeparator",
                 "\"co,de\";code;name\nx;A1;y\n",
                 {},
                 {{"A1", "y"}}},
        FileCase{
            "Tabs", "code\tname\nA1\t1,5\nA2\t\"a\tb\"\n", {}, {{"A1", "1,5"}, {"A2", "a\tb"}}},
        FileCase{"Utf16TabsAsSpreadsheetsSaveUnicodeText",
                 std::string("\xFF\xFE"
                             "c\0o\0d\0e\0\t\0n\0a\0m\0e\0\r\0\n\0A\0001\0\t\0\xE9\0\r\0\n\0",
                             36),
                 {},
                 {{"A1", "\xE9"}}},
        FileCase{"CrOnlyLineEnds",
                 "code,name\rA1,x\rA2,\"a\rb\"\rA3,z",
                 {},
                 {{"A1", "x"}, {"A2", "a\rb"}, {"A3", "z"}},
                 {2, 3, 5}},
        FileCase{"HeaderNamesWithoutCaseBlanksOrDashes",
                 "\"Na-Me\",\" CODE \"\nx,A1\n",
                 {},
                 {{"A1", "x"}}},
        FileCase{"OtherColumnsAreNotRead", "Notes,code,,name\nmine,A1,,x\n", {}, {{"A1", "x"}}},
        FileCase{"RowsOfEmptyCellsArePassedOver",
                 "code,name\r\nA1,x\r\n,\r\n,\r\n\r\n",
                 {},
                 {{"A1", "x"}}},
        FileCase{"ControlCharactersAreReadAsTheyAre",
                 std::string("code,name\nA1,a\0b\n", 17),
                 {},
                 {{"A1", std::string("a\0b", 3)}}}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// The three header names that match no field are named together in one warning, in header order,
// the empty one by its one-based column number; this leaves errors empty, and a header of known
// names gives no warning.
TEST(ImportFileTest, ColumnsNotReadAreNamedInOneWarning) {
    const ImportFile file = ReadImportFile("Notes,code,,name,x\nmine,A1,,x,\n", kColumns);
    EXPECT_TRUE(file.errors.empty());
    EXPECT_EQ(file.warnings,
              std::vector<std::string>{"Columns ignored (no field of these cards has their names): "
                                       "\"Notes\", column 3 (no name), \"x\""});
    EXPECT_TRUE(ReadImportFile("code,name\nA1,x\n", kColumns).warnings.empty());
}

// With no separator given, the header line picks it from comma, semicolon or tab. A one-name
// header falls back to comma, and separators inside quotes or on later lines don't count. A
// separator that is given overrides the header.
TEST(ImportFileTest, SeparatorIsFoundInTheHeaderOrGiven) {
    const struct {
        std::string csv;
        std::optional<char> given;
        char used;
    } cases[] = {
        {"code,name\n", std::nullopt, ','},
        {"code;name\n", std::nullopt, ';'},
        {"code\tname\n", std::nullopt, '\t'},
        {"code\n", std::nullopt, ','},
        {"\"a;b\",code\n", std::nullopt, ','},
        {"code\na;b\n", std::nullopt, ','},
        {"code,name\n", ';', ';'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv);
        EXPECT_EQ(ReadImportFile(c.csv, kColumns, {.separator = c.given}).separator, c.used);
    }
    // A byte order mark before the header does not hide the semicolon.
    EXPECT_EQ(FoundSeparator("\xEF\xBB\xBF"
                             "code;name\n"),
              ';');
    EXPECT_EQ(SeparatorName('\t'), "tab");
}

// The importers keep views of earlier records' texts (the codes claimed so
// far): texts converted or unquoted must not move while the file is read.
TEST(ImportFileReaderTest, TextsStayWhereTheyAreUntilTheReaderGoes) {
    // Fields with doubled quotes need unquoting, and the second record's code is a two-byte UTF-8
    // sequence converted to one byte, so these texts cannot be slices of csv; the views are only
    // compared once every record has been read.
    const std::string csv =
        "code,name\n"
        "A1,\"say \"\"hi\"\"\"\n"
        "\xC3\x84\x32,\"x\"\"y\"\n"
        "A3,\"\xE2\x82\xAC\"\"\"\n"
        "A4,plain\n";
    ImportFileReader reader(csv, kColumns);
    std::vector<std::vector<std::string_view>> kept;
    // record is reused by each Next; kept copies only its views, so the texts must stay in the
    // reader.
    for (RecordTexts record; reader.Next(record);)
        kept.emplace_back(record.texts.begin(), record.texts.end());
    EXPECT_TRUE(reader.facts().errors.empty());
    const std::vector<std::vector<std::string_view>> wanted = {
        {"A1", "say \"hi\""}, {"\xC4\x32", "x\"y"}, {"A3", "\x80\""}, {"A4", "plain"}};
    EXPECT_EQ(kept, wanted);
}

// The codes are A (at 0 and 2), B, an empty code, and C. Find gives the position of a code held
// once whatever guess is passed, even 99, beyond the end, and kSeveral for a code held more than
// once. Matching is exact, so "a" and "B " miss, while the empty code is found like any other.
TEST(CodeIndexTest, FindsTheOneCardOfACodeAndMarksCodesOfSeveral) {
    const CodeIndex index({"A", "B", "A", "", "C"});
    const std::optional<std::size_t> none;
    const struct {
        std::string_view code;
        std::size_t guess;
        std::optional<std::size_t> found;
    } cases[] = {
        {"B", 1, 1},
        {"B", 0, 1},
        {"B", 99, 1},
        {"C", 4, 4},
        {"C", 2, 4},
        {"", 3, 3},
        {"A", 0, CodeIndex::kSeveral},
        {"A", 2, CodeIndex::kSeveral},
        {"D", 1, none},
        {"a", 0, none},
        {"B ", 1, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " at " + std::to_string(c.guess));
        EXPECT_EQ(index.Find(c.code, c.guess), c.found);
        // Without a guess the answer must be the same.
        EXPECT_EQ(index.Find(c.code), c.found);
    }
}

// Each column here has a name, a width, then three flags. In update mode the required name column
// may be left out, but code, the only column whose fourth flag is set, may not. The header must
// also hold at least one of the columns whose fifth flag is set, which the error lists as name,
// note. Without the mode, name is required again.
TEST(ImportFileTest, AnUpdateNeedsTheKeyAndAColumnThatChangesACard) {
    constexpr ImportColumn columns[] = {{"code", 4, true, true, false},
                                        {"name", 6, true, false, true},
                                        {"note", 6, false, false, true}};
    const ImportReading update{.mode = ImportMode::kAddAndUpdate};
    EXPECT_TRUE(ReadImportFile("code,note\nA1,x\n", columns, update).header_ok);
    EXPECT_EQ(ReadImportFile("note\nx\n", columns, update).errors,
              (std::vector<ImportError>{{1, "code", "column missing; the header must name it"}}));
    EXPECT_EQ(
        ReadImportFile("code,other\nA1,x\n", columns, update).errors,
        (std::vector<ImportError>{
            {1, "-", "no column that can change a card; an update needs one of name, note"}}));
    EXPECT_EQ(ReadImportFile("code,note\nA1,x\n", columns).errors,
              (std::vector<ImportError>{{1, "name", "column missing; the header must name it"}}));
}

// Width counts stored bytes. Every control byte below 0x20 is named, and CR LF counts as one line
// break. 0x7F, 0x80 and 0xA0 pass. A text may get two errors, width first.
TEST(CheckStoredTextTest, WidthAndControlCharactersAreNamed) {
    const struct {
        std::string text;
        std::vector<ImportError> errors;
    } cases[] = {
        {"abcdef", {}},
        {"abcdefg", {{2, "name", "7 characters, more than the 6 the field holds"}}},
        {"a\nb", {{2, "name", "holds a line break; the field is one line of text"}}},
        {"a\rb", {{2, "name", "holds a carriage return; the field is one line of text"}}},
        {std::string("a\0b", 3), {{2, "name", "holds a NUL byte; the field is one line of text"}}},
        {"a\tb", {{2, "name", "holds a tab; the field is one line of text"}}},
        {"a\r\nb", {{2, "name", "holds a line break; the field is one line of text"}}},
        {"a\x1B",
         {{2, "name", "holds the control character U+001B; the field is one line of text"}}},
        {"\x7F\x80\xA0", {}},
        {"abcdef\n",
         {{2, "name", "7 characters, more than the 6 the field holds"},
          {2, "name", "holds a line break; the field is one line of text"}}},
    };
    for (const auto& c : cases) {
        const ImportRecord record{2, {"A1", c.text}, true};
        std::vector<ImportError> errors;
        EXPECT_EQ(CheckStoredText(record, 1, kColumns, errors), c.errors.empty());
        EXPECT_EQ(errors, c.errors);
    }
}

// At most 100 errors are listed one per line; any beyond are counted in one last line, "... and
// 150 more" for 250.
TEST(ImportErrorLinesTest, ListsAHundredThenCountsTheRest) {
    for (const std::size_t count : {1u, 100u, 101u, 250u}) {
        std::vector<ImportError> errors;
        for (std::size_t i = 0; i < count; ++i)
            errors.push_back({i + 2, "item", "must not be empty"});
        const std::vector<std::string> lines = ImportErrorLines(errors);
        ASSERT_EQ(lines.size(), std::min<std::size_t>(count, 100) + (count > 100 ? 1 : 0));
        EXPECT_EQ(lines.front(), "2: item: must not be empty");
        if (count > 100)
            EXPECT_EQ(lines.back(), "... and " + std::to_string(count - 100) + " more");
        else
            EXPECT_EQ(lines.back(), std::to_string(count + 1) + ": item: must not be empty");
    }
}

struct SummaryCase {
    ImportKind kind;
    ImportSummary summary;
    std::vector<std::string> lines;
};

// added is worded per kind: card sets or spare parts added, maintenance rows written. With
// kAddAndUpdate the count line adds updated and unchanged, and maintenance rows read "added".
// added_keys gets a line of its own, new inventory codes for spares and empty rows filled for
// maintenance. Once errors are present, only they are listed.
TEST(SummaryLinesTest, CountsWhatTheImportDidOrListsItsErrors) {
    const SummaryCase cases[] = {
        {ImportKind::kInventory,
         {.records = 12, .added = 12, .areas_added = {"Boiler", "Caf\xE9"}},
         {"12 records read", "12 card sets added", "2 areas added: Boiler, Caf\xC3\xA9"}},
        {ImportKind::kInventory, {.records = 1, .added = 1}, {"1 record read", "1 card set added"}},
        {ImportKind::kMaintenance,
         {.records = 3, .added = 3},
         {"3 records read", "3 maintenance rows written"}},
        {ImportKind::kSpares,
         {.records = 2, .added = 2},
         {"2 records read", "2 spare parts added"}},
        {ImportKind::kSpares, {.records = 0}, {"0 records read", "0 spare parts added"}},
        {ImportKind::kSpares,
         {.errors = {{3, "item", "must not be empty"}}, .records = 2},
         {"3: item: must not be empty", "1 error; nothing imported"}},
        {ImportKind::kSpares,
         {.records = 200,
          .added = 3,
          .updated = 41,
          .unchanged = 156,
          .mode = ImportMode::kAddAndUpdate,
          .added_keys = {"\"123\"", "\"124\"", "\"S9\""}},
         {"200 records read", "3 spare parts added, 41 updated, 156 unchanged",
          "3 new inventory codes added: \"123\", \"124\", \"S9\""}},
        {ImportKind::kMaintenance,
         {.records = 2,
          .added = 1,
          .updated = 1,
          .mode = ImportMode::kAddAndUpdate,
          .added_keys = {"\"P-1\" row 3"}},
         {"2 records read", "1 maintenance row added, 1 updated, 0 unchanged",
          "1 empty row filled: \"P-1\" row 3"}},
    };
    for (const SummaryCase& c : cases) EXPECT_EQ(SummaryLines(c.summary, c.kind), c.lines);
}

// ImportTense::kWillBe rewords every count line as still to come, the area and key lines included,
// with the same numbers.
TEST(SummaryLinesTest, BeforeOkTheySayWhatWillBeDone) {
    const struct {
        ImportKind kind;
        ImportSummary summary;
        std::vector<std::string> lines;
    } cases[] = {
        {ImportKind::kSpares,
         {.records = 24, .added = 24},
         {"24 records read", "24 spare parts will be added"}},
        {ImportKind::kInventory,
         {.records = 1, .added = 1, .areas_added = {"Yard"}},
         {"1 record read", "1 card set will be added", "1 area will be added: Yard"}},
        {ImportKind::kMaintenance,
         {.records = 2, .added = 2},
         {"2 records read", "2 maintenance rows will be written"}},
        {ImportKind::kInventory,
         {.records = 3,
          .added = 1,
          .updated = 1,
          .unchanged = 1,
          .mode = ImportMode::kAddAndUpdate,
          .added_keys = {"\"123\""}},
         {"3 records read", "1 card set will be added, 1 updated, 1 unchanged",
          "1 new inventory code will be added: \"123\""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SummaryLines(c.summary, c.kind, ImportTense::kWillBe), c.lines);
}

// What a spreadsheet makes of an exported value when it opens and saves
// the file, and what it leaves alone.
TEST(SpreadsheetMadeTest, EachRuleFindsWhatASpreadsheetMadeAndNothingElse) {
    using R = SpreadsheetRule;
    // A figure, a code and a plain text differ in which rules can apply to them.
    constexpr ValueKind kText = ValueKind::kText, kCode = ValueKind::kCode,
                        kFigure = ValueKind::kFigure;
    // Each case gives a field kind, the value as stored, the text read back, and the rule
    // expected, if any. Error texts need a full error form, so a bare "Err:" is not one. A leading
    // = or a sum like 3+2 is a formula, but -3 is not. Lost zeros need the same digits without
    // leading ones. Exponent form counts only when it differs from the stored value. Grouping of
    // three digits by dot, comma or the 0xA0 byte counts only for figures, so "1.5" and "1,2345"
    // do not.
    const struct {
        ValueKind kind;
        const char* stored;
        const char* text;
        std::optional<R> rule;
    } cases[] = {
        {kText, "=DN50 flange gasket", "Err:509", R::kErrorText},
        {kFigure, "4", "#VALUE!", R::kErrorText},
        {kText, "", "#N/A", R::kErrorText},
        {kText, "", "#DIV/0!", R::kErrorText},
        {kText, "", "Err:", std::nullopt},
        {kText, "", "=HYPERLINK(\"x\")", R::kFormula},
        {kFigure, "4", "=3+2", R::kFormula},
        {kFigure, "4", "3+2", R::kFormula},
        {kFigure, "4", "-3", std::nullopt},
        {kText, "", "DN-50", std::nullopt},
        {kCode, "00412", "412", R::kLostZeros},
        {kText, "0007", "7", R::kLostZeros},
        {kCode, "00412", "413", std::nullopt},
        {kCode, "412", "412", std::nullopt},
        {kCode, "1E5", "1,00E+05", R::kScientific},
        {kCode, "", "1.5E-3", R::kScientific},
        {kCode, "2E5", "2E5", std::nullopt},
        {kText, "", "E5", std::nullopt},
        {kFigure, "4", "1.234", R::kThousands},
        {kFigure, "4", "1,234,567", R::kThousands},
        {kFigure, "4",
         "12\xA0"
         "345,5",
         R::kThousands},
        {kFigure, "4", "1.5", std::nullopt},
        {kFigure, "4", "1,2345", std::nullopt},
        {kFigure, "4", "1234", std::nullopt},
        {kText, "", "1.234", std::nullopt},
        {kFigure, "4", "", std::nullopt},
    };
    // The trace shows the stored value and the text read back for a failing case.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " -> " + c.text);
        EXPECT_EQ(SpreadsheetMade(c.kind, c.stored, c.text), c.rule);
    }
    // ValueKindOf maps a field name to its kind: in_stock a figure, part_code a code, item a text.
    EXPECT_EQ(ValueKindOf("in_stock"), kFigure);
    EXPECT_EQ(ValueKindOf("part_code"), kCode);
    EXPECT_EQ(ValueKindOf("item"), kText);
}

}  // namespace
}  // namespace zore
