#include "common/program/recent_data_sets.h"

#include <algorithm>

#include "common/files/file_naming.h"

namespace zore {

std::vector<std::string> WithRecentDataSet(std::vector<std::string> list, const std::string& path) {
    list = WithoutDataSet(std::move(list), path);
    // One set, one entry: plant.sps and plant.zo1 name the same files.
    const std::string set = StripExtension(path);
    std::erase_if(list, [&set](const std::string& entry) { return StripExtension(entry) == set; });
    list.insert(list.begin(), path);
    if (list.size() > kRecentDataSetCount) list.resize(kRecentDataSetCount);
    return list;
}

std::vector<std::string> WithoutDataSet(std::vector<std::string> list, const std::string& path) {
    std::erase(list, path);
    // Settings edited by hand may hold empty entries.
    std::erase(list, std::string());
    return list;
}

}  // namespace zore
