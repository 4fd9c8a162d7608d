/*
 * Starts an export's output and writes the fields that cannot go out as stored: converted to
 * UTF-8, quoted for the style's separator, and guarded as formulas need. AppendField writes one
 * such field into a string for WrittenFields, making the same guard choice as Field.
 */
#include "common/exchange/csv_export.h"

namespace zore {

CsvExport::CsvExport(ByteSink& sink, bool bom, CsvStyle style) : style_(style), buffer_(sink) {
    // The byte order mark goes before the separator line, so it stays the first bytes of the
    // output.
    if (bom) buffer_.Append(kUtf8Bom);
    if (style_.separator_line) {
        buffer_.Append("sep=");
        buffer_.Append(std::string_view(&style_.separator, 1));
        buffer_.Append("\r\n");
    }
}

char* CsvExport::WriteConverted(std::string_view text, char* out) const {
    // Quotes, commas, CR and LF are the same bytes in both encodings, so the
    // quoting is decided on the stored text.
    return WriteCsvField(text, out, WriteCp1252ByteAsUtf8, style_.separator);
}

char* CsvExport::WriteGuarded(std::string_view text, char* out) const {
    // The guard is put in front before conversion, so quoting sees guard and text as one field and
    // the guard lands inside any quotes; FieldRoom counts one byte for it.
    std::string guarded(1, kFormulaGuard);
    guarded += text;
    return WriteConverted(guarded, out);
}

void CsvExport::AppendField(std::string& out, std::string_view text) const {
    // FieldRoom also counts a separator that is never written here; only the bytes up to the
    // returned end are appended.
    std::string field(FieldRoom(text), '\0');
    char* const start = field.data();
    char* const end = style_.guard_formulas && NeedsFormulaGuard(text)
                          ? WriteGuarded(text, start)
                          : WriteConverted(text, start);
    out.append(start, static_cast<std::size_t>(end - start));
}

void CsvExport::EndLine() {
    buffer_.Append("\r\n");
    line_start_ = true;
    buffer_.RecordDone();
}

}  // namespace zore
