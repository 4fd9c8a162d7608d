// Texts for the benchmark data sets.
#pragma once

#include <cstddef>
#include <string>

namespace zore::bench {

// A text of exactly `width` characters that differs from card to card.
inline std::string Filled(std::size_t width, std::size_t seed) {
    std::string text = std::to_string(seed);
    for (std::size_t k = text.size(); k < width; ++k)
        text.push_back(static_cast<char>('a' + (seed + k) % 26));
    text.resize(width);
    return text;
}

}  // namespace zore::bench
