// What both programs' CSV imports share: the kinds of card list, the errors
// an import finds (each with the line where its record starts and the
// column it is about) and the way they are listed.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/text_field.h"

namespace zore {

// The card lists that go out as CSV, and the ones that come in.
enum class ExportKind { kInventory, kMaintenance, kRepairs, kSpares };
enum class ImportKind { kInventory, kMaintenance, kSpares };

// One fault of an import: `line` is the line where the record starts (the
// header is line 1), `column` the header name or "-" for the record as a
// whole (and for faults of the file itself).
struct ImportError {
    std::size_t line = 0;
    std::string column;
    std::string reason;  // UTF-8
    friend bool operator==(const ImportError&, const ImportError&) = default;
};

// The most errors listed one by one; the rest are counted.
inline constexpr std::size_t kListedImportErrors = 100;

// "LINE: COLUMN: reason" per error, the first kListedImportErrors of them,
// then "... and N more" when there are more.
std::vector<std::string> ImportErrorLines(const std::vector<ImportError>& errors);

// What an import found and would do (or did): the lines the user sees after
// it, the same in zore-cli and in the programs' import dialogs.
struct ImportSummary {
    std::vector<ImportError> errors{};
    std::size_t records = 0;                 // records read from the file
    std::size_t cards_added = 0;             // inventory card sets or spare cards added
    std::size_t rows_written = 0;            // maintenance rows filled or replaced
    std::vector<std::string> areas_added{};  // Windows-1252, as stored
    bool ok() const { return errors.empty(); }
};

// The counts as lines of text (UTF-8), e.g. "12 records read", "12 card
// sets added", "1 area added: Boiler house"; the error lines when not ok().
std::vector<std::string> SummaryLines(const ImportSummary& summary, ImportKind kind);

// --- What both imports share -------------------------------------------------

// The faults an import reports, each with its words (UTF-8); a '%' in the
// words stands for the next value given.
enum class ImportReason {
    kNotUtf8,
    kEmptyFile,
    kUnknownColumn,
    kRepeatedColumn,
    kMissingColumn,
    kFieldCount,
    kNotStorable,
    kTooLong,
    kEmpty,
    kUnknownArea,
    kCodeInSet,
    kCodeInFile,
    kNoRoomForCardSets,
    kNoRoomForAreas,
    kNoRoomForSpares,
    kBadDate,
    kNoCardSet,
    kSeveralCardSets,
    kNoCardSetWithCode,
    kBadRow,
    kNoEmptyRow,
};

// The words of `reason` with `values` put in for its '%' marks, in order.
std::string ImportReasonText(ImportReason reason,
                             std::initializer_list<std::string_view> values = {});

// A data text (Windows-1252) in double quotes, as the reasons quote it
// (UTF-8), with its line breaks written \r and \n.
std::string QuotedText(std::string_view data_text);

// A column an import reads: its name in the header, the most characters it
// holds (0: a key that names a card and is not stored) and whether the
// header must name it.
struct ImportColumn {
    std::string_view name;
    std::size_t width = 0;
    bool required = false;
};

// The import columns of a card: one per field of its field table, in field
// order, required where `required` (the fields its New dialog requires,
// each with a `field`) names the field.
template <class Card, std::size_t N, class Required, std::size_t R>
constexpr std::array<ImportColumn, N> ImportColumnsOf(const TextField<Card> (&fields)[N],
                                                      const Required (&required)[R]) {
    std::array<ImportColumn, N> columns{};
    for (std::size_t i = 0; i < N; ++i) {
        columns[i] = {fields[i].name, fields[i].width, false};
        for (const Required& r : required)
            if (static_cast<std::size_t>(r.field) == i) columns[i].required = true;
    }
    return columns;
}

// One record of the file: the line it starts on and its texts in
// Windows-1252, by column of the import's table ("" for a column the header
// does not name). Not readable: its field count differs from the header's or
// a text holds a character that cannot be stored; such a record has its
// errors and is checked no further.
struct ImportRecord {
    std::size_t line = 0;
    std::vector<std::string> texts;
    bool readable = true;
};

struct ImportFile {
    std::vector<ImportRecord> records;
    std::vector<bool> named;  // by column: the header names it
    std::vector<ImportError> errors;
    bool header_ok = false;  // records are read only after a sound header
};

// Reads CSV bytes for an import: UTF-8 with or without its byte order mark,
// lines ended by CR LF or LF, the header first (the columns' names in any
// order). Empty lines are passed over. Each text is converted to
// Windows-1252 and held to its column's width. Every fault found is listed.
ImportFile ReadImportFile(std::string_view csv, std::span<const ImportColumn> columns);

// Adds a kEmpty error for `column` of `record` when its text is empty;
// true when it was not.
bool RequireText(const ImportRecord& record, std::size_t column,
                 std::span<const ImportColumn> columns, std::vector<ImportError>& errors);

// RequireText for each field its New dialog requires, in the dialog's order.
template <class Required, std::size_t R>
void RequireTexts(const ImportRecord& record, const Required (&required)[R],
                  std::span<const ImportColumn> columns, std::vector<ImportError>& errors) {
    for (const Required& r : required) RequireText(record, r.field, columns, errors);
}

// A card holding the record's texts, field by field.
template <class Card, std::size_t N>
Card CardOfRecord(const TextField<Card> (&fields)[N], const ImportRecord& record) {
    Card card;
    for (std::size_t i = 0; i < N; ++i) card.*fields[i].member = record.texts[i];
    return card;
}

// The inventory codes a list holds and those the file claimed so far, each
// with its line: a code may not be taken twice (exact, case-sensitive).
class ImportCodes {
  public:
    template <class Cards, class Field>
    ImportCodes(const Cards& cards, Field field) {
        for (const auto& card : cards) in_list_.insert(std::string((card.*field).view()));
    }
    // The error of a code taken already, or nothing when it is free (and is
    // now the file's).
    std::optional<ImportError> Claim(const std::string& code, std::size_t line,
                                     std::string_view column);

  private:
    std::unordered_set<std::string> in_list_;
    std::unordered_map<std::string, std::size_t> in_file_;
};

// When the records on `lines` are more than the `room` a list has left: the
// error `reason` (which names the list's limit) for the first that does not
// fit, once for all of them.
void CheckRoom(std::size_t room, const std::vector<std::size_t>& lines, ImportReason reason,
               std::vector<ImportError>& errors);

// Orders the errors by line, keeping the order of those of one line.
void SortImportErrors(std::vector<ImportError>& errors);

}  // namespace zore
