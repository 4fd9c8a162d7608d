// The standard file dialogs with a data-file pattern such as "*.zo1".
#pragma once

#include <optional>
#include <string_view>

#include <QString>

class QWidget;

namespace zore::desktop {

// The dialog filter of a pattern; it matches the files whatever the case
// of their extension ("*.zo1" gives "*.zo1 *.ZO1").
QString FileDialogFilter(std::string_view pattern);
// `path` with the pattern's extension when its file name has none.
QString WithPatternExtension(const QString& path, std::string_view pattern);

enum class FileDialogMode { kOpen, kSave };
// Runs the dialog; the path chosen, unchanged but for the added extension.
std::optional<QString> ChooseFile(QWidget* parent, FileDialogMode mode, std::string_view pattern,
                                  const QString& initial_path);

}  // namespace zore::desktop
