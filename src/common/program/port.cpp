/*
 * Keeps dialog values in a flat vector searched by control id. operator[] appends an empty value
 * for a new id, which can move the stored values and invalidate references taken earlier.
 */
#include "common/program/port.h"

namespace zore {

FormValue& DialogForm::operator[](int id) {
    for (auto& v : values_)
        if (v.id == id) return v;
    values_.push_back(FormValue{});
    values_.back().id = id;
    return values_.back();
}

const FormValue* DialogForm::Find(int id) const {
    for (const auto& v : values_)
        if (v.id == id) return &v;
    return nullptr;
}

const std::string& DialogForm::Text(int id) const {
    // An id never set reads as this shared empty string.
    static const std::string kEmpty;
    const FormValue* v = Find(id);
    return v ? v->text : kEmpty;
}

}  // namespace zore
