/*
 * Writes CSV fields and lines, and reads CSV text back into records. Each writer first grows the
 * output to the most room a field can take, lets WriteCsvField quote and copy into it, then trims
 * to what was written; the Windows-1252 writer also converts each byte to UTF-8. CsvReader walks
 * the text once, reading each field as quoted or plain. It stops at the first fault and returns
 * that fault along with the records before it and the position after each one. FindCsvSeparator
 * guesses the separator from the header line, and ReadCsvRecords returns ReadCsv's fields alone,
 * or nothing on a fault.
 */
#include "common/csv.h"

#include "common/cp1252.h"

namespace zore {

namespace {

// Writes `text` as a field at the end of `out`, each byte copied by
// `copy_byte`, which writes at most `copied_per_byte` bytes for it.
template <class CopyByte>
void AppendField(std::string& out, std::string_view text, std::size_t copied_per_byte,
                 CopyByte copy_byte) {
    const std::size_t start = out.size();
    // WriteCsvField writes through a raw pointer and cannot grow the string, so the worst-case
    // room is made first.
    out.resize(start + CsvFieldRoom(text.size(), copied_per_byte));
    const char* end = WriteCsvField(text, out.data() + start, copy_byte);
    // Shrinks back to the bytes actually written; the room was only an upper bound.
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view text) {
    // Bytes are copied one for one, so one byte of room per input byte is enough.
    AppendField(out, text, 1, [](char c, char* to) {
        *to = c;
        return to + 1;
    });
}

void AppendCp1252CsvField(std::string& out, std::string_view cp1252) {
    AppendField(out, cp1252, kMaxUtf8PerCp1252Byte, WriteCp1252ByteAsUtf8);
}

void AppendCsvLine(std::string& out, std::span<const std::string> fields,
                   std::string_view line_end) {
    // Commas go only between fields, so an empty span gives just the line end.
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        AppendCsvField(out, fields[i]);
    }
    out += line_end;
}

std::string CsvField(std::string_view text) {
    std::string field;
    AppendCsvField(field, text);
    return field;
}

std::string CsvLine(std::span<const std::string> fields, std::string_view line_end) {
    std::string line;
    AppendCsvLine(line, fields, line_end);
    return line;
}

namespace {

constexpr std::string_view kQuoteInPlainField = "a double quote inside a field that is not quoted";
constexpr std::string_view kUnendedQuote = "a quoted field does not end";
constexpr std::string_view kTextAfterQuote = "text after a closing quote";

// Reads records field by field; `pos_` always points at the start of a
// field, `line_` is the line it is on.
class CsvReader {
  public:
    CsvReader(std::string_view text, char separator) : text_(text), separator_(separator) {}

    CsvText ReadAll() {
        CsvText read;
        CsvRecord record{line_, {}};
        while (pos_ < text_.size()) {
            const std::size_t field_line = line_;
            // A field opening with a quote is read as quoted; any other as plain, even an empty
            // one at a line end, so an empty line is a record of one empty field.
            std::optional<std::string> field = text_[pos_] == '"' ? ReadQuoted() : ReadPlain();
            if (!field) {
                // Only an unended quote sets fault_line_, to the line its quote opened; a quote in
                // a plain field is put on the line the field starts. The field index is the count
                // of fields already taken, which is the failing one.
                read.fault = Fault(fault_line_.value_or(field_line), record.fields.size());
                return read;
            }
            record.fields.push_back(std::move(*field));
            if (pos_ < text_.size() && text_[pos_] == separator_) {
                ++pos_;
                // A comma at the very end still opens one last, empty field.
                if (pos_ == text_.size()) record.fields.emplace_back();
                continue;
            }
            // After a field comes a separator, a line end or the end of the text. Plain fields
            // stop only at those, so what fails here follows a closing quote, e.g. "ab"c.
            if (!SkipLineEnd()) {
                fault_ = kTextAfterQuote;
                read.fault = Fault(line_, record.fields.size() - 1);
                return read;
            }
            read.records.push_back(std::move(record));
            // Each end is the position just past the record's line end, or the text's end.
            read.ends.push_back(pos_);
            record = CsvRecord{line_, {}};
        }
        // Reached only when the text ends in a separator, e.g. a, gives the fields a and an empty
        // one; a record ending at the text's end is pushed inside the loop.
        if (!record.fields.empty()) {
            read.records.push_back(std::move(record));
            read.ends.push_back(pos_);
        }
        return read;
    }

  private:
    CsvFault Fault(std::size_t line, std::size_t field) const {
        return {line, field, std::string(fault_)};
    }

    bool AtLineEnd() const { return text_[pos_] == '\n' || text_[pos_] == '\r'; }

    // True at the end of the text or after a line end.
    bool SkipLineEnd() {
        if (pos_ == text_.size()) return true;
        if (!AtLineEnd()) return false;
        // CR LF counts as one line end; a lone CR or a lone LF is one too.
        pos_ += text_.substr(pos_, 2) == "\r\n" ? 2 : 1;
        ++line_;
        return true;
    }

    std::optional<std::string> ReadPlain() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != separator_ && !AtLineEnd()) {
            // A quote anywhere in an unquoted field is a fault, not text, e.g. ab"c.
            if (text_[pos_] == '"') {
                fault_ = kQuoteInPlainField;
                return std::nullopt;
            }
            ++pos_;
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    // The fault of a quoted field that does not end is on the line where
    // its quote opens.
    std::optional<std::string> ReadQuoted() {
        const std::size_t opened = line_;
        std::string field;
        ++pos_;
        while (pos_ < text_.size()) {
            // Line ends inside quotes stay in the field as text but still move line_ on, so later
            // records and faults get the right line numbers.
            const char c = text_[pos_++];
            // A CR alone ends a line too; CR LF counts once, at its LF.
            if (c == '\n' || (c == '\r' && (pos_ == text_.size() || text_[pos_] != '\n'))) ++line_;
            if (c != '"') {
                field += c;
            } else if (pos_ < text_.size() && text_[pos_] == '"') {
                field += '"';
                ++pos_;
            } else {
                return field;
            }
        }
        fault_ = kUnendedQuote;
        fault_line_ = opened;
        return std::nullopt;
    }

    std::string_view text_;
    char separator_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::string_view fault_;
    std::optional<std::size_t> fault_line_;
};

}  // namespace

CsvText ReadCsv(std::string_view text, char separator) {
    return CsvReader(text, separator).ReadAll();
}

char FindCsvSeparator(std::string_view text) {
    bool quoted = false;
    for (const char c : text) {
        // Each quote flips the state, so a doubled quote flips it twice and leaves it as it was.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        // Only the first line, the header, is looked at; line ends inside quotes are passed over.
        if (c == '\n' || c == '\r') break;
        for (const char separator : kCsvSeparators)
            if (c == separator) return c;
    }
    // A line with no known separator outside quotes is read as comma-separated.
    return ',';
}

std::optional<std::vector<std::vector<std::string>>> ReadCsvRecords(std::string_view text) {
    CsvText read = ReadCsv(text);
    // The records read before the fault are dropped too, along with the fault's details.
    if (read.fault) return std::nullopt;
    std::vector<std::vector<std::string>> records;
    records.reserve(read.records.size());
    for (CsvRecord& record : read.records) records.push_back(std::move(record.fields));
    return records;
}

}  // namespace zore
