/*
 * Helpers for end-to-end tests that drive the desktop main window. They keep a temporary directory
 * current, trigger menu actions, send printing to a PDF file and count its pages, and read a saved
 * data set back as JSON through the command-line tool's dump. RunCommand calls Choose inside a
 * ModalScript run, so the dialogs that the action opens get answered.
 */
#include "tests/e2e/e2e_support.h"

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include "desktop/main_window.h"

namespace zore::e2e {

// The old directory is captured before the body switches. If the temporary directory could not be
// made, the current directory stays as it was.
WorkDirectory::WorkDirectory() : previous_(QDir::currentPath()) {
    if (dir_.isValid()) QDir::setCurrent(dir_.path());
}

// This runs before the dir_ member is destroyed, so the process leaves the directory before it is
// removed.
WorkDirectory::~WorkDirectory() {
    QDir::setCurrent(previous_);
}

bool Choose(desktop::MainWindow& window, int command_id) {
    QAction* action = window.Action(command_id);
    if (!action || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

bool RunCommand(ModalScript& script, desktop::MainWindow& window, int command_id) {
    return script.Run([&] {
        if (!Choose(window, command_id))
            script.Fail(QStringLiteral("menu entry %1 is missing or grayed").arg(command_id));
    });
}

void PrintToPdf(desktop::QtPort& port, const QString& pdf_path, int* page_count) {
    // The callback replaces the dialog, and returning true accepts it. `page_count` is written
    // through a captured pointer, so it must outlive any printing.
    port.SetPrintDialog([pdf_path, page_count](QPrinter& printer, int pages) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf_path);
        *page_count = pages;
        return true;
    });
}

int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(file.readAll());
    // The lookahead skips "/Pages" page-tree nodes and counts only single-page objects. Latin-1
    // maps each byte to one character.
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<QJsonObject> DumpDataSet(const QString& zo1_path, QString* error) {
    QProcess cli;
    cli.start(QStringLiteral(ZORE_CLI_PATH), {QStringLiteral("dump"), zo1_path});
    // A 60-second timeout, a crash or a nonzero exit all yield nullopt with the tool's error
    // output.
    if (!cli.waitForFinished(60000) || cli.exitStatus() != QProcess::NormalExit ||
        cli.exitCode() != 0) {
        *error = QStringLiteral("zore-cli dump %1 failed: %2")
                     .arg(zo1_path, QString::fromUtf8(cli.readAllStandardError()));
        return std::nullopt;
    }
    QJsonParseError parse;
    QJsonDocument json = QJsonDocument::fromJson(cli.readAllStandardOutput(), &parse);
    if (!json.isObject()) {
        *error = QStringLiteral("zore-cli dump: not a JSON object: ") + parse.errorString();
        return std::nullopt;
    }
    return json.object();
}

std::vector<test::DrawCall> BodyTextCalls(ReportView& view) {
    test::RecordingCanvas canvas;
    view.PaintBody(canvas, 0, view.BodyHeight());
    return canvas.Texts();
}

}  // namespace zore::e2e
