#include "common/field_text.h"

#include <cstring>
#include <ostream>

namespace zore {

void FieldText::Assign(std::string_view text) {
    if (text.empty()) return;
    char* copy = new char[text.size()];
    std::memcpy(copy, text.data(), text.size());
    data_ = copy;
    size_ = static_cast<std::uint32_t>(text.size());
    owned_ = true;
}

FieldText& FieldText::operator=(const FieldText& other) {
    if (this != &other) *this = other.view();
    return *this;
}

FieldText& FieldText::operator=(std::string_view text) {
    // Copied before the old bytes go: `text` may be a part of them.
    FieldText copy(text);
    Release();
    Take(copy);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const FieldText& text) {
    return out << text.view();
}

}  // namespace zore
