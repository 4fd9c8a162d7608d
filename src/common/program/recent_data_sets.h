// The list of the data sets opened last that the File menu offers: most
// recent first, each path once, at most a few.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zore {

inline constexpr std::size_t kRecentDataSetCount = 4;

// `list` with `path` moved or added to its front, cut to the count kept;
// an entry of the same set under another extension (plant.sps for
// plant.zo1) gives way to it.
std::vector<std::string> WithRecentDataSet(std::vector<std::string> list, const std::string& path);

// `list` without `path`.
std::vector<std::string> WithoutDataSet(std::vector<std::string> list, const std::string& path);

}  // namespace zore
