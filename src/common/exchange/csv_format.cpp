#include "common/exchange/csv_format.h"

#include "common/text/cp1252.h"

namespace zore {

namespace {

// Writes `text` as a field at the end of `out`, each byte copied by
// `copy_byte`, which writes at most `copied_per_byte` bytes for it.
template <class CopyByte>
void AppendField(std::string& out, std::string_view text, std::size_t copied_per_byte,
                 CopyByte copy_byte) {
    const std::size_t start = out.size();
    out.resize(start + CsvFieldRoom(text.size(), copied_per_byte));
    const char* end = WriteCsvField(text, out.data() + start, copy_byte);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view text) {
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

}  // namespace

CsvRecordReader::CsvRecordReader(std::string_view text, char separator)
    : text_(text), separator_(separator) {
    for (const char c : {separator, '\n', '\r', '"'}) stops_[static_cast<unsigned char>(c)] = true;
}

// `pos_` always points at the start of a field, `line_` is the line it is on.
bool CsvRecordReader::Next(std::vector<std::string_view>& fields) {
    fields.clear();
    unquoted_.clear();
    record_line_ = line_;
    if (fault_ || pos_ >= text_.size()) return false;
    for (;;) {
        const std::size_t field_line = line_;
        const bool quoted = text_[pos_] == '"';
        std::string_view& field = fields.emplace_back();
        if (!(quoted ? ReadQuoted(field) : ReadPlain(field))) {
            fields.pop_back();
            // A quoted field that does not end is at fault where its quote opens.
            return Fail(quoted ? kUnendedQuote : kQuoteInPlainField, field_line, fields.size());
        }
        if (pos_ < text_.size() && text_[pos_] == separator_) {
            ++pos_;
            // A separator at the very end still opens one last, empty field.
            if (pos_ == text_.size()) {
                fields.emplace_back();
                return true;
            }
            continue;
        }
        if (!SkipLineEnd()) return Fail(kTextAfterQuote, line_, fields.size() - 1);
        return true;
    }
}

bool CsvRecordReader::Fail(std::string_view reason, std::size_t line, std::size_t field) {
    fault_ = CsvFault{line, field, std::string(reason)};
    return false;
}

// True at the end of the text or after a line end.
bool CsvRecordReader::SkipLineEnd() {
    if (pos_ == text_.size()) return true;
    if (!AtLineEnd()) return false;
    pos_ += text_.substr(pos_, 2) == "\r\n" ? 2 : 1;
    ++line_;
    return true;
}

bool CsvRecordReader::ReadPlain(std::string_view& field) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !stops_[static_cast<unsigned char>(text_[pos_])]) ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '"') return false;
    field = text_.substr(start, pos_ - start);
    return true;
}

bool CsvRecordReader::ReadQuoted(std::string_view& field) {
    const std::size_t start = ++pos_;
    bool doubled = false;
    while (pos_ < text_.size()) {
        const char c = text_[pos_++];
        // A CR alone ends a line too; CR LF counts once, at its LF.
        if (c == '\n' || (c == '\r' && (pos_ == text_.size() || text_[pos_] != '\n'))) ++line_;
        if (c != '"') continue;
        if (pos_ < text_.size() && text_[pos_] == '"') {
            doubled = true;
            ++pos_;
            continue;
        }
        const std::size_t end = pos_ - 1;
        field = doubled ? Unquoted(start, end) : text_.substr(start, end - start);
        return true;
    }
    return false;
}

// The text between `start` and `end` with its doubled quotes made single,
// in the store. The store holds at most the text's size, as much as was
// reserved, so that the views of the record's earlier fields stay good.
std::string_view CsvRecordReader::Unquoted(std::size_t start, std::size_t end) {
    if (unquoted_.capacity() < text_.size()) unquoted_.reserve(text_.size());
    const std::size_t from = unquoted_.size();
    for (std::size_t i = start; i < end; ++i) {
        unquoted_ += text_[i];
        if (text_[i] == '"') ++i;
    }
    return std::string_view(unquoted_).substr(from);
}

CsvText ReadCsv(std::string_view text, char separator) {
    CsvText read;
    CsvRecordReader reader(text, separator);
    std::vector<std::string_view> fields;
    while (reader.Next(fields)) {
        read.records.push_back(
            {reader.line(), std::vector<std::string>(fields.begin(), fields.end())});
        read.ends.push_back(reader.end());
    }
    read.fault = reader.fault();
    return read;
}

char FindCsvSeparator(std::string_view text) {
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        for (const char separator : kCsvSeparators)
            if (c == separator) return c;
    }
    return ',';
}

std::optional<std::vector<std::vector<std::string>>> ReadCsvRecords(std::string_view text) {
    CsvText read = ReadCsv(text);
    if (read.fault) return std::nullopt;
    std::vector<std::vector<std::string>> records;
    records.reserve(read.records.size());
    for (CsvRecord& record : read.records) records.push_back(std::move(record.fields));
    return records;
}

}  // namespace zore
