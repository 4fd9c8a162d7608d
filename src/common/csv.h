// Comma-separated values with the quoting of RFC 4180: the files and outputs
// other tools (spreadsheets, scripts) read.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zore {

// The field as written: in double quotes, with its quotes doubled, when it
// holds a comma, a double quote, CR or LF; as it is otherwise.
std::string CsvField(std::string_view text);
// The same, appended to `out`.
void AppendCsvField(std::string& out, std::string_view text);
// The field of a text held in Windows-1252, written in UTF-8.
void AppendCp1252CsvField(std::string& out, std::string_view cp1252);

// The fields, each through CsvField, joined by commas and ended by line_end
// ("\r\n" or "\n").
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
    std::optional<CsvFault> fault;
};

// Reads the records of a CSV text. Lines end in CR LF or LF; the last line
// end may be missing; an empty text has no record; an empty line is a
// record of one empty field. A quote inside an unquoted field, a quoted
// field that does not end or text after a closing quote end the reading
// with a fault.
CsvText ReadCsv(std::string_view text);

// The records of ReadCsv as lists of fields; nothing when it found a fault.
std::optional<std::vector<std::vector<std::string>>> ReadCsvRecords(std::string_view text);

}  // namespace zore
