// What both programs' CSV imports share: the kinds of card list, the errors
// an import finds (each with the line where its record starts and the
// column it is about) and the way they are listed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
    std::vector<ImportError> errors;
    std::size_t records = 0;       // records read from the file
    std::size_t cards_added = 0;   // inventory card sets or spare cards added
    std::size_t rows_written = 0;  // maintenance rows filled or replaced
    std::vector<std::string> areas_added;  // Windows-1252, as stored
    bool ok() const { return errors.empty(); }
};

// The counts as lines of text (UTF-8), e.g. "12 records read", "12 card
// sets added", "1 area added: Boiler house"; the error lines when not ok().
std::vector<std::string> SummaryLines(const ImportSummary& summary, ImportKind kind);

}  // namespace zore
