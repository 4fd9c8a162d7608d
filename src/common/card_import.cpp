/*
 * Reads a UTF-8 CSV import into Windows-1252 field texts laid out by a column table, collecting
 * errors with line, column and reason instead of stopping at the first. ReadImportFile strips a
 * byte order mark, rejects malformed UTF-8, parses the CSV, maps the header to the table and reads
 * each record only when the header is sound. The helpers for callers check required fields,
 * duplicate inventory codes and room, and sort the errors by line. Every message comes from one
 * reason table whose % marks are filled in order, and the summary and error lines are built from
 * the resulting list.
 */
#include "common/card_import.h"

#include <algorithm>
#include <cstdio>

#include "common/cp1252.h"
#include "common/csv.h"
#include "common/stream.h"

namespace zore {

namespace {

struct ReasonWords {
    ImportReason reason;
    std::string_view words;
};

// Each % is replaced, in order, by a value passed to ImportReasonText; the entries with two or
// three marks need that many values.
constexpr ReasonWords kReasonWords[] = {
    {ImportReason::kNotUtf8, "the file is not UTF-8 text; save it as CSV in UTF-8"},
    {ImportReason::kEmptyFile, "the file is empty; its first line must name the columns"},
    {ImportReason::kUnknownColumn, "unknown column; the columns are %"},
    {ImportReason::kRepeatedColumn, "column named twice"},
    {ImportReason::kMissingColumn, "column missing; the header must name it"},
    {ImportReason::kFieldCount, "% where the header names %"},
    {ImportReason::kNotStorable, "\"%\" (%) cannot be stored"},
    {ImportReason::kTooLong, "% characters, more than the % the field holds"},
    {ImportReason::kEmpty, "must not be empty"},
    {ImportReason::kUnknownArea, "% is not in the area list"},
    {ImportReason::kCodeInSet, "% is the inventory code of an existing card"},
    {ImportReason::kCodeInFile, "% is also the inventory code on line %"},
    {ImportReason::kNoRoomForCardSets, "no room: a data set holds at most % card sets"},
    {ImportReason::kNoRoomForAreas, "no room: the area list holds at most % areas"},
    {ImportReason::kNoRoomForSpares, "no room: the spare-part list holds at most % cards"},
    {ImportReason::kBadDate, "% is not a date in the date format %"},
    {ImportReason::kNoCardSet, "no card set has the area % and the item %"},
    {ImportReason::kSeveralCardSets,
     "% card sets have the area % and the item %; give the inventory_code of one: %"},
    {ImportReason::kNoCardSetWithCode,
     "no card set has the area %, the item % and the inventory code %"},
    {ImportReason::kBadRow, "% is not a row number from 1 to 5"},
    {ImportReason::kNoEmptyRow,
     "the maintenance card of % has no empty row; give the row to replace"},
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The column shown for errors that belong to no single column, such as a wrong field count or a
// file-wide fault.
constexpr std::string_view kWholeRecord = "-";

// Counted(1, "field", "fields") gives "1 field"; Counted(3, "field", "fields") gives "3 fields".
std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Counts the line breaks before the offset; an offset in the third line, after two breaks, gives
// 3.
std::size_t LineAt(std::string_view text, std::size_t offset) {
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// Prints at least four hex digits: 0x20AC gives "U+20AC" and 0x1F600 gives "U+1F600".
std::string CodePointName(char32_t cp) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    return name;
}

std::string ColumnNames(std::span<const ImportColumn> columns) {
    std::string names;
    for (const ImportColumn& c : columns)
        names += (names.empty() ? "" : ", ") + std::string(c.name);
    return names;
}

// The header's names as positions in the table; nothing for a name the
// table lacks or one named before.
struct Header {
    // One slot per header field, in header order; a rejected name keeps an empty slot so later
    // fields still line up with their positions.
    std::vector<std::optional<std::size_t>> columns;
    bool ok = true;
};

// Marks each known column in file.named, which is how a second use of a name is caught; unknown
// and repeated names are reported under the name itself, or "-" if empty. Required columns that
// were never named are reported afterwards, all on the header's line.
Header ReadHeader(const CsvRecord& record, std::span<const ImportColumn> columns,
                  ImportFile& file) {
    Header header;
    for (const std::string& name : record.fields) {
        const auto known = std::find_if(columns.begin(), columns.end(),
                                        [&](const ImportColumn& c) { return c.name == name; });
        const std::string column = name.empty() ? std::string(kWholeRecord) : name;
        if (known == columns.end()) {
            file.errors.push_back(
                {record.line, column,
                 ImportReasonText(ImportReason::kUnknownColumn, {ColumnNames(columns)})});
            header.ok = false;
            header.columns.emplace_back();
            continue;
        }
        const auto index = static_cast<std::size_t>(known - columns.begin());
        if (file.named[index]) {
            file.errors.push_back(
                {record.line, column, ImportReasonText(ImportReason::kRepeatedColumn)});
            header.ok = false;
            header.columns.emplace_back();
            continue;
        }
        file.named[index] = true;
        header.columns.push_back(index);
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].required || file.named[i]) continue;
        file.errors.push_back({record.line, std::string(columns[i].name),
                               ImportReasonText(ImportReason::kMissingColumn)});
        header.ok = false;
    }
    return header;
}

// One field into the Windows-1252 text of its column, held to its width.
bool TakeField(const std::string& utf8, const ImportColumn& column, std::size_t line,
               std::string& text, std::vector<ImportError>& errors) {
    // When the conversion fails, the first character Windows-1252 lacks is named in the error; if
    // none is found, the error shows an empty text and U+0000.
    std::optional<std::string> stored = Utf8ToCp1252(utf8);
    const std::string name(column.name);
    if (!stored) {
        const std::optional<Utf8Character> bad = FirstNotInCp1252(utf8);
        const std::string shown = bad ? std::string(bad->text) : std::string();
        errors.push_back({line, name,
                          ImportReasonText(ImportReason::kNotStorable,
                                           {shown, CodePointName(bad ? bad->code_point : 0)})});
        return false;
    }
    // A width of 0 means no limit. An overlong field is reported, yet its text is still stored and
    // true returned, so only an unstorable character clears the record's readable flag.
    if (column.width != 0 && stored->size() > column.width)
        errors.push_back(
            {line, name,
             ImportReasonText(ImportReason::kTooLong,
                              {std::to_string(stored->size()), std::to_string(column.width)})});
    text = std::move(*stored);
    return true;
}

ImportRecord ReadRecord(const CsvRecord& record, const Header& header,
                        std::span<const ImportColumn> columns, std::vector<ImportError>& errors) {
    // Texts are sized to the whole column table, so columns the header left out stay empty strings
    // at their table positions.
    ImportRecord read{record.line, std::vector<std::string>(columns.size()), true};
    // A record with a different field count gets one error for the whole line, for example "4
    // fields where the header names 3", and none of its fields is read.
    if (record.fields.size() != header.columns.size()) {
        errors.push_back({record.line, std::string(kWholeRecord),
                          ImportReasonText(ImportReason::kFieldCount,
                                           {Counted(record.fields.size(), "field", "fields"),
                                            std::to_string(header.columns.size())})});
        read.readable = false;
        return read;
    }
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        // Records are read only when the header is sound, and then every header slot holds a
        // column, so this dereference has a value.
        const std::size_t column = *header.columns[i];
        if (!TakeField(record.fields[i], columns[column], record.line, read.texts[column], errors))
            read.readable = false;
    }
    return read;
}

// An empty line parses as one empty field and is skipped rather than reported as a field-count
// error.
bool BlankLine(const CsvRecord& record) {
    return record.fields.size() == 1 && record.fields[0].empty();
}

// A fault of the CSV itself names the column it is in when the header
// names one there.
std::string FaultColumn(const CsvFault& fault, const std::vector<CsvRecord>& records,
                        const Header* header, std::span<const ImportColumn> columns) {
    // Without a header, a fault in a field past the header's end, or a field under a rejected
    // name, the fault falls back to "-".
    if (!header || records.empty() || fault.field >= header->columns.size() ||
        !header->columns[fault.field])
        return std::string(kWholeRecord);
    return std::string(columns[*header->columns[fault.field]].name);
}

}  // namespace

// Each error becomes "LINE: COLUMN: REASON"; past kListedImportErrors, one "... and N more" line
// stands for the rest.
std::vector<std::string> ImportErrorLines(const std::vector<ImportError>& errors) {
    std::vector<std::string> lines;
    const std::size_t listed = std::min(errors.size(), kListedImportErrors);
    for (std::size_t i = 0; i < listed; ++i) {
        const ImportError& e = errors[i];
        lines.push_back(std::to_string(e.line) + ": " + e.column + ": " + e.reason);
    }
    if (errors.size() > listed)
        lines.push_back("... and " + std::to_string(errors.size() - listed) + " more");
    return lines;
}

// On failure lists the errors and their count with "nothing imported"; on success counts the
// records, then what the import kind added or wrote, then any new areas, converted from
// Windows-1252 for display.
std::vector<std::string> SummaryLines(const ImportSummary& summary, ImportKind kind) {
    std::vector<std::string> lines;
    if (!summary.ok()) {
        lines = ImportErrorLines(summary.errors);
        lines.push_back(Counted(summary.errors.size(), "error", "errors") + "; nothing imported");
        return lines;
    }
    lines.push_back(Counted(summary.records, "record", "records") + " read");
    switch (kind) {
        case ImportKind::kInventory:
            lines.push_back(Counted(summary.cards_added, "card set", "card sets") + " added");
            break;
        case ImportKind::kMaintenance:
            lines.push_back(Counted(summary.rows_written, "maintenance row", "maintenance rows") +
                            " written");
            break;
        case ImportKind::kSpares:
            lines.push_back(Counted(summary.cards_added, "spare part", "spare parts") + " added");
            break;
    }
    if (!summary.areas_added.empty()) {
        std::string names;
        for (const std::string& area : summary.areas_added)
            names += (names.empty() ? "" : ", ") + Cp1252ToUtf8(area);
        lines.push_back(Counted(summary.areas_added.size(), "area", "areas") + " added: " + names);
    }
    return lines;
}

// Copies the reason's words, replacing each % with the next value; when the values run out, any
// remaining % stays as it is. kFieldCount with {"4 fields", "3"} gives "4 fields where the header
// names 3".
std::string ImportReasonText(ImportReason reason, std::initializer_list<std::string_view> values) {
    const auto entry = std::find_if(std::begin(kReasonWords), std::end(kReasonWords),
                                    [reason](const ReasonWords& w) { return w.reason == reason; });
    std::string text;
    auto value = values.begin();
    for (const char c : entry->words) {
        if (c == '%' && value != values.end())
            text += *value++;
        else
            text += c;
    }
    return text;
}

// Converts stored Windows-1252 text to UTF-8 inside double quotes, for a message.
std::string QuotedText(std::string_view data_text) {
    // A line break would split the error's line: it is shown as \r or \n.
    std::string quoted = "\"";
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

// A byte order mark is dropped first so it is neither checked as text nor read into the first
// column name. Malformed UTF-8 and an empty file each end the read with a single error.
ImportFile ReadImportFile(std::string_view csv, std::span<const ImportColumn> columns) {
    ImportFile file;
    file.named.assign(columns.size(), false);
    if (csv.starts_with(kByteOrderMark)) csv.remove_prefix(kByteOrderMark.size());
    // One error, at the line of the first malformed byte, stands for the whole file; nothing is
    // parsed.
    if (const std::optional<std::size_t> bad = FirstMalformedUtf8(csv)) {
        file.errors.push_back({LineAt(csv, *bad), std::string(kWholeRecord),
                               ImportReasonText(ImportReason::kNotUtf8)});
        return file;
    }
    const CsvText text = ReadCsv(csv);
    // A file counts as empty only when there are no records and no fault, so a file that fails in
    // its first line reports the fault instead.
    if (text.records.empty() && !text.fault) {
        file.errors.push_back(
            {1, std::string(kWholeRecord), ImportReasonText(ImportReason::kEmptyFile)});
        return file;
    }
    std::optional<Header> header;
    if (!text.records.empty()) {
        header = ReadHeader(text.records.front(), columns, file);
        file.header_ok = header->ok;
    }
    // Records after a bad header are not read, since their fields could not be placed in columns.
    if (file.header_ok) {
        for (std::size_t i = 1; i < text.records.size(); ++i) {
            if (BlankLine(text.records[i])) continue;
            file.records.push_back(ReadRecord(text.records[i], *header, columns, file.errors));
        }
    }
    // A CSV fault is added after the errors of the records read before it, so the list can be out
    // of line order until SortImportErrors runs.
    if (text.fault) {
        const CsvFault& fault = *text.fault;
        file.errors.push_back(
            {fault.line, FaultColumn(fault, text.records, header ? &*header : nullptr, columns),
             fault.reason});
    }
    return file;
}

// Reports an empty text in the given column under that column's name; the caller decides which
// columns this applies to.
bool RequireText(const ImportRecord& record, std::size_t column,
                 std::span<const ImportColumn> columns, std::vector<ImportError>& errors) {
    if (!record.texts[column].empty()) return true;
    errors.push_back(
        {record.line, std::string(columns[column].name), ImportReasonText(ImportReason::kEmpty)});
    return false;
}

std::optional<ImportError> ImportCodes::Claim(const std::string& code, std::size_t line,
                                              std::string_view column) {
    if (in_list_.contains(code))
        return ImportError{line, std::string(column),
                           ImportReasonText(ImportReason::kCodeInSet, {QuotedText(code)})};
    const auto [at, fresh] = in_file_.try_emplace(code, line);
    if (fresh) return std::nullopt;
    return ImportError{line, std::string(column),
                       ImportReasonText(ImportReason::kCodeInFile,
                                        {QuotedText(code), std::to_string(at->second)})};
}

void CheckRoom(std::size_t room, const std::vector<std::size_t>& lines, ImportReason reason,
               std::vector<ImportError>& errors) {
    if (lines.size() <= room) return;
    errors.push_back({lines[room], std::string(kWholeRecord),
                      ImportReasonText(reason, {std::to_string(kMaxListItems)})});
}

// The sort is stable, so errors on one line keep the order in which they were found.
void SortImportErrors(std::vector<ImportError>& errors) {
    std::stable_sort(errors.begin(), errors.end(),
                     [](const ImportError& a, const ImportError& b) { return a.line < b.line; });
}

}  // namespace zore
