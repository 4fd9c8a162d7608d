// Card lists as CSV for spreadsheets and other systems: the texts as
// stored, converted from Windows-1252 to UTF-8, CR LF after every line, the
// header named by the record tables. Written in chunks, never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/exchange/csv_format.h"
#include "common/files/byte_sink.h"
#include "common/text/byte_scan.h"
#include "common/text/cp1252.h"
#include "common/text/text_field.h"

namespace zore {

// How an export writes the dates of the set: as stored under its date
// format, or as YYYY-MM-DD where they read as dates (the rest as stored).
enum class ExportDates { kAsStored, kIso };

// The UTF-8 byte order mark that spreadsheet programs look for.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// How an export writes its fields: the separator; whether a text a
// spreadsheet would run as a formula goes out with an apostrophe before it
// (NeedsFormulaGuard), which the import takes away again; whether a first
// line "sep=X" tells Excel the separator.
struct CsvStyle {
    char separator = ',';
    bool guard_formulas = true;
    bool separator_line = false;
};

class CsvExport {
  public:
    // Starts the output with the byte order mark when `bom`, then the
    // separator line when the style asks for one.
    CsvExport(ByteSink& sink, bool bom, CsvStyle style = {});

    // The next field of the line, Windows-1252 as stored.
    void Field(std::string_view text) {
        buffer_.Advance(WriteField(text, buffer_.Room(FieldRoom(text))));
    }
    // Fields already written as CSV and joined by commas (AppendCp1252CsvField
    // writes them as Field does), put on the line as they are: for columns
    // that repeat on several lines, converted once.
    void WrittenFields(std::string_view fields) {
        char* out = buffer_.Room(1 + fields.size());
        if (!line_start_) *out++ = style_.separator;
        line_start_ = false;
        buffer_.Advance(out + fields.copy(out, fields.size()));
    }
    // The names of a record table's fields, as header columns.
    template <class Record, std::size_t N>
    void Names(const TextField<Record> (&fields)[N]) {
        for (const auto& f : fields) Field(f.name);
    }
    // The record's texts in the table's order, with room made once for all.
    template <class Record, std::size_t N>
    void Fields(const Record& record, const TextField<Record> (&fields)[N]) {
        std::size_t room = 0;
        for (const auto& f : fields) room += FieldRoom(record.*f.member);
        char* out = buffer_.Room(room);
        for (const auto& f : fields) out = WriteField(record.*f.member, out);
        buffer_.Advance(out);
    }
    // Appends `text` to `out` as a field of this export (no separator
    // before it), for WrittenFields.
    void AppendField(std::string& out, std::string_view text) const;
    char separator() const { return style_.separator; }
    // Ends the line with CR LF.
    void EndLine();
    // Hands on what is left; the output is complete after it.
    void Finish() { buffer_.Flush(); }

  private:
    // The most bytes a field takes, with its separator and a guard.
    static std::size_t FieldRoom(std::string_view text) {
        return 1 + CsvFieldRoom(text.size() + 1, kMaxUtf8PerCp1252Byte);
    }
    // Writes the separator before the field, when it is not the first of
    // the line, and the field; returns the end.
    char* WriteField(std::string_view text, char* out) {
        if (!line_start_) *out++ = style_.separator;
        line_start_ = false;
        if (style_.guard_formulas && NeedsFormulaGuard(text)) return WriteGuarded(text, out);
        char* end = CopyAsStored(text, out);
        return end ? end : WriteConverted(text, out);
    }
    // Nearly every field goes out as it is stored: ASCII without a comma,
    // the separator, a quote, CR or LF. Copies such a text to `out` and
    // returns the end of the copy; nothing for any other text.
    char* CopyAsStored(std::string_view text, char* out) const {
        using namespace byte_scan;
        const char separator = style_.separator;
        return CopyWithoutHits(
            text, out,
            [separator](std::uint64_t w) {
                return HighBytes(w) | BytesEqual(w, ',') | BytesEqual(w, separator) |
                       BytesEqual(w, '"') | BytesEqual(w, '\r') | BytesEqual(w, '\n');
            },
            [separator](unsigned char c) {
                return c >= 0x80 || c == ',' || c == static_cast<unsigned char>(separator) ||
                       c == '"' || c == '\r' || c == '\n';
            });
    }
    // Writes the text with the formula guard before it; returns the end.
    char* WriteGuarded(std::string_view text, char* out) const;
    // Writes any text at `out`, converted and quoted; returns the end.
    char* WriteConverted(std::string_view text, char* out) const;

    CsvStyle style_;
    ChunkBuffer buffer_;
    bool line_start_ = true;
};

}  // namespace zore
