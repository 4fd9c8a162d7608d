// Comma-separated values with the quoting of RFC 4180: the files and outputs
// other tools (spreadsheets, scripts) read.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zore {

// True when a field must be written in double quotes: it holds a comma, a
// double quote, CR or LF.
inline bool CsvNeedsQuotes(std::string_view text) {
    return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

// Appends `text` to `out` as a field: in double quotes, with its quotes
// doubled, when CsvNeedsQuotes; as it is otherwise. `append_text(out, run)`
// puts a run of the text into `out`, as it is or converted; a conversion
// must keep ASCII as it is, so that the quoting still fits.
template <class AppendText>
void AppendCsvFieldWith(std::string& out, std::string_view text, AppendText append_text) {
    if (!CsvNeedsQuotes(text)) {
        append_text(out, text);
        return;
    }
    out += '"';
    std::size_t start = 0;
    for (std::size_t quote; (quote = text.find('"', start)) != std::string_view::npos;
         start = quote + 1) {
        append_text(out, text.substr(start, quote + 1 - start));
        out += '"';
    }
    append_text(out, text.substr(start));
    out += '"';
}

// Appends `text` to `out` as a field, its bytes as they are.
void AppendCsvField(std::string& out, std::string_view text);

// Appends the fields, each through AppendCsvField, joined by commas and
// ended by line_end ("\r\n" or "\n").
void AppendCsvLine(std::string& out, std::span<const std::string> fields,
                   std::string_view line_end);

// The field as AppendCsvField writes it.
std::string CsvField(std::string_view text);

// The line as AppendCsvLine writes it.
std::string CsvLine(std::span<const std::string> fields, std::string_view line_end);

// The records of a CSV text, each a list of its fields unquoted. Lines end in
// CR LF or LF; the last line end may be missing; an empty text has no record.
// A quote inside an unquoted field, a quoted field that does not end or text
// after a closing quote make the whole text unreadable (nothing).
std::optional<std::vector<std::vector<std::string>>> ReadCsvRecords(std::string_view text);

}  // namespace zore
