// The standard file dialogs: a caption, the patterns of the files shown and
// where the dialog starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "common/program/port.h"

class QFileDialog;
class QWidget;

namespace zore::desktop {

// The dialog filter of a pattern; it matches the files whatever the case
// of their extension ("*.zo1" gives "*.zo1 *.ZO1").
QString FileDialogFilter(std::string_view pattern);
// One filter showing the files of every pattern ("*.zo1", "*.sps" give
// "ZO1 and SPS files (*.zo1 *.ZO1 *.sps *.SPS)").
QString FileDialogFilter(const std::vector<std::string>& patterns);
// `path` with the pattern's extension when its file name has none.
QString WithPatternExtension(const QString& path, std::string_view pattern);

enum class FileDialogMode { kOpen, kSave };
// Sets up `dialog` for `choice`; a start path without a folder starts in
// `last_folder`, or in the home directory when that is empty.
void SetUpFileDialog(QFileDialog& dialog, FileDialogMode mode, const FileChoice& choice,
                     const QString& last_folder);
// Runs the dialog; the path chosen, unchanged but for the added extension.
std::optional<QString> ChooseFile(QWidget* parent, FileDialogMode mode, const FileChoice& choice,
                                  const QString& last_folder);

}  // namespace zore::desktop
