// Describes one text field of a record: its stored name, its label in the
// card dialog, the most characters the dialog accepts and the side the
// dialog aligns it to. Record layouts are tables of these, read by the file
// code, the dialogs and the JSON dump.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/text/field_text.h"

namespace zore {

enum class FieldAlign { kLeft, kRight };

template <class Record>
struct TextField {
    std::string_view name;
    std::string_view label;
    std::size_t width;
    FieldText Record::*member;
    FieldAlign align = FieldAlign::kLeft;
};

}  // namespace zore
