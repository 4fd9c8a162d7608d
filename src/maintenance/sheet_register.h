// The register of job sheets, NAME.zos beside the set: one UTF-8 CSV line
// (RFC 4180 quoting, LF) per sheet made, with the sheet's number, when and
// by whom it was made, the card set it lists and each job's card row,
// action and next date as printed, so that a sheet handed back leads to
// exactly the jobs it showed. Sheets are numbered and appended under a short
// lock of the register's own, so that making sheets needs no lock of the
// set and two runs at once get distinct numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zore::maint {

inline constexpr std::string_view kSheetRegisterExtension = ".zos";

// The register of the set whose .zo1 is `path`.
std::string SheetRegisterPath(const std::string& path);

// One job as the sheet listed it; texts in Windows-1252.
struct RegisteredJob {
    std::size_t row = 0;  // 0-4
    std::string action, next_date;
    friend bool operator==(const RegisteredJob&, const RegisteredJob&) = default;
};

// One sheet; texts in Windows-1252, time and user as the history writes them.
struct RegisteredSheet {
    std::string number, time, user;
    std::string area, item, inventory_code;
    std::vector<RegisteredJob> jobs;
    friend bool operator==(const RegisteredSheet&, const RegisteredSheet&) = default;
};

// The register's line of `sheet`, header excluded.
std::string SheetRegisterLine(const RegisteredSheet& sheet);
// The sheet of one register record's fields; nothing when they are no sheet.
std::optional<RegisteredSheet> SheetOfRecord(const std::vector<std::string_view>& fields);

// The highest sequence the register text holds (0 for none).
std::uint64_t LastSequence(std::string_view register_text);

struct RegisterOutcome {
    std::error_code error;  // what failed at the register, when it did
    bool full = false;      // no numbers left for that many sheets
    bool ok() const { return !error && !full; }
};

// Numbers `count` sheets after the last sheet of the register at `path` and
// appends their lines (the header first into a new register), under an
// exclusive lock on the register held only for that; `sheet_at(k)` gives
// the k-th sheet, number not yet set, so that no list of them all is held.
// The register is opened as a kept file: never through a link, never a FIFO
// or device. `numbers` receives the numbers given, none when it fails.
RegisterOutcome RegisterSheets(const std::string& path, std::size_t count,
                               const std::function<RegisteredSheet(std::size_t)>& sheet_at,
                               std::vector<std::string>& numbers);
// The same for sheets held: their numbers are set.
RegisterOutcome RegisterSheets(const std::string& path, std::vector<RegisteredSheet>& sheets);

// The sheet of `number` (normalized) in the register text; nothing when it
// has none.
std::optional<RegisteredSheet> FindRegisteredSheet(std::string_view register_text,
                                                   std::string_view number);

}  // namespace zore::maint
