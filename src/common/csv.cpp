#include "common/csv.h"

#include "common/cp1252.h"

namespace zore {

namespace {

// A loop rather than find_first_of: the texts are short, and most need none.
bool NeedsQuotes(std::string_view text) {
    for (const char c : text)
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view text) {
    if (NeedsQuotes(text))
        AppendQuoted(out, text);
    else
        out += text;
}

void AppendCp1252CsvField(std::string& out, std::string_view cp1252) {
    // The characters that call for quotes are ASCII, the same in both codes.
    if (NeedsQuotes(cp1252))
        AppendQuoted(out, Cp1252ToUtf8(cp1252));
    else
        AppendCp1252AsUtf8(out, cp1252);
}

std::string CsvField(std::string_view text) {
    std::string field;
    AppendCsvField(field, text);
    return field;
}

std::string CsvLine(std::span<const std::string> fields, std::string_view line_end) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        line += CsvField(fields[i]);
    }
    line += line_end;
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
