/*
 * Writes and reads the sheet register, a UTF-8 CSV whose records hold a sheet number, time, user,
 * three card texts and one row, action and next-date triple per card row. Sheets are held with
 * texts in Windows-1252 and converted on each line written or read. RegisterSheets takes an
 * exclusive flock on the register, reads its highest sequence, numbers the new sheets after it and
 * appends their lines at the end it read, so numbering and appending happen under one lock.
 * Lookups parse register text the caller has already read.
 */
#include "maintenance/sheet_register.h"

#include <fcntl.h>
#include <sys/file.h>

#include <array>
#include <cerrno>

#include "common/exchange/csv_format.h"
#include "common/files/file_naming.h"
#include "common/files/kept_file.h"
#include "common/text/cp1252.h"
#include "maintenance/records.h"
#include "maintenance/sheet_numbers.h"

namespace zore::maint {

namespace {

// The leading columns; then card row (1-5), action and next date for each
// row of the card, empty where the sheet lists fewer jobs.
constexpr std::string_view kRegisterHeader =
    "number,time,user,area,item,inventory_code,"
    "row,action,next_date,row,action,next_date,row,action,next_date,"
    "row,action,next_date,row,action,next_date";
constexpr std::size_t kLeadingColumns = 6;
constexpr std::size_t kJobColumns = 3;
constexpr std::size_t kRegisterColumns = kLeadingColumns + kJobColumns * kCardRows;

std::string Utf8Of(std::string_view cp1252) {
    return Cp1252ToUtf8(cp1252);
}

// This uses the replacing conversion, so UTF-8 text without a Windows-1252 form still reads, with
// replacements.
std::string Cp1252Of(std::string_view utf8) {
    return Utf8ToCp1252Replacing(utf8);
}

}  // namespace

std::string SheetRegisterPath(const std::string& path) {
    return SiblingPath(path, kSheetRegisterExtension);
}

// Number, time and user go in unconverted. Jobs beyond the card rows are dropped, and a job's
// 0-based row is written 1-based, so row 2 becomes "3". Triples for unlisted jobs stay empty.
std::string SheetRegisterLine(const RegisteredSheet& sheet) {
    std::array<std::string, kRegisterColumns> fields{
        sheet.number,       sheet.time,         sheet.user,
        Utf8Of(sheet.area), Utf8Of(sheet.item), Utf8Of(sheet.inventory_code)};
    for (std::size_t j = 0; j < sheet.jobs.size() && j < kCardRows; ++j) {
        const std::size_t at = kLeadingColumns + kJobColumns * j;
        fields[at] = std::to_string(sheet.jobs[j].row + 1);
        fields[at + 1] = Utf8Of(sheet.jobs[j].action);
        fields[at + 2] = Utf8Of(sheet.jobs[j].next_date);
    }
    return CsvLine(fields, "\n");
}

std::optional<RegisteredSheet> SheetOfRecord(const std::vector<std::string_view>& fields) {
    // The number field must already be in normalized form, since it is read as it stands.
    if (fields.size() != kRegisterColumns || !ReadSheetNumber(fields[0]).ok()) return std::nullopt;
    RegisteredSheet sheet{std::string(fields[0]),
                          std::string(fields[1]),
                          std::string(fields[2]),
                          Cp1252Of(fields[3]),
                          Cp1252Of(fields[4]),
                          Cp1252Of(fields[5]),
                          {}};
    for (std::size_t at = kLeadingColumns; at < kRegisterColumns; at += kJobColumns) {
        const std::string_view row = fields[at];
        if (row.empty()) continue;
        // A row field must be a single digit from 1 to the number of card rows; anything else
        // rejects the whole record. Empty rows are skipped, so the jobs keep record order.
        if (row.size() != 1 || row[0] < '1' || row[0] > '0' + static_cast<int>(kCardRows))
            return std::nullopt;
        sheet.jobs.push_back({static_cast<std::size_t>(row[0] - '1'), Cp1252Of(fields[at + 1]),
                              Cp1252Of(fields[at + 2])});
    }
    return sheet;
}

// Records whose first field is no valid number, such as the header, are ignored. The highest
// sequence is taken, not the last line's.
std::uint64_t LastSequence(std::string_view register_text) {
    std::uint64_t last = 0;
    CsvRecordReader reader(register_text);
    std::vector<std::string_view> fields;
    while (reader.Next(fields)) {
        if (fields.empty()) continue;
        const SheetNumberReading number = ReadSheetNumber(fields[0]);
        if (number.ok() && number.sequence > last) last = number.sequence;
    }
    return last;
}

RegisterOutcome RegisterSheets(const std::string& path, std::size_t count,
                               const std::function<RegisteredSheet(std::size_t)>& sheet_at,
                               std::vector<std::string>& numbers) {
    numbers.clear();
    // The lock is the register's own, held on a descriptor of its own while
    // the register is read and appended to.
    FileDescriptor lock;
    if (std::error_code error = KeptFileError(OpenKeptFile(path, O_RDWR | O_CREAT, lock, 0666)))
        return {error, false};
    // A signal interrupting the wait retries it; any other failure returns its errno. The lock
    // holds while lock's descriptor stays open.
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR) return {std::error_code(errno, std::system_category()), false};
    std::string text;
    if (std::error_code error = ReadKeptFile(path, text)) return {error, false};
    const std::uint64_t last = LastSequence(text);
    // last never exceeds kMaxSheetSequence, so the subtraction cannot wrap. With last =
    // kMaxSheetSequence - 2, a count of 3 is refused as full and no numbers are given.
    if (count > kMaxSheetSequence - last) return {{}, true};
    const LogEnd end = LogEndOf(text);
    // From here only the end found in the text is needed, so the text's memory is released before
    // the lines are built.
    text.clear();
    text.shrink_to_fit();
    // An empty register gets the header first.
    std::string lines = end.size == 0 ? std::string(kRegisterHeader) + "\n" : std::string();
    numbers.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        RegisteredSheet sheet = sheet_at(k);
        sheet.number = SheetNumberText(last + 1 + k);
        lines += SheetRegisterLine(sheet);
        numbers.push_back(std::move(sheet.number));
    }
    // Appending at the size that was read places the lines after what was read. On failure no
    // numbers are reported.
    if (std::error_code error = AppendToLog(path, end.size, LinesAfter(end, lines))) {
        numbers.clear();
        return {error, false};
    }
    return {};
}

// Each sheet is copied through the callback. Numbers are written back only as far as numbers
// reaches, so none change on failure.
RegisterOutcome RegisterSheets(const std::string& path, std::vector<RegisteredSheet>& sheets) {
    std::vector<std::string> numbers;
    const RegisterOutcome outcome = RegisterSheets(
        path, sheets.size(), [&sheets](std::size_t k) { return sheets[k]; }, numbers);
    for (std::size_t k = 0; k < numbers.size(); ++k) sheets[k].number = numbers[k];
    return outcome;
}

// The first record whose number field equals number exactly is parsed. A malformed record there
// gives nothing, without searching further.
std::optional<RegisteredSheet> FindRegisteredSheet(std::string_view register_text,
                                                   std::string_view number) {
    CsvRecordReader reader(register_text);
    std::vector<std::string_view> fields;
    while (reader.Next(fields))
        if (!fields.empty() && fields[0] == number) return SheetOfRecord(fields);
    return std::nullopt;
}

}  // namespace zore::maint
