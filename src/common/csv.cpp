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

// Reads records field by field; `pos` always points at the start of a field.
class CsvReader {
  public:
    explicit CsvReader(std::string_view text) : text_(text) {}

    std::optional<std::vector<std::vector<std::string>>> ReadAll() {
        std::vector<std::vector<std::string>> records;
        std::vector<std::string> record;
        while (pos_ < text_.size()) {
            std::optional<std::string> field = text_[pos_] == '"' ? ReadQuoted() : ReadPlain();
            if (!field) return std::nullopt;
            record.push_back(std::move(*field));
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                // A comma at the very end still opens one last, empty field.
                if (pos_ == text_.size()) record.emplace_back();
                continue;
            }
            if (!SkipLineEnd()) return std::nullopt;
            records.push_back(std::move(record));
            record.clear();
        }
        if (!record.empty()) records.push_back(std::move(record));
        return records;
    }

  private:
    bool AtLineEnd() const { return text_[pos_] == '\n' || text_.substr(pos_, 2) == "\r\n"; }

    // True at the end of the text or after a line end.
    bool SkipLineEnd() {
        if (pos_ == text_.size()) return true;
        if (!AtLineEnd()) return false;
        pos_ += text_[pos_] == '\r' ? 2 : 1;
        return true;
    }

    std::optional<std::string> ReadPlain() {
        const size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) {
            if (text_[pos_] == '"') return std::nullopt;
            ++pos_;
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    std::optional<std::string> ReadQuoted() {
        std::string field;
        ++pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c != '"') {
                field += c;
            } else if (pos_ < text_.size() && text_[pos_] == '"') {
                field += '"';
                ++pos_;
            } else {
                return field;
            }
        }
        return std::nullopt;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

std::optional<std::vector<std::vector<std::string>>> ReadCsvRecords(std::string_view text) {
    return CsvReader(text).ReadAll();
}

}  // namespace zore
