/*
 * Stores FieldText's non-empty text in one heap block, its 32-bit length followed by its bytes,
 * and keeps that block's address in word_; copy assignment and printing go through view().
 */
#include "common/text/field_text.h"

#include <ostream>

namespace zore {

void FieldText::Assign(std::string_view text) {
    // Empty text allocates nothing and leaves word_ as it was.
    if (text.empty()) return;
    const auto size = static_cast<std::uint32_t>(text.size());
    char* block = new char[sizeof size + text.size()];
    std::memcpy(block, &size, sizeof size);
    std::memcpy(block + sizeof size, text.data(), text.size());
    word_ = reinterpret_cast<std::uintptr_t>(block);
}

FieldText& FieldText::operator=(const FieldText& other) {
    if (this != &other) *this = other.view();
    return *this;
}

FieldText& FieldText::operator=(std::string_view text) {
    // Copied before the old bytes go: `text` may be a part of them.
    FieldText copy(text);
    *this = std::move(copy);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const FieldText& text) {
    return out << text.view();
}

}  // namespace zore
