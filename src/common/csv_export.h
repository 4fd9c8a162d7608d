// Card lists as CSV for spreadsheets and other systems: the texts as
// stored, converted from Windows-1252 to UTF-8, CR LF after every line, the
// header named by the record tables. Written in chunks, never held whole.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/byte_sink.h"
#include "common/text_field.h"

namespace zore {

// The UTF-8 byte order mark that spreadsheet programs look for.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

class CsvExport {
  public:
    // Starts the output with the byte order mark when `bom`.
    CsvExport(ByteSink& sink, bool bom);

    // The next field of the line, Windows-1252 as stored.
    void Field(std::string_view text);
    // The names of a record table's fields, as header columns.
    template <class Record, std::size_t N>
    void Names(const TextField<Record> (&fields)[N]) {
        for (const auto& f : fields) Field(f.name);
    }
    // The record's texts in the table's order.
    template <class Record, std::size_t N>
    void Fields(const Record& record, const TextField<Record> (&fields)[N]) {
        for (const auto& f : fields) Field(record.*f.member);
    }
    // Ends the line with CR LF.
    void EndLine();
    // Hands on what is left; the output is complete after it.
    void Finish() { buffer_.Flush(); }

  private:
    ChunkBuffer buffer_;
    bool line_start_ = true;
};

}  // namespace zore
