// What loading a data set found, file by file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/files/stream.h"

namespace zore {

// What reading one file of a set found.
struct FileReadResult {
    std::string path;
    StreamError error;
    bool ok() const { return error.ok(); }
};

struct LoadReport {
    std::vector<FileReadResult> files;
    bool date_mask_missing = false;  // the .zo1 held no date format
    bool padded = false;             // card lists of unequal length were padded
    // The .zo1 opened but holds no area list: another top-level record, or
    // none. What was read is no data set of its own.
    bool not_a_data_set = false;
    // Nothing was read: a save stood in the way, as the one line in files says.
    bool not_read = false;
    // The card lists' lengths as their files gave them, before any padding.
    std::vector<std::size_t> card_list_lengths;
    bool ok() const {
        if (date_mask_missing) return false;
        for (const auto& f : files)
            if (!f.ok()) return false;
        return true;
    }
};

}  // namespace zore
