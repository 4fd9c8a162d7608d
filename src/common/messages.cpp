/*
 * Builds Message values, either by looking up an id in a caller's table or from an error code with
 * a fixed caption.
 */
#include "common/messages.h"

namespace zore {

Message MessageFromTable(std::span<const MessageEntry> table, int id) {
    for (const auto& s : table) {
        // The first entry with the id wins; a later entry with the same id is never reached.
        if (s.id == id) {
            Message m;
            m.string_id = id;
            m.text = std::string(s.text);
            m.caption = std::string(s.caption);
            m.icon = s.icon;
            m.buttons = s.buttons;
            return m;
        }
    }
    // An id absent from the table still yields a message that names the id, for example "Missing
    // message 42", rather than failing.
    Message m;
    m.string_id = id;
    m.text = "Missing message " + std::to_string(id);
    m.caption = "Application error";
    return m;
}

namespace {

struct ErrorCodeText {
    int code;
    std::string_view text;
};
constexpr ErrorCodeText kErrorCodeTexts[] = {
    {kErrorLoadingFile, "Error loading file."},
    {kErrorSavingFile, "Error saving file."},
};

std::string ErrorCodeLine(int code) {
    for (const auto& e : kErrorCodeTexts)
        if (e.code == code) return std::string(e.text);
    // A code that is not in kErrorCodeTexts is shown by its number.
    return "Error Code = " + std::to_string(code);
}

}  // namespace

Message ApplicationErrorMessage(int code) {
    Message m;
    m.text = ErrorCodeLine(code);
    m.caption = "Application error";
    m.icon = MessageIcon::kNone;
    m.buttons = MessageButtons::kOk;
    m.owned = false;
    return m;
}

}  // namespace zore
