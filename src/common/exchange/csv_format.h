// Comma-separated values with the quoting of RFC 4180: the files and outputs
// other tools (spreadsheets, scripts) read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/byte_scan.h"

namespace zore {

// True when a field must be written in double quotes: it holds a comma, a
// double quote, CR or LF.
inline bool CsvNeedsQuotes(std::string_view text) {
    // A plain loop: find_first_of searches the four characters for every
    // byte, which a long export feels.
    for (const char c : text)
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

// A text a spreadsheet would run as a formula when it opens the file: one
// that starts with '=', '+', '-', '@', a tab or a carriage return, after
// any apostrophes (so that the apostrophe the guard puts before it can be
// told from one the text has).
inline bool NeedsFormulaGuard(std::string_view text) {
    const std::size_t first = text.find_first_not_of('\'');
    if (first == std::string_view::npos) return false;
    const char c = text[first];
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// The apostrophe an export puts before a text that NeedsFormulaGuard, so
// that a spreadsheet shows it as text; an import takes exactly that one
// away again.
inline constexpr char kFormulaGuard = '\'';

// The text of a field as it was before the export guarded it.
inline std::string_view WithoutFormulaGuard(std::string_view field) {
    if (field.size() > 1 && field[0] == kFormulaGuard && NeedsFormulaGuard(field.substr(1)))
        field.remove_prefix(1);
    return field;
}

// The most bytes WriteCsvField writes for a text of `size` bytes whose
// `copy_byte` writes at most `copied_per_byte` bytes for each byte.
constexpr std::size_t CsvFieldRoom(std::size_t size, std::size_t copied_per_byte) {
    return size * (copied_per_byte + 1) + 2;
}

// Writes `text` at `out` as a field: in double quotes, with its quotes
// doubled, when CsvNeedsQuotes; as it is otherwise. Returns the end of what
// it wrote. `copy_byte(byte, out)` writes a byte of the text at `out`, as it
// is or converted, and returns the end; a conversion must keep ASCII as it
// is, so that the quoting still fits.
template <class CopyByte>
char* WriteCsvField(std::string_view text, char* out, CopyByte copy_byte, char separator = ',') {
    // One pass: the text goes after a place kept for the opening quote,
    // which is filled in, or given up, once the whole text has been seen.
    char* const field = out++;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') *out++ = '"';
        quoted |= c == ',' || c == separator || c == '"' || c == '\r' || c == '\n';
        out = copy_byte(c, out);
    }
    if (!quoted) {
        std::memmove(field, field + 1, static_cast<std::size_t>(out - field - 1));
        return out - 1;
    }
    *field = '"';
    *out++ = '"';
    return out;
}

// The field as WriteCsvField writes it, its bytes as they are.
std::string CsvField(std::string_view text);
// The same, appended to `out`.
void AppendCsvField(std::string& out, std::string_view text);
// The field of a text held in Windows-1252, written in UTF-8.
void AppendCp1252CsvField(std::string& out, std::string_view cp1252);

// Appends the fields, each through AppendCsvField, joined by commas and
// ended by line_end ("\r\n" or "\n").
void AppendCsvLine(std::string& out, std::span<const std::string> fields,
                   std::string_view line_end);
// The line as AppendCsvLine writes it.
std::string CsvLine(std::span<const std::string> fields, std::string_view line_end);

// One record of a CSV text, its fields unquoted, with the line it starts on
// (the first line is 1; a quoted field may hold line ends, so a record can
// span lines).
struct CsvRecord {
    std::size_t line = 0;
    std::vector<std::string> fields;
    friend bool operator==(const CsvRecord&, const CsvRecord&) = default;
};

// Where a CSV text stops being readable: the line of the fault, the field of
// its record it is in (0 for the first) and what it is.
struct CsvFault {
    std::size_t line = 0;
    std::size_t field = 0;
    std::string reason;
    friend bool operator==(const CsvFault&, const CsvFault&) = default;
};

struct CsvText {
    std::vector<CsvRecord> records;  // with a fault: the records before it
    std::vector<std::size_t> ends;   // where each record's bytes end, its line end included
    std::optional<CsvFault> fault;

    // Record `k` as it stands in `text`, line end included.
    std::string_view RecordBytes(std::string_view text, std::size_t k) const {
        const std::size_t start = k == 0 ? 0 : ends[k - 1];
        return text.substr(start, ends[k] - start);
    }
};

// Reads a CSV text record by record without copying it: a field is a view
// into the text, or, for a quoted field holding doubled quotes, into the
// reader's own store, good until the next record is read. Reads as ReadCsv
// does, and stops at the first fault.
class CsvRecordReader {
  public:
    explicit CsvRecordReader(std::string_view text, char separator = ',');

    // The next record's fields into `fields`; false at the end of the text
    // or at a fault.
    bool Next(std::vector<std::string_view>& fields);
    // The line the record read last starts on.
    std::size_t line() const { return record_line_; }
    // Where the record read last ends in the text, its line end included.
    std::size_t end() const { return pos_; }
    const std::optional<CsvFault>& fault() const { return fault_; }

    // Where the reader stands between records.
    struct Place {
        std::size_t pos = 0;
        std::size_t line = 1;
    };
    Place place() const { return {pos_, line_}; }
    // Reads on from `place` in `text`, which begins with the text read so
    // far and may hold more of it: a record that reached the end of the
    // text is read again once more of it came in.
    void Resume(std::string_view text, Place place) {
        text_ = text;
        pos_ = place.pos;
        line_ = place.line;
        fault_.reset();
    }

  private:
    bool AtLineEnd() const { return text_[pos_] == '\n' || text_[pos_] == '\r'; }
    bool SkipLineEnd();
    // Each reads the field at `pos_` into `field`; false at a fault.
    bool ReadPlain(std::string_view& field);
    bool ReadQuoted(std::string_view& field);
    std::string_view Unquoted(std::size_t start, std::size_t end);
    bool Fail(std::string_view reason, std::size_t line, std::size_t field);

    std::string_view text_;
    char separator_;
    // The bytes that end a field that is not quoted, or are a fault in it.
    std::array<bool, 256> stops_{};
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::size_t record_line_ = 1;
    std::string unquoted_;  // the texts of the record's fields with doubled quotes
    std::optional<CsvFault> fault_;
};

// Reads the records of a CSV text whose fields are separated by
// `separator`. Lines end in CR LF, LF or a CR alone (as older spreadsheet
// programs write them); the last line end may be missing; an empty text has
// no record; an empty line is a record of one empty field. A quote inside an
// unquoted field, a quoted field that does not end or text after a closing
// quote end the reading with a fault.
CsvText ReadCsv(std::string_view text, char separator = ',');

// The separators a CSV file may use: comma, semicolon (spreadsheets where
// the comma is the decimal sign) and tab.
inline constexpr char kCsvSeparators[] = {',', ';', '\t'};

// The separator of a CSV text: the first comma, semicolon or tab outside
// quotes on its first line; a comma when the line has none (one column).
char FindCsvSeparator(std::string_view text);

// The records of ReadCsv as lists of fields; nothing when it found a fault.
std::optional<std::vector<std::vector<std::string>>> ReadCsvRecords(std::string_view text);

}  // namespace zore
