// Import errors as test failures show them ("LINE: COLUMN: reason"), and
// a whole import file read at once, its records' texts copied.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/exchange/csv_import.h"

namespace zore {

inline void PrintTo(const ImportError& e, std::ostream* out) {
    *out << e.line << ": " << e.column << ": " << e.reason;
}

// A record with its texts copied out of the reader.
struct ImportRecord {
    std::size_t line = 0;
    std::vector<std::string> texts;
    bool readable = true;
};

struct ImportFile : ImportFileFacts {
    std::vector<ImportRecord> records;
};

// Every record of a file at once.
inline ImportFile ReadImportFile(std::string_view csv, std::span<const ImportColumn> columns,
                                 const ImportReading& reading = {}) {
    ImportFileReader reader(csv, columns, reading);
    ImportFile file;
    for (RecordTexts record; reader.Next(record);)
        file.records.push_back({record.line,
                                std::vector<std::string>(record.texts.begin(), record.texts.end()),
                                record.readable});
    static_cast<ImportFileFacts&>(file) = reader.TakeFacts();
    return file;
}

inline bool CheckStoredText(const ImportRecord& record, std::size_t column,
                            std::span<const ImportColumn> columns,
                            std::vector<ImportError>& errors) {
    std::vector<std::string_view> texts(record.texts.begin(), record.texts.end());
    return CheckStoredText({record.line, texts, record.readable}, column, columns, errors);
}

}  // namespace zore
