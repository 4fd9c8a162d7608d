/*
 * Builds the Message values that message boxes show. A fixed entry is copied as it stands; a
 * numbered id is looked up first in the program's table and then in the shared strings. A numeric
 * code gives the ownerless application error box.
 */
#include "common/program/messages.h"

#include "common/program/shared_strings.h"

namespace zore {

Message FixedMessage(const MessageEntry& entry) {
    Message m;
    m.text = std::string(entry.text);
    m.caption = std::string(entry.caption);
    m.icon = entry.icon;
    m.buttons = entry.buttons;
    m.default_button = entry.default_button;
    return m;
}

namespace {

// Linear search where the first matching id wins, so a later duplicate in the table is never
// reached.
const MessageEntry* FindEntry(std::span<const MessageEntry> table, int id) {
    for (const auto& s : table)
        if (s.id == id) return &s;
    return nullptr;
}

}  // namespace

Message MessageFromTable(std::span<const MessageEntry> table, int id) {
    const MessageEntry* entry = FindEntry(table, id);
    if (!entry) entry = FindEntry(kSharedStrings, id);
    if (entry) {
        Message m = FixedMessage(*entry);
        m.string_id = id;
        return m;
    }
    // An id in neither table still gives a box, keeping the id, with Message's defaults: no icon
    // and OK.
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
    // A code outside the table, such as 102, gives "Error Code = 102".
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
