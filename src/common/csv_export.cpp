#include "common/csv_export.h"

#include "common/cp1252.h"
#include "common/csv.h"

namespace zore {

CsvExport::CsvExport(ByteSink& sink, bool bom) : buffer_(sink) {
    if (bom) buffer_.text() += kUtf8Bom;
}

void CsvExport::Field(std::string_view text) {
    std::string& out = buffer_.text();
    if (!line_start_) out += ',';
    line_start_ = false;
    // Quotes, commas, CR and LF are the same bytes in both encodings, so the
    // quoting is decided on the stored text.
    AppendCsvFieldWith(out, text, AppendCp1252AsUtf8);
}

void CsvExport::EndLine() {
    buffer_.text() += "\r\n";
    line_start_ = true;
    buffer_.RecordDone();
}

}  // namespace zore
