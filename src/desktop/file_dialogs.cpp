/*
 * Builds the dialogs' name filters from file patterns, then sets up and runs a QFileDialog to open
 * or save. Each pattern's extension gives the filter's name, and the first pattern's extension
 * gives both the dialog's default suffix and the extension that ChooseFile adds to the chosen
 * path.
 */
#include "desktop/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "desktop/qt_text.h"

namespace zore::desktop {
namespace {

// The extension of "*.zo1": "zo1"; empty for patterns without one.
QString PatternExtension(std::string_view pattern) {
    QString text = FromUtf8(pattern);
    qsizetype dot = text.lastIndexOf(u'.');
    if (dot < 0) return {};
    QString extension = text.mid(dot + 1);
    // A wildcard after the dot, as in "*.*" or "*.zo?", gives no extension, so no suffix or name
    // comes from such a pattern.
    return extension.contains(u'*') || extension.contains(u'?') ? QString() : extension;
}

}  // namespace

QString FileDialogFilter(std::string_view pattern) {
    return FileDialogFilter(std::vector<std::string>{std::string(pattern)});
}

QString FileDialogFilter(const std::vector<std::string>& patterns) {
    QStringList names;
    QStringList globs;
    for (const std::string& pattern : patterns) {
        names << PatternExtension(pattern).toUpper();
        const QString text = FromUtf8(pattern);
        // Each pattern is listed as given, then lower-cased, then upper-cased, skipping repeats:
        // "*.Zo1" gives "*.Zo1 *.zo1 *.ZO1", and "*.zo1" gives "*.zo1 *.ZO1".
        for (const QString& variant : {text, text.toLower(), text.toUpper()})
            if (!globs.contains(variant)) globs << variant;
    }
    return QObject::tr("%1 files (%2)").arg(names.join(QObject::tr(" and ")), globs.join(u' '));
}

QString WithPatternExtension(const QString& path, std::string_view pattern) {
    QString extension = PatternExtension(pattern);
    // A file name that already has a dot anywhere keeps what the user typed, and an empty path
    // stays empty.
    if (path.isEmpty() || extension.isEmpty() || QFileInfo(path).fileName().contains(u'.'))
        return path;
    return path + u'.' + extension;
}

void SetUpFileDialog(QFileDialog& dialog, FileDialogMode mode, const FileChoice& choice,
                     const QString& last_folder) {
    const bool save = mode == FileDialogMode::kSave;
    const std::string first = choice.patterns.empty() ? std::string() : choice.patterns.front();
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Save as asks its own overwrite question, for every file of the set.
    if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!choice.caption.empty()) dialog.setWindowTitle(FromUtf8(choice.caption));
    QStringList filters;
    if (!choice.patterns.empty()) filters << FileDialogFilter(choice.patterns);
    // The catch-all filter comes after the pattern filter, so files with other extensions can
    // still be picked.
    filters << QObject::tr("All files (*)");
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(PatternExtension(first));
    // Never the working directory, which means nothing to the user.
    const QString start = FromPath(choice.start_path);
    // For "/data/plant.zo1" the slash is at 5, so the folder is "/data/" and the name is
    // "plant.zo1". For "plant.zo1" the slash is -1, so the folder falls back and mid(0) keeps the
    // whole name.
    const qsizetype slash = start.lastIndexOf(u'/');
    const QString folder = slash >= 0               ? start.left(slash + 1)
                           : !last_folder.isEmpty() ? last_folder
                                                    : QDir::homePath();
    dialog.setDirectory(folder);
    const QString name = start.mid(slash + 1);
    if (!name.isEmpty()) dialog.selectFile(name);
}

std::optional<QString> ChooseFile(QWidget* parent, FileDialogMode mode, const FileChoice& choice,
                                  const QString& last_folder) {
    QFileDialog dialog(parent);
    SetUpFileDialog(dialog, mode, choice, last_folder);
    // A cancelled dialog, or an accepted one with no file, gives nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const std::string first = choice.patterns.empty() ? std::string() : choice.patterns.front();
    return WithPatternExtension(dialog.selectedFiles().first(), first);
}

}  // namespace zore::desktop
