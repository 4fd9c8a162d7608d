// What the end-to-end tests share besides the modal script: a scratch
// directory that is the current one, the menu, printing to PDF and the
// command-line tool's view of a saved data set.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include "desktop/qt_port.h"
#include "tests/e2e/modal_script.h"
#include "tests/support/recording_canvas.h"

namespace zore::desktop {
class MainWindow;
}

namespace zore::e2e {

// A fresh directory that is the current directory while the object lives.
class WorkDirectory {
  public:
    WorkDirectory();
    ~WorkDirectory();
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;
    bool ok() const { return dir_.isValid(); }
    QString File(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
    QString previous_;
};

// Chooses a menu entry as the user does; false, and nothing done, when the
// entry is missing or grayed.
bool Choose(desktop::MainWindow& window, int command_id);
// Chooses a menu entry and answers the windows it opens from `script`;
// false with the script's errors when anything went otherwise.
bool RunCommand(ModalScript& script, desktop::MainWindow& window, int command_id);

// Makes the port print to `pdf_path` instead of asking; `page_count` gets
// the page count the print dialog was offered.
void PrintToPdf(desktop::QtPort& port, const QString& pdf_path, int* page_count);
// Pages of a PDF file; -1 when it cannot be read.
int PdfPageCount(const QString& path);

QByteArray ReadBytes(const QString& path);

// A text as the programs hold it, for comparing with what Qt shows.
inline QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text calls of painting the whole body window of `view`.
std::vector<test::DrawCall> BodyTextCalls(ReportView& view);

// `zore-cli dump` of the data set `zo1_path`; nothing when the tool failed,
// with its error output in `error`.
std::optional<QJsonObject> DumpDataSet(const QString& zo1_path, QString* error);

}  // namespace zore::e2e
