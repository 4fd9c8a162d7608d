#include "common/exchange/csv_export.h"

namespace zore {

CsvExport::CsvExport(ByteSink& sink, bool bom) : buffer_(sink) {
    if (bom) buffer_.Append(kUtf8Bom);
}

char* CsvExport::WriteConverted(std::string_view text, char* out) {
    // Quotes, commas, CR and LF are the same bytes in both encodings, so the
    // quoting is decided on the stored text.
    return WriteCsvField(text, out, WriteCp1252ByteAsUtf8);
}

void CsvExport::EndLine() {
    buffer_.Append("\r\n");
    line_start_ = true;
    buffer_.RecordDone();
}

}  // namespace zore
