// Comma-separated values with the quoting of RFC 4180: the files and outputs
// other tools (spreadsheets, scripts) read.
#pragma once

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

// The records of a CSV text, each a list of its fields unquoted. Lines end in
// CR LF or LF; the last line end may be missing; an empty text has no record.
// A quote inside an unquoted field, a quoted field that does not end or text
// after a closing quote make the whole text unreadable (nothing).
std::optional<std::vector<std::vector<std::string>>> ReadCsvRecords(std::string_view text);

}  // namespace zore
