#include "common/program/recent_data_sets.h"

#include <algorithm>

namespace zore {

std::vector<std::string> WithRecentDataSet(std::vector<std::string> list, const std::string& path) {
    list = WithoutDataSet(std::move(list), path);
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
