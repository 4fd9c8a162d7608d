#include "desktop/file_dialogs.h"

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
    return extension.contains(u'*') || extension.contains(u'?') ? QString() : extension;
}

}  // namespace

QString FileDialogFilter(std::string_view pattern) {
    QString text = FromUtf8(pattern);
    QStringList globs{text};
    for (const QString& variant : {text.toLower(), text.toUpper()})
        if (!globs.contains(variant)) globs << variant;
    return QObject::tr("%1 files (%2)").arg(PatternExtension(pattern).toUpper(), globs.join(u' '));
}

QString WithPatternExtension(const QString& path, std::string_view pattern) {
    QString extension = PatternExtension(pattern);
    if (path.isEmpty() || extension.isEmpty() || QFileInfo(path).fileName().contains(u'.'))
        return path;
    return path + u'.' + extension;
}

std::optional<QString> ChooseFile(QWidget* parent, FileDialogMode mode, std::string_view pattern,
                                  const QString& initial_path) {
    QFileDialog dialog(parent);
    bool save = mode == FileDialogMode::kSave;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Save as asks its own overwrite question, for every file of the set.
    if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({FileDialogFilter(pattern), QObject::tr("All files (*)")});
    dialog.setDefaultSuffix(PatternExtension(pattern));
    if (!initial_path.isEmpty()) {
        QFileInfo initial(initial_path);
        dialog.setDirectory(initial.absolutePath());
        if (!initial.fileName().isEmpty()) dialog.selectFile(initial.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return WithPatternExtension(dialog.selectedFiles().first(), pattern);
}

}  // namespace zore::desktop
