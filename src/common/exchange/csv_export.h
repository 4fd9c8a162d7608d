// Card lists as CSV for spreadsheets and other systems: the texts as
// stored, converted from Windows-1252 to UTF-8, CR LF after every line, the
// header named by the record tables. Written in chunks, never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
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

class CsvExport {
  public:
    // Starts the output with the byte order mark when `bom`.
    CsvExport(ByteSink& sink, bool bom);

    // The next field of the line, Windows-1252 as stored.
    void Field(std::string_view text) {
        buffer_.Advance(WriteField(text, buffer_.Room(FieldRoom(text))));
    }
    // Fields already written as CSV and joined by commas (AppendCp1252CsvField
    // writes them as Field does), put on the line as they are: for columns
    // that repeat on several lines, converted once.
    void WrittenFields(std::string_view fields) {
        char* out = buffer_.Room(1 + fields.size());
        if (!line_start_) *out++ = ',';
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
    // Ends the line with CR LF.
    void EndLine();
    // Hands on what is left; the output is complete after it.
    void Finish() { buffer_.Flush(); }

  private:
    // The most bytes a field takes, with its comma.
    static std::size_t FieldRoom(std::string_view text) {
        return 1 + CsvFieldRoom(text.size(), kMaxUtf8PerCp1252Byte);
    }
    // Writes the comma before the field, when it is not the first of the
    // line, and the field; returns the end.
    char* WriteField(std::string_view text, char* out) {
        if (!line_start_) *out++ = ',';
        line_start_ = false;
        char* end = CopyAsStored(text, out);
        return end ? end : WriteConverted(text, out);
    }
    // Nearly every field goes out as it is stored: ASCII without a comma,
    // quote, CR or LF. Copies such a text to `out` and returns the end of
    // the copy; nothing for any other text.
    static char* CopyAsStored(std::string_view text, char* out) {
        using namespace byte_scan;
        return CopyWithoutHits(
            text, out,
            [](std::uint64_t w) {
                return HighBytes(w) | BytesEqual(w, ',') | BytesEqual(w, '"') |
                       BytesEqual(w, '\r') | BytesEqual(w, '\n');
            },
            [](unsigned char c) {
                return c >= 0x80 || c == ',' || c == '"' || c == '\r' || c == '\n';
            });
    }
    // Writes any text at `out`, converted and quoted; returns the end.
    static char* WriteConverted(std::string_view text, char* out);

    ChunkBuffer buffer_;
    bool line_start_ = true;
};

}  // namespace zore
