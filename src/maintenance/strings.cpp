/*
 * Builds the program's messages from the string table and fixed entries, appending each variable
 * part. The date mask and kept-date text are converted from Windows-1252 to UTF-8, while program
 * names and paths are appended as given.
 */
#include "maintenance/strings.h"

#include "common/text/cp1252.h"

namespace zore::maint {

Message StringMessage(int id) {
    return MessageFromTable(kStrings, id);
}

Message InvalidDateMessage(std::string_view date_mask) {
    Message m = FixedMessage(kInvalidDate);
    m.text += Cp1252ToUtf8(date_mask);
    m.text += kInvalidDateEnd;
    return m;
}

Message NextDateKeptMessage(std::string_view text) {
    Message m;
    m.text = Cp1252ToUtf8(text);
    m.caption = "Next date";
    m.icon = MessageIcon::kExclamation;
    return m;
}

Message ProgramNotStartedMessage(std::string_view program) {
    Message m = FixedMessage(kProgramNotStarted);
    m.text += program;
    m.text += ".";
    return m;
}

Message HistoryUnreadableMessage(std::string_view path) {
    Message m = FixedMessage(kHistoryUnreadable);
    m.text += path;
    return m;
}

}  // namespace zore::maint
