/*
 * Turns a CSV file into the checked texts of an import, and the outcome into words.
 * ImportFileReader reads the file piece by piece through an ImportInput. Start settles the
 * encoding (UTF-8 with or without a byte order mark, or UTF-16 converted whole), the separator and
 * the header. Each Next then yields one record's texts by column of the import's table, held in
 * Windows-1252, and gathers the file's errors in its facts. Free functions check those texts and
 * track inventory codes through CodeIndex and ImportCodes; TakeFileFacts merges the reader's
 * errors and warnings into an ImportSummary, which SummaryLines, ChangeLines, ChangesCsv and
 * CalledOutLines put into words.
 */
#include "common/exchange/csv_import.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <functional>
#include <memory>

#include "common/exchange/csv_format.h"
#include "common/files/stream.h"
#include "common/text/cp1252.h"

namespace zore {

namespace {

struct ReasonWords {
    ImportReason reason;
    std::string_view words;
};

// The message of each reason; ImportReasonText fills each '%' in the words, in order, with the
// values it is given.
constexpr ReasonWords kReasonWords[] = {
    {ImportReason::kNotUtf8, "the file is not UTF-8 text; save it as CSV in UTF-8"},
    {ImportReason::kNotRead, "the file could not be read: %"},
    {ImportReason::kEmptyFile, "the file is empty; its first line must name the columns"},
    {ImportReason::kRepeatedColumn, "column named twice"},
    {ImportReason::kMissingColumn, "column missing; the header must name it"},
    {ImportReason::kFieldCount, "% where the header names %"},
    {ImportReason::kNotStorable, "\"%\" (%) cannot be stored"},
    {ImportReason::kTooLong, "% characters, more than the % the field holds"},
    {ImportReason::kEmpty, "must not be empty"},
    {ImportReason::kUnknownArea, "% is not in the area list"},
    {ImportReason::kCodeInSet, "% is the inventory code of an existing card"},
    {ImportReason::kCodeInFile, "% is also the inventory code on line %"},
    {ImportReason::kNoRoomForCardSets,
     "no room: a data set holds at most % card sets; the rest of the file was not read"},
    {ImportReason::kNoRoomForAreas,
     "no room: the area list holds at most % areas; the rest of the file was not read"},
    {ImportReason::kNoRoomForSpares,
     "no room: the spare-part list holds at most % cards; the rest of the file was not read"},
    {ImportReason::kBadDate, "% is not a date in the date format % or as YYYY-MM-DD"},
    {ImportReason::kNoCardSet, "no card set has the area % and the item %"},
    {ImportReason::kSeveralCardSets,
     "% card sets have the area % and the item %; give the inventory_code of one: %"},
    {ImportReason::kNoCardSetWithCode,
     "no card set has the area %, the item % and the inventory code %"},
    {ImportReason::kBadRow, "% is not a row number from 1 to 5"},
    {ImportReason::kNoEmptyRow,
     "the maintenance card of % has no empty row; give the row to replace"},
    {ImportReason::kNothingToUpdate, "no column that can change a card; an update needs one of %"},
    {ImportReason::kControlCharacter, "holds %; the field is one line of text"},
    {ImportReason::kNotWholeNumber, "% is not a whole number"},
    {ImportReason::kYearNotHeld,
     "% has a year the date format % cannot hold; it holds the years % to %"},
    {ImportReason::kCodeOnSeveralCards, "% is the inventory code of % cards: %; it must name one"},
    {ImportReason::kNoCardSetWithThisCode, "no card set has the inventory code %"},
    {ImportReason::kNotTheSetsArea, "the card set % is in the area %, not %"},
    {ImportReason::kNotTheSetsItem, "the card set % is the item %, not %"},
    {ImportReason::kRowNotEmpty, "row % of the card set % is not empty; only an update changes it"},
    {ImportReason::kRowInFile, "row % of the card set % is also on line %"},
    {ImportReason::kTooManyErrors, "% errors by this line; the rest of the file was not read"},
    {ImportReason::kMadeBySpreadsheet,
     "% looks made by a spreadsheet: %; refused as asked (format the column as text)"},
};

// How the control characters an import refuses are named; the others by
// their code point.
struct ControlName {
    char character;
    std::string_view name;
};
// Looked up by CheckStoredText with the character it found; CR LF is looked up as '\n'.
constexpr ControlName kControlNames[] = {
    {'\n', "a line break"},
    {'\r', "a carriage return"},
    {'\0', "a NUL byte"},
    {'\t', "a tab"},
};

struct SeparatorWords {
    char separator;
    std::string_view name;
};
// Read by SeparatorName, which names any separator this table lacks a comma.
constexpr SeparatorWords kSeparatorNames[] = {
    {',', "comma"},
    {';', "semicolon"},
    {'\t', "tab"},
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Said when a file was refused only for naming existing cards.
constexpr std::string_view kUpdateHint =
    "Only an update changes existing cards: choose \"Add new cards and update existing ones\" "
    "(zore-cli import --update).";
// The column given to errors that belong to a whole record, the header or the file rather than to
// one field.
constexpr std::string_view kWholeRecord = "-";

// The count with the word that fits it: Counted(1, "record", "records") is "1 record", Counted(3,
// ...) is "3 records"; 0 takes the plural.
std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::size_t LineAt(std::string_view text, std::size_t offset) {
    // Lines count from 1 and only LF bytes before the offset are counted, so a CR LF line counts
    // once and a CR alone is not counted.
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

std::string CodePointName(char32_t cp) {
    char name[16];
    // At least four hex digits: 0x1B gives "U+001B" and 0x1F600 gives "U+1F600"; 16 bytes hold
    // "U+", eight digits and the NUL.
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    return name;
}

// A header name as it is compared: lower case, without blanks, '_' and
// '-', so that "In stock" names in_stock.
std::string ComparedName(std::string_view name) {
    std::string compared;
    for (const char c : name) {
        if (c == ' ' || c == '\t' || c == '_' || c == '-') continue;
        // Only ASCII letters are lowered and other bytes are kept, so "In-Stock" and "in_stock"
        // both give "instock".
        compared += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return compared;
}

// The header's names as positions in the table; nothing for a name the
// table lacks (a column not read) or one named before.
struct Header {
    // One entry for each field of the header line, in its order, so field i of a record maps
    // through columns[i]; empty where the name is ignored or repeated.
    std::vector<std::optional<std::size_t>> columns;
    // False once any header error has been recorded; Next then reads no record.
    bool ok = true;
};

std::string IgnoredColumnsWarning(const std::vector<std::string>& names) {
    std::string text = "Columns ignored (no field of these cards has their names): ";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
    return text;
}

// Under an update the header names the key and something to change;
// otherwise every column a new card requires.
void CheckNamedColumns(std::size_t line, std::span<const ImportColumn> columns,
                       const ImportReading& reading, ImportFileFacts& file, Header& header) {
    // An update finds cards by their key columns, so those must be named; an add creates cards, so
    // every required column must be named.
    const bool update = reading.mode == ImportMode::kAddAndUpdate;
    bool changes = false;
    std::string changing;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].changes) {
            // `changing` collects the names of all columns that can change a card, named or not,
            // for the kNothingToUpdate message.
            changes = changes || file.named[i];
            changing += (changing.empty() ? "" : ", ") + std::string(columns[i].name);
        }
        if (!(update ? columns[i].key : columns[i].required) || file.named[i]) continue;
        file.errors.push_back(
            {line, std::string(columns[i].name), ImportReasonText(ImportReason::kMissingColumn)});
        header.ok = false;
    }
    // Checked only when no column was missing, so a header that lacks its key gets one error, not
    // two.
    if (update && !changes && header.ok) {
        file.errors.push_back({line, std::string(kWholeRecord),
                               ImportReasonText(ImportReason::kNothingToUpdate, {changing})});
        header.ok = false;
    }
}

Header ReadHeader(const std::vector<std::string_view>& names, std::size_t line,
                  std::span<const ImportColumn> columns, const ImportReading& reading,
                  ImportFileFacts& file) {
    Header header;
    std::vector<std::string> ignored;
    for (const std::string_view name : names) {
        const std::string compared = ComparedName(name);
        const auto known = std::find_if(columns.begin(), columns.end(), [&](const ImportColumn& c) {
            // An empty compared name, from a blank cell or one of only blanks, '_' and '-',
            // matches no column.
            return !compared.empty() && ComparedName(c.name) == compared;
        });
        // Pushed before any check, so header.columns stays aligned with the header's fields even
        // for ignored names.
        header.columns.emplace_back();
        if (known == columns.end()) {
            // An unnamed column is shown by its position from 1, e.g. "column 3 (no name)".
            ignored.push_back(name.empty()
                                  ? "column " + std::to_string(header.columns.size()) + " (no name)"
                                  : "\"" + std::string(name) + "\"");
            continue;
        }
        const auto index = static_cast<std::size_t>(known - columns.begin());
        // Of two names that compare equal, the second is an error and the first keeps the column.
        if (file.named[index]) {
            file.errors.push_back(
                {line, std::string(name), ImportReasonText(ImportReason::kRepeatedColumn)});
            header.ok = false;
            continue;
        }
        file.named[index] = true;
        header.columns.back() = index;
    }
    if (!ignored.empty()) file.warnings.push_back(IgnoredColumnsWarning(ignored));
    // Checked after all names are read, since only then is file.named complete.
    CheckNamedColumns(line, columns, reading, file, header);
    return header;
}

void RefuseNotStorable(std::string_view utf8, const ImportColumn& column, std::size_t line,
                       std::vector<ImportError>& errors) {
    // Names the first character FirstNotInCp1252 reports, shown as it is and by its code point.
    const std::optional<Utf8Character> bad = FirstNotInCp1252(utf8);
    const std::string shown = bad ? std::string(bad->text) : std::string();
    errors.push_back({line, std::string(column.name),
                      ImportReasonText(ImportReason::kNotStorable,
                                       {shown, CodePointName(bad ? bad->code_point : 0)})});
}

// A spreadsheet writes empty lines, and rows of empty cells under a table,
// as records whose fields are all empty.
bool BlankRecord(const std::vector<std::string_view>& fields) {
    // A record of no fields counts as blank too, since all_of holds on an empty range.
    return std::all_of(fields.begin(), fields.end(),
                       [](std::string_view field) { return field.empty(); });
}

constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// UTF-8 by range of the code point: below 0x80 one byte, below 0x800 two, below 0x10000 three,
// else four; e.g. 0xE9 gives C3 A9.
void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 text after its byte order mark, as UTF-8: spreadsheets save
// "Unicode text" so, separated by tabs. Nothing when it is not UTF-16.
std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool little_endian) {
    // Each unit takes two bytes, so an odd byte count cannot be UTF-16.
    if (bytes.size() % 2 != 0) return std::nullopt;
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        // Joins the two bytes in the order the mark gave: bytes 41 00 read little-endian give
        // 0x0041.
        return static_cast<char32_t>(little_endian ? a | b << 8 : b | a << 8);
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        // A low surrogate with no high one before it is refused.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return std::nullopt;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate needs a low one in the next unit; none is left when i + 2 reaches
            // the end.
            if (i + 2 >= bytes.size()) return std::nullopt;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            // Example: D83D then DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and i steps
            // past the low unit.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        AppendUtf8(cp, out);
    }
    return out;
}

// A fault of the CSV itself names the column it is in when the header
// names one there.
std::string FaultColumn(const CsvFault& fault,
                        const std::vector<std::optional<std::size_t>>& header,
                        std::span<const ImportColumn> columns) {
    // A fault past the header's fields, or in a field under an ignored or repeated name, is given
    // the whole-record column.
    if (fault.field >= header.size() || !header[fault.field]) return std::string(kWholeRecord);
    return std::string(columns[*header[fault.field]].name);
}

}  // namespace

std::vector<std::string> ImportErrorLines(const std::vector<ImportError>& errors) {
    std::vector<std::string> lines;
    // Lists at most kListedImportErrors errors, each as "line: column: reason", then one line
    // counting the rest, e.g. "... and 12 more".
    const std::size_t listed = std::min(errors.size(), kListedImportErrors);
    for (std::size_t i = 0; i < listed; ++i) {
        const ImportError& e = errors[i];
        lines.push_back(std::to_string(e.line) + ": " + e.column + ": " + e.reason);
    }
    if (errors.size() > listed)
        lines.push_back("... and " + std::to_string(errors.size() - listed) + " more");
    return lines;
}

namespace {

// What each kind counts, and what names what an update adds.
struct KindWords {
    ImportKind kind;
    std::string_view one, many;  // what is added
    std::string_view added;      // "added", or "written" for rows
    // The words an update uses for its added_keys: new inventory codes, or for maintenance the
    // empty rows it filled.
    std::string_view key_one, key_many;
};
constexpr KindWords kKindWords[] = {
    {ImportKind::kInventory, "card set", "card sets", "added", "new inventory code",
     "new inventory codes"},
    {ImportKind::kMaintenance, "maintenance row", "maintenance rows", "written", "empty row",
     "empty rows"},
    {ImportKind::kSpares, "spare part", "spare parts", "added", "new inventory code",
     "new inventory codes"},
};

// The kind must be one that kKindWords lists, since the found entry is used without comparing it
// to the end.
const KindWords& WordsOf(ImportKind kind) {
    return *std::find_if(std::begin(kKindWords), std::end(kKindWords),
                         [kind](const KindWords& w) { return w.kind == kind; });
}

std::string Verb(ImportTense tense, std::string_view done) {
    // ImportTense::kWillBe gives a preview's wording: Verb(kWillBe, "added") is "will be added";
    // any other tense gives "added".
    return (tense == ImportTense::kWillBe ? "will be " : "") + std::string(done);
}

struct RuleText {
    SpreadsheetRule rule;
    std::string_view words;
};
// The words for each rule, as RuleWords returns them for the called-out list, the change list and
// the changes CSV.
constexpr RuleText kRuleWords[] = {
    {SpreadsheetRule::kErrorText, "a spreadsheet's error value"},
    {SpreadsheetRule::kFormula, "a formula"},
    {SpreadsheetRule::kLostZeros, "a code that lost its leading zeros"},
    {SpreadsheetRule::kScientific, "a number in scientific notation"},
    {SpreadsheetRule::kThousands, "a figure with a thousands separator"},
};

// The error values spreadsheets write into a cell whose formula failed.
constexpr std::string_view kErrorValues[] = {"#VALUE!", "#REF!",  "#NAME?", "#DIV/0!",
                                             "#N/A",    "#NULL!", "#NUM!"};

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// Digits from `at`; how many.
std::size_t DigitsAt(std::string_view text, std::size_t at) {
    // Counts the run of ASCII digits starting at `at`; 0 when `at` is at or past the end or holds
    // no digit.
    std::size_t n = 0;
    while (at + n < text.size() && Digit(text[at + n])) ++n;
    return n;
}

bool ErrorValue(std::string_view text) {
    // "Err:" followed by digits only, such as "Err:502", or exactly one of kErrorValues; "Err:"
    // alone is neither.
    if (text.starts_with("Err:") && text.size() > 4 && DigitsAt(text, 4) == text.size() - 4)
        return true;
    return std::find(std::begin(kErrorValues), std::end(kErrorValues), text) !=
           std::end(kErrorValues);
}

// 1E5, 1,00E+05, -2.5e-3.
bool Scientific(std::string_view text) {
    // An optional sign, digits, an optional '.' or ',' with digits after it, then E or e, an
    // optional sign and digits to the end. Trace "1,00E+05": 1, then ",00", then 'E', '+' and "05"
    // end the text, so true; "1E" and "1.E5" are false.
    std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    std::size_t n = DigitsAt(text, at);
    if (n == 0) return false;
    at += n;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        n = DigitsAt(text, at + 1);
        if (n == 0) return false;
        at += 1 + n;
    }
    if (at >= text.size() || (text[at] != 'E' && text[at] != 'e')) return false;
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    n = DigitsAt(text, at);
    return n != 0 && at + n == text.size();
}

// 1.234, 1,234,567, 12 345 (a no-break space too), 1'234.5.
bool GroupedFigure(std::string_view text) {
    std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::size_t lead = DigitsAt(text, at);
    // One to three digits must lead, as they do before a first thousands separator.
    if (lead == 0 || lead > 3) return false;
    at += lead;
    std::size_t groups = 0;
    const auto group_mark = [](char c) {
        return c == '.' || c == ',' || c == ' ' || c == '\'' || c == '\xA0';
    };
    // A group is a mark followed by exactly three digits, so "1,2345" has none.
    while (at < text.size() && group_mark(text[at]) && DigitsAt(text, at + 1) == 3 &&
           (at + 4 == text.size() || !Digit(text[at + 4]))) {
        at += 4;
        ++groups;
    }
    // Without a group the text is a plain number; "1.5" stops here.
    if (groups == 0) return false;
    // A last '.' or ',' with its digits is the decimal part: "1'234.5" ends after ".5". "1.234"
    // counts as grouped, though it may be meant as a decimal.
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) at += 1 + DigitsAt(text, at + 1);
    return at == text.size();
}

// A figure that is a sum: 3+2, 10*4.
bool Sum(std::string_view text) {
    // An operator counts only after a digit and before at least one more character, so "-5" and
    // "5-" are not sums while "3+2" and "10*4" are.
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if ((text[i] == '+' || text[i] == '-' || text[i] == '*' || text[i] == '/') &&
            Digit(text[i - 1]))
            return true;
    return false;
}

std::string_view WithoutLeadingZeros(std::string_view text) {
    const std::size_t first = text.find_first_not_of('0');
    // Keeps one zero when all are zeros: "000" gives "0", "00123" gives "123". The text must not
    // be empty; both callers check for a leading '0' first.
    return first == std::string_view::npos ? text.substr(text.size() - 1) : text.substr(first);
}

// A text in double quotes for the change list: UTF-8 as it is, its line
// breaks written \r and \n.
std::string QuotedUtf8(std::string_view utf8) {
    std::string quoted = "\"";
    for (const char c : utf8) {
        // Escaping CR and LF keeps each change on one output line; quotes inside are left as they
        // are.
        if (c == '\r')
            quoted += "\\r";
        else if (c == '\n')
            quoted += "\\n";
        else
            quoted += c;
    }
    return quoted + "\"";
}

std::string CardNamed(const ImportChange& change) {
    // Row 0 means no row; a maintenance change reads e.g. "A1" row 2.
    return QuotedUtf8(change.card) + (change.row ? " row " + std::to_string(change.row) : "");
}

// Lists a value a spreadsheet made, and refuses it under `strict`.
void CallOut(std::size_t line, std::string_view column, std::string_view text, SpreadsheetRule rule,
             bool strict, ImportSummary& summary) {
    // Every call lists the value; only `strict` also records a kMadeBySpreadsheet error for it.
    summary.called_out.push_back({line, std::string(column), QuotedText(text), rule});
    if (strict)
        summary.errors.push_back({line, std::string(column),
                                  ImportReasonText(ImportReason::kMadeBySpreadsheet,
                                                   {QuotedText(text), RuleWords(rule)})});
}

}  // namespace

std::string_view RuleWords(SpreadsheetRule rule) {
    for (const RuleText& r : kRuleWords)
        if (r.rule == rule) return r.words;
    // An empty view for a rule kRuleWords lacks.
    return {};
}

std::optional<SpreadsheetRule> SpreadsheetMade(ValueKind kind, std::string_view stored,
                                               std::string_view text) {
    // The checks run in order and the first match wins: error value, formula, lost zeros,
    // scientific, thousands. `stored` is the value the card holds now, empty for a new card, as
    // CheckNewTexts passes it.
    if (text.empty()) return std::nullopt;
    if (ErrorValue(text)) return SpreadsheetRule::kErrorText;
    // A leading '=' is a formula in any column; a sum such as "3+2" only in a figure column.
    if (text[0] == '=' || (kind == ValueKind::kFigure && Sum(text)))
        return SpreadsheetRule::kFormula;
    // Trace: stored "00123" and text "123": stored is longer, starts with '0', and
    // WithoutLeadingZeros gives "123", so kLostZeros.
    if (stored.size() > text.size() && stored[0] == '0' && WithoutLeadingZeros(stored) == text)
        return SpreadsheetRule::kLostZeros;
    // A text equal to the stored value is not called out, so a card that already holds "1E5" keeps
    // it quietly.
    if (Scientific(text) && text != stored) return SpreadsheetRule::kScientific;
    if (kind == ValueKind::kFigure && GroupedFigure(text)) return SpreadsheetRule::kThousands;
    return std::nullopt;
}

std::optional<SpreadsheetRule> CheckSpreadsheetMade(const RecordTexts& record, std::size_t column,
                                                    std::span<const ImportColumn> columns,
                                                    std::string_view stored, bool strict,
                                                    ImportSummary& summary) {
    const std::string_view text = record.texts[column];
    const std::optional<SpreadsheetRule> rule = SpreadsheetMade(columns[column].kind, stored, text);
    // Returns the rule found, or nothing, so the caller can set it on the change it makes.
    if (!rule) return rule;
    CallOut(record.line, columns[column].name, text, *rule, strict, summary);
    return rule;
}

std::vector<std::string> ChangeLines(const ImportSummary& summary) {
    std::vector<std::string> lines;
    if (summary.changes.empty()) return lines;
    lines.push_back("Changes (card, then each field: before -> after):");
    const ImportChange* card = nullptr;
    for (const ImportChange& change : summary.changes) {
        // A heading starts each run of changes to one card, row and line; a card's changes must
        // lie next to each other in summary.changes to share one heading.
        if (!card || card->card != change.card || card->row != change.row ||
            card->line != change.line)
            lines.push_back(CardNamed(change) + " (line " + std::to_string(change.line) + "):");
        // `card` points into summary.changes, which nothing changes while the loop runs.
        card = &change;
        std::string line = "    " + change.column + ": " + QuotedUtf8(change.before) + " -> " +
                           QuotedUtf8(change.after);
        // A value a rule matched ends with the rule's words and a question mark, e.g. "   <- a
        // formula?".
        if (change.rule) line += "   <- " + std::string(RuleWords(*change.rule)) + "?";
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string ChangesCsv(const ImportSummary& summary) {
    // CR LF ends every line, the header's too; AppendCsvLine quotes each field only where it needs
    // quotes.
    std::string csv = "line,card,row,column,before,after,called_out\r\n";
    for (const ImportChange& change : summary.changes) {
        // A row of 0 is written as an empty field, and so is a change no rule matched.
        const std::string fields[] = {
            std::to_string(change.line),
            change.card,
            change.row ? std::to_string(change.row) : std::string(),
            change.column,
            change.before,
            change.after,
            change.rule ? std::string(RuleWords(*change.rule)) : std::string()};
        AppendCsvLine(csv, fields, "\r\n");
    }
    return csv;
}

std::vector<std::string> CalledOutLines(const ImportSummary& summary) {
    std::vector<std::string> lines;
    if (summary.called_out.empty()) return lines;
    const std::size_t n = summary.called_out.size();
    lines.push_back(Counted(n, "value looks", "values look") +
                    " made by a spreadsheet, not typed; imported as they are unless refused "
                    "(--strict, or the check box before the import):");
    // Lists no more than kListedImportErrors values, as ImportErrorLines does, then counts the
    // rest.
    const std::size_t listed = std::min(n, kListedImportErrors);
    for (std::size_t i = 0; i < listed; ++i) {
        const CalledOut& c = summary.called_out[i];
        lines.push_back(std::to_string(c.line) + ": " + c.column + ": " + c.text + ": " +
                        std::string(RuleWords(c.rule)));
    }
    if (n > listed) lines.push_back("... and " + std::to_string(n - listed) + " more");
    return lines;
}

std::string ListedTexts(const std::vector<std::string>& texts) {
    const std::size_t listed = std::min(texts.size(), kListedImportErrors);
    std::string joined;
    for (std::size_t i = 0; i < listed; ++i) joined += (i ? ", " : "") + texts[i];
    // Joins the first kListedImportErrors texts with ", " and counts the others: were the limit 2,
    // {"a", "b", "c", "d"} would give "a, b and 2 more".
    if (texts.size() > listed) joined += " and " + std::to_string(texts.size() - listed) + " more";
    return joined;
}

std::vector<std::string> SummaryLines(const ImportSummary& summary, ImportKind kind,
                                      ImportTense tense) {
    std::vector<std::string> lines;
    // With any error nothing is imported, so only the errors and their count are shown.
    if (!summary.ok()) {
        lines = ImportErrorLines(summary.errors);
        lines.push_back(Counted(summary.errors.size(), "error", "errors") + "; nothing imported");
        // The update hint is added only in add-only mode when existing_card_errors equals the
        // error count, i.e. when every error is about an existing card.
        if (summary.mode == ImportMode::kAddOnly &&
            summary.existing_card_errors == summary.errors.size())
            lines.emplace_back(kUpdateHint);
        return lines;
    }
    const KindWords& words = WordsOf(kind);
    lines.push_back(Counted(summary.records, "record", "records") + " read");
    // Add-only reports just the added count; an update also counts the updated and unchanged
    // records.
    if (summary.mode == ImportMode::kAddOnly) {
        lines.push_back(Counted(summary.added, words.one, words.many) + " " +
                        Verb(tense, words.added));
    } else {
        lines.push_back(Counted(summary.added, words.one, words.many) + " " + Verb(tense, "added") +
                        ", " + std::to_string(summary.updated) + " updated, " +
                        std::to_string(summary.unchanged) + " unchanged");
        // For maintenance the keys are empty rows, which are filled rather than added.
        if (!summary.added_keys.empty())
            lines.push_back(Counted(summary.added_keys.size(), words.key_one, words.key_many) +
                            " " +
                            Verb(tense, kind == ImportKind::kMaintenance ? "filled" : "added") +
                            ": " + ListedTexts(summary.added_keys));
    }
    if (!summary.areas_added.empty()) {
        std::vector<std::string> names;
        // areas_added holds Windows-1252 names; the lines are UTF-8.
        for (const std::string& area : summary.areas_added) names.push_back(Cp1252ToUtf8(area));
        lines.push_back(Counted(summary.areas_added.size(), "area", "areas") + " " +
                        Verb(tense, "added") + ": " + ListedTexts(names));
    }
    return lines;
}

std::string ImportReasonText(ImportReason reason, std::initializer_list<std::string_view> values) {
    // The reason must be in kReasonWords, since its entry is used without comparing it to the end.
    const auto entry = std::find_if(std::begin(kReasonWords), std::end(kReasonWords),
                                    [reason](const ReasonWords& w) { return w.reason == reason; });
    std::string text;
    auto value = values.begin();
    // Each '%' takes the next value, and a '%' left with no value stays as it is. E.g. kFieldCount
    // with {"4 fields", "5"} gives "4 fields where the header names 5".
    for (const char c : entry->words) {
        if (c == '%' && value != values.end())
            text += *value++;
        else
            text += c;
    }
    return text;
}

std::string QuotedText(std::string_view data_text) {
    // A line break would split the error's line: it is shown as \r or \n.
    std::string quoted = "\"";
    // data_text is Windows-1252, as the import stores texts, and is shown in UTF-8.
    for (const char c : Cp1252ToUtf8(data_text)) {
        if (c == '\r')
            quoted += "\\r";
        else if (c == '\n')
            quoted += "\\n";
        else
            quoted += c;
    }
    return quoted + "\"";
}

std::string_view SeparatorName(char separator) {
    for (const SeparatorWords& s : kSeparatorNames)
        if (s.separator == separator) return s.name;
    // Any separator kSeparatorNames lacks is named a comma.
    return "comma";
}

namespace {

bool IsUtf16(std::string_view csv) {
    // Only the mark tells UTF-16 apart; a file without one is read as UTF-8.
    return csv.starts_with(kUtf16LittleEndianMark) || csv.starts_with(kUtf16BigEndianMark);
}

// The text an import reads: UTF-8 after any byte order mark, as `csv`
// holds it or, from UTF-16, in `converted`.
std::optional<std::string_view> ImportText(std::string_view csv,
                                           std::unique_ptr<std::string>& converted) {
    // The converted text lives in `converted`, which the caller owns, so the returned view stays
    // good while that pointer holds it.
    if (IsUtf16(csv)) {
        std::optional<std::string> utf8 =
            Utf16ToUtf8(csv.substr(2), csv.starts_with(kUtf16LittleEndianMark));
        if (!utf8) return std::nullopt;
        converted = std::make_unique<std::string>(std::move(*utf8));
        return *converted;
    }
    // A UTF-8 byte order mark is dropped; the other bytes are checked later, not here.
    if (csv.starts_with(kByteOrderMark)) csv.remove_prefix(kByteOrderMark.size());
    return csv;
}

// The end of the whole UTF-8 characters of a text cut anywhere: before a
// sequence the cut left unfinished.
std::size_t WholeCharactersEnd(std::string_view text) {
    std::size_t end = text.size();
    // Walks back over at most three continuation bytes (10xxxxxx) to the byte before them.
    for (int back = 0; back < 3 && end > 0; ++back, --end)
        if ((static_cast<unsigned char>(text[end - 1]) & 0xC0) != 0x80) break;
    // If that byte leads a sequence (11xxxxxx), the text is cut before it and the sequence is
    // checked again once more of the file is in; a last ASCII byte keeps the whole text.
    if (end > 0 && static_cast<unsigned char>(text[end - 1]) >= 0xC0) return end - 1;
    return text.size();
}

bool AtLineEnd(std::string_view text) {
    // True when a CR or LF appears anywhere in the text, i.e. the first line has come in whole.
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::optional<char> SeparatorLine(std::string_view csv) {
    if (csv.starts_with(kByteOrderMark)) csv.remove_prefix(kByteOrderMark.size());
    // "sep=" then one character, then a line end or the end of the text; "SEP=" matches too, since
    // ComparedName lowers letters. Trace "sep=;\r\n": the first four bytes give "sep=", the rest
    // starts with '\r', so ';'.
    if (csv.size() < 5 || ComparedName(csv.substr(0, 4)) != "sep=") return std::nullopt;
    const std::string_view rest = csv.substr(5);
    // Anything but a line end after the character makes it a normal line, e.g. "sep=;x".
    if (!rest.empty() && rest[0] != '\r' && rest[0] != '\n') return std::nullopt;
    return csv[4];
}

// Chooses as Start does when no separator is asked for: a "sep=" line first, then
// FindCsvSeparator; a comma when the UTF-16 cannot be converted.
char FoundSeparator(std::string_view csv) {
    std::unique_ptr<std::string> converted;
    const std::optional<std::string_view> text = ImportText(csv, converted);
    if (!text) return ',';
    return SeparatorLine(*text).value_or(FindCsvSeparator(*text));
}

// Keeps a pointer to `input`, which must outlive the reader.
ImportFileReader::ImportFileReader(ImportInput& input, std::span<const ImportColumn> columns,
                                   const ImportReading& reading)
    : columns_(columns), input_(&input), texts_(columns.size()) {
    Start(reading);
}

// Owns an ImportInput over `csv`, and input_ points at it.
ImportFileReader::ImportFileReader(std::string_view csv, std::span<const ImportColumn> columns,
                                   const ImportReading& reading)
    : columns_(columns),
      own_input_(std::make_unique<ImportInput>(csv)),
      input_(own_input_.get()),
      texts_(columns.size()) {
    Start(reading);
}

void ImportFileReader::Start(const ImportReading& reading) {
    // One flag for each column of the table, set by ReadHeader.
    facts_.named.assign(columns_.size(), false);
    // The first line, whole, tells the encoding and the separator.
    while (!input_->complete() && !AtLineEnd(input_->bytes()) && input_->ReadMore()) {
    }
    // UTF-16 is converted whole, so it is read to its end before anything else.
    if (IsUtf16(input_->bytes()))
        while (input_->ReadMore()) {
        }
    // A read error here ends the import at once: csv_reader_ stays empty, so Next returns false.
    if (input_->error()) {
        facts_.errors.push_back(
            {1, std::string(kWholeRecord),
             ImportReasonText(ImportReason::kNotRead, {input_->error().message()})});
        return;
    }
    // growing_ says more of the file may follow, which TakeRead and NextFields must allow for.
    growing_ = !input_->complete();
    if (IsUtf16(input_->bytes())) {
        // utf8_ takes ownership of the converted text, which TakeRead then reads instead of the
        // input's bytes.
        const std::optional<std::string_view> utf8 = ImportText(input_->bytes(), utf8_);
        if (!utf8) {
            facts_.errors.push_back(
                {1, std::string(kWholeRecord), ImportReasonText(ImportReason::kNotUtf8)});
            return;
        }
    } else if (input_->bytes().starts_with(kByteOrderMark)) {
        // skipped_ hides the byte order mark from TakeRead, so the separator and header start
        // after it.
        skipped_ = kByteOrderMark.size();
    }
    if (!TakeRead()) return;
    const std::optional<char> sep_line = SeparatorLine(csv_);
    // An asked separator wins over a "sep=" line, which wins over FindCsvSeparator's guess.
    facts_.separator = reading.separator.value_or(sep_line.value_or(FindCsvSeparator(csv_)));
    csv_reader_ = std::make_unique<CsvRecordReader>(csv_, facts_.separator);
    // The "sep=" line is a record of its own and is read past before the header.
    if (sep_line) NextFields();
    // The store of converted texts takes its size from the converted text or from input_->size().
    store_ = ReservedBytes(utf8_ ? utf8_->size() : input_->size());
    // The next record is the header; when there is none and no fault, the file is empty. After a
    // fault the reader is kept, so that Next reports it.
    if (NextFields()) {
        Header header = ReadHeader(fields_, csv_reader_->line(), columns_, reading, facts_);
        facts_.header_ok = header.ok;
        header_columns_ = std::move(header.columns);
        header_read_ = true;
    } else if (csv_reader_ && !csv_reader_->fault()) {
        facts_.errors.push_back(
            {1, std::string(kWholeRecord), ImportReasonText(ImportReason::kEmptyFile)});
        // Reset so that Next reads nothing more.
        csv_reader_.reset();
    }
}

// What was read of the file, as far as it is whole UTF-8 characters, into
// `csv_`; false, with the error, where it is not UTF-8.
bool ImportFileReader::TakeRead() {
    const std::string_view all =
        utf8_ ? std::string_view(*utf8_) : input_->bytes().substr(skipped_);
    // While more may follow, a character cut at the end of what came in is left for the next read.
    const std::size_t end = growing_ ? WholeCharactersEnd(all) : all.size();
    // Only bytes from checked_ on are checked, so each byte is checked once however many pieces
    // the file arrives in.
    if (const std::optional<std::size_t> bad =
            FirstMalformedUtf8(all.substr(checked_, end - checked_))) {
        // The error's line counts the LF bytes in the whole text up to the bad byte.
        facts_.errors.push_back({LineAt(all, checked_ + *bad), std::string(kWholeRecord),
                                 ImportReasonText(ImportReason::kNotUtf8)});
        csv_reader_.reset();
        return false;
    }
    checked_ = end;
    // csv_ views the input's bytes or utf8_; NextFields hands each new view to the CSV reader
    // through Resume.
    csv_ = all.substr(0, end);
    return true;
}

// The next piece of the file; false, the reading ended, at a read error or
// a byte that is not UTF-8.
bool ImportFileReader::ReadOn() {
    input_->ReadMore();
    if (input_->error()) {
        // A read error after Start is given the line of the record being read.
        facts_.errors.push_back(
            {csv_reader_->line(), std::string(kWholeRecord),
             ImportReasonText(ImportReason::kNotRead, {input_->error().message()})});
        csv_reader_.reset();
        return false;
    }
    growing_ = !input_->complete();
    return TakeRead();
}

// The next record's fields; a record that reaches the end of what was read
// may go on in the part of the file still to come, and is read again with
// it.
bool ImportFileReader::NextFields() {
    for (;;) {
        if (!csv_reader_) return false;
        // The place before the record, kept so the record can be read again if it turns out cut.
        const CsvRecordReader::Place place = csv_reader_->place();
        const bool read = csv_reader_->Next(fields_);
        // The result stands once the whole file is in, or when the record ended before the end of
        // what was read; a record that reaches that end may go on in bytes still to come.
        if (!growing_ || csv_reader_->end() < csv_.size()) return read;
        // A failed read or bad UTF-8 has already been recorded and the reader reset.
        if (!ReadOn()) return false;
        // Resume takes the longer view; the loop then reads the same record again from the saved
        // place.
        csv_reader_->Resume(csv_, place);
    }
}

ImportFileReader::~ImportFileReader() = default;

bool ImportFileReader::Next(RecordTexts& record) {
    // After a header that is not sound the rest is not read: its records
    // could not be checked.
    if (header_read_ && !facts_.header_ok) csv_reader_.reset();
    // Blank records, such as empty lines or rows of empty cells, are skipped without an error.
    while (NextFields()) {
        if (BlankRecord(fields_)) continue;
        // The record carries its line, the texts by column and whether ReadRecord found it
        // readable; the next call fills texts_ again.
        record = {csv_reader_->line(), texts_, ReadRecord(csv_reader_->line())};
        return true;
    }
    // Nothing more to read, or the reading already ended with an error.
    if (!csv_reader_) return false;
    // A CSV fault is reported once: by its column once the header has been read, before that for
    // the whole record.
    if (const std::optional<CsvFault>& fault = csv_reader_->fault())
        facts_.errors.push_back({fault->line,
                                 header_read_ ? FaultColumn(*fault, header_columns_, columns_)
                                              : std::string(kWholeRecord),
                                 fault->reason});
    // Reset so that later calls return false at once.
    csv_reader_.reset();
    return false;
}

// The texts of the record in `fields_` into `texts_`, by column of the
// import's table; false when the record is not readable.
bool ImportFileReader::ReadRecord(std::size_t line) {
    // Columns the header does not name stay empty views.
    std::fill(texts_.begin(), texts_.end(), std::string_view());
    // A record with another field count is refused whole: 4 fields under a header of 5 gives "4
    // fields where the header names 5".
    if (fields_.size() != header_columns_.size()) {
        facts_.errors.push_back({line, std::string(kWholeRecord),
                                 ImportReasonText(ImportReason::kFieldCount,
                                                  {Counted(fields_.size(), "field", "fields"),
                                                   std::to_string(header_columns_.size())})});
        return false;
    }
    bool readable = true;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        // Fields under ignored or repeated names are not read.
        if (!header_columns_[i]) continue;
        const std::size_t column = *header_columns_[i];
        // The apostrophe an export put before a guarded text is taken away before the text is
        // stored.
        if (!Store(WithoutFormulaGuard(fields_[i]), texts_[column])) {
            RefuseNotStorable(fields_[i], columns_[column], line, facts_.errors);
            // The record is refused, but its other fields are still checked, so one pass reports
            // every field that cannot be stored.
            readable = false;
        }
    }
    return readable;
}

// The Windows-1252 of a field into `text`: the field itself where its bytes
// are the file's and ASCII, else written into the store; false when it
// holds a character that cannot be stored.
bool ImportFileReader::Store(std::string_view field, std::string_view& text) {
    // An empty field leaves `text` as ReadRecord cleared it, an empty view.
    if (field.empty()) return true;
    // A field the CSV reader unquoted lies in its own store, good only
    // until it reads on.
    const std::less_equal<const char*> not_after;
    // std::less_equal gives a total order over pointers, so comparing a field in the CSV reader's
    // store with the bounds of csv_ is well defined.
    const bool in_file = not_after(csv_.data(), field.data()) &&
                         not_after(field.data() + field.size(), csv_.data() + csv_.size());
    // ASCII bytes are the same in UTF-8 and Windows-1252, so such a field is used in place without
    // a copy.
    if (in_file && AllAscii(field)) {
        text = field;
        return true;
    }
    // Anything else is converted into store_ at stored_, which only grows here, so the texts of
    // earlier records stay where they are.
    char* const start = store_.data() + stored_;
    const char* const end = WriteUtf8AsCp1252(field, start);
    // A null end means a character that cannot be stored; stored_ does not move.
    if (!end) return false;
    text = std::string_view(start, static_cast<std::size_t>(end - start));
    stored_ += text.size();
    return true;
}

bool CheckStoredText(const RecordTexts& record, std::size_t column,
                     std::span<const ImportColumn> columns, std::vector<ImportError>& errors) {
    const std::string_view text = record.texts[column];
    const ImportColumn& c = columns[column];
    const std::size_t before = errors.size();
    // A width of 0 means no limit; otherwise a text longer in bytes than the width is refused, and
    // in Windows-1252 bytes are characters.
    if (c.width != 0 && text.size() > c.width)
        errors.push_back({record.line, std::string(c.name),
                          ImportReasonText(ImportReason::kTooLong, {std::to_string(text.size()),
                                                                    std::to_string(c.width)})});
    // Only the first control character, a byte below 0x20, is reported.
    const auto control = std::find_if(
        text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
    if (control != text.end()) {
        // CR LF, as a line break inside a cell may be written, is one line break.
        const char shown =
            text.substr(static_cast<std::size_t>(control - text.begin()), 2) == "\r\n" ? '\n'
                                                                                       : *control;
        const auto named = std::find_if(std::begin(kControlNames), std::end(kControlNames),
                                        [&](const ControlName& n) { return n.character == shown; });
        // A name from kControlNames, else by code point, e.g. 0x1B gives "the control character
        // U+001B".
        const std::string name =
            named != std::end(kControlNames)
                ? std::string(named->name)
                : "the control character " + CodePointName(static_cast<unsigned char>(shown));
        errors.push_back({record.line, std::string(c.name),
                          ImportReasonText(ImportReason::kControlCharacter, {name})});
    }
    // True when this call added no error, whatever `errors` held before it.
    return errors.size() == before;
}

bool RequireText(const RecordTexts& record, std::size_t column,
                 std::span<const ImportColumn> columns, std::vector<ImportError>& errors) {
    // An empty text is refused with kEmpty under the column's name.
    if (!record.texts[column].empty()) return true;
    errors.push_back(
        {record.line, std::string(columns[column].name), ImportReasonText(ImportReason::kEmpty)});
    return false;
}

// Open addressing with linear probing over a power-of-two table of bit_ceil(2 * n + 2) slots, e.g.
// 3 codes give 8. Slot.entry is the code's index plus 1, so 0 marks a free slot.
CodeIndex::CodeIndex(std::vector<std::string_view> codes)
    : codes_(std::move(codes)),
      holders_(codes_.size(), Holder::kOnly),
      // At most half full, so that a look-up seldom goes past a slot or two.
      slots_(std::bit_ceil(2 * codes_.size() + 2)) {
    for (std::size_t i = 0; i < codes_.size(); ++i) {
        // A code seen before probes to its first holder's slot, since Probe stops at a slot
        // holding an equal code.
        const Probed probed = Probe(codes_[i]);
        Slot& slot = slots_[probed.at];
        if (slot.entry == 0) {
            slot = {probed.tag, static_cast<std::uint32_t>(i + 1)};
            continue;
        }
        // Repeats stay out of the table: the first holder is marked as one of several and each
        // later one as later, so {"A7", "B2", "A7"} gives kFirstOfSeveral, kOnly, kLater.
        holders_[slot.entry - 1] = Holder::kFirstOfSeveral;
        holders_[i] = Holder::kLater;
    }
}

CodeIndex::Probed CodeIndex::Probe(std::string_view code) const {
    const std::size_t hash = std::hash<std::string_view>{}(code);
    // The hash's upper 32 bits form a tag, compared before the codes themselves so most
    // mismatching slots cost no string compare.
    const auto tag = static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
    // The slot count is a power of two, so masking wraps the probe around the table.
    const std::size_t mask = slots_.size() - 1;
    // Ends at the code's slot or at the first free one; a free slot always exists, since there are
    // more than twice as many slots as codes.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.entry == 0 || (slot.tag == tag && codes_[slot.entry - 1] == code))
            return {at, tag};
    }
}

std::optional<std::size_t> CodeIndex::Find(std::string_view code) const {
    const Slot& slot = slots_[Probe(code).at];
    if (slot.entry == 0) return std::nullopt;
    const std::size_t first = slot.entry - 1;
    // A code held by several cards gives kSeveral instead of an index.
    return holders_[first] == Holder::kOnly ? first : kSeveral;
}

std::optional<std::size_t> CodeIndex::Find(std::string_view code, std::size_t guess) const {
    // Tries `guess` first, without hashing; only a code held once is taken from it.
    if (guess < codes_.size() && holders_[guess] == Holder::kOnly && codes_[guess] == code)
        return guess;
    return Find(code);
}

bool ImportCodes::LostZerosOf(std::string_view code) {
    // Built on first use from the list's codes, each with its leading zeros stripped; a code
    // without a leading zero becomes an empty view, which no non-empty code matches.
    if (!without_zeros_) {
        std::vector<std::string_view> stripped;
        stripped.reserve(in_list_.codes().size());
        for (const std::string_view c : in_list_.codes())
            stripped.push_back(c.starts_with('0') ? WithoutLeadingZeros(c) : std::string_view());
        without_zeros_ = std::make_unique<CodeIndex>(std::move(stripped));
    }
    // A code that itself starts with '0' lost no zeros; list code "00123" and file code "123" give
    // true, as does a stripped form several codes share.
    return !code.empty() && !code.starts_with('0') && without_zeros_->Find(code).has_value();
}

void CheckKeyLostZeros(const RecordTexts& record, std::size_t column,
                       std::span<const ImportColumn> columns, ImportCodes& codes, bool strict,
                       ImportSummary& summary) {
    const std::string_view code = record.texts[column];
    // Called out, and under `strict` refused, as a value a spreadsheet made.
    if (!codes.LostZerosOf(code)) return;
    CallOut(record.line, columns[column].name, code, SpreadsheetRule::kLostZeros, strict, summary);
}

void CheckNewTexts(const RecordTexts& record, std::span<const ImportColumn> columns, bool strict,
                   ImportSummary& summary) {
    // A new card has no stored value, so lost zeros cannot be found here; the other rules can.
    for (std::size_t column = 0; column < columns.size(); ++column)
        CheckSpreadsheetMade(record, column, columns, {}, strict, summary);
}

std::optional<ImportError> ImportCodes::Claim(std::string_view code, std::size_t line,
                                              std::string_view column) {
    // A code already in the list is refused for a new card; otherwise it is claimed within the
    // file.
    if (InList(code))
        return ImportError{line, std::string(column),
                           ImportReasonText(ImportReason::kCodeInSet, {QuotedText(code)})};
    return ClaimInFile(code, std::nullopt, line, column);
}

// `count` and `cards` are the number and the list of the cards that hold the code.
ImportError SeveralCardsError(std::string_view code, std::size_t line, std::string_view column,
                              std::size_t count, const std::string& cards) {
    return {line, std::string(column),
            ImportReasonText(ImportReason::kCodeOnSeveralCards,
                             {QuotedText(code), std::to_string(count), cards})};
}

std::optional<ImportError> ImportCodes::ClaimInFile(std::string_view code,
                                                    std::optional<std::size_t> in_list,
                                                    std::size_t line, std::string_view column) {
    // The first line a code was claimed on: by list index for a code held once in the list, else
    // by the code itself in in_file_, entered as 0 on first sight. 0 means unclaimed, since lines
    // start at 1.
    std::size_t& first = in_list && *in_list != kSeveral
                             ? claimed_on_[*in_list]
                             : in_file_.try_emplace(code, 0).first->second;
    if (first == 0) {
        first = line;
        return std::nullopt;
    }
    return ImportError{
        line, std::string(column),
        ImportReasonText(ImportReason::kCodeInFile, {QuotedText(code), std::to_string(first)})};
}

void CheckRoom(std::size_t room, const std::vector<std::size_t>& lines, ImportReason reason,
               std::vector<ImportError>& errors) {
    if (lines.size() <= room) return;
    errors.push_back({lines[room], std::string(kWholeRecord),
                      ImportReasonText(reason, {std::to_string(kMaxListItems)})});
}

void TakeFileFacts(ImportFileReader& reader, ImportSummary& summary) {
    // Reads the rest of the file, whatever the caller stopped at, so its CSV faults are recorded.
    for (RecordTexts rest; reader.Next(rest);) {
    }
    ImportFileFacts facts = reader.TakeFacts();
    // The file's errors and warnings go before the summary's, and the stable sort by line then
    // keeps a file error ahead of another error on the same line.
    summary.errors.insert(summary.errors.begin(), std::make_move_iterator(facts.errors.begin()),
                          std::make_move_iterator(facts.errors.end()));
    summary.warnings.insert(summary.warnings.begin(),
                            std::make_move_iterator(facts.warnings.begin()),
                            std::make_move_iterator(facts.warnings.end()));
    SortImportErrors(summary.errors);
}

void AddTooManyErrors(std::size_t line, std::size_t found, std::vector<ImportError>& errors) {
    // `found` is the count of errors by `line`, where the reading stops.
    errors.push_back({line, std::string(kWholeRecord),
                      ImportReasonText(ImportReason::kTooManyErrors, {std::to_string(found)})});
}

void SortImportErrors(std::vector<ImportError>& errors) {
    // Stable, so errors on one line keep the order they were found in.
    std::stable_sort(errors.begin(), errors.end(),
                     [](const ImportError& a, const ImportError& b) { return a.line < b.line; });
}

}  // namespace zore
