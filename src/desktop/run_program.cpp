#include "desktop/run_program.h"

#include <cstdio>
#include <string>

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTimer>

#include "desktop/main_window.h"
#include "desktop/qt_port.h"
#include "desktop/qt_text.h"

namespace zore::desktop {
namespace {

void PrintUsage(std::FILE* out, const ProgramInfo& info) {
    std::fprintf(out, "usage: %.*s [--version] [%.*s]\n", static_cast<int>(info.name.size()),
                 info.name.data(), static_cast<int>(info.data_file.size()), info.data_file.data());
}

// The program's icon, drawn from its SVG in the sizes a desktop asks for.
QIcon ProgramIcon(const QString& name) {
    QSvgRenderer svg(QStringLiteral(":/icons/%1.svg").arg(name));
    QIcon icon;
    if (!svg.isValid()) return icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        svg.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

int RunDesktopProgram(int argc, char* argv[], const ProgramInfo& info, const ProgramFactory& make) {
    // Answered before Qt starts, so that they work without a display.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("%.*s %.*s\n", static_cast<int>(info.name.size()), info.name.data(),
                    static_cast<int>(info.version.size()), info.version.data());
        return 0;
    }
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        PrintUsage(stdout, info);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(FromUtf8(info.name));
    QApplication::setApplicationVersion(FromUtf8(info.version));
    // Lets the desktop match the windows to their menu entry and icon.
    QGuiApplication::setDesktopFileName(FromUtf8(info.name));
    QApplication::setWindowIcon(ProgramIcon(FromUtf8(info.name)));
    QStringList args = QApplication::arguments();
    if (args.size() > 2) {
        PrintUsage(stderr, info);
        return 2;
    }
    QtPort port;
    std::unique_ptr<Program> program = make(port);
    MainWindow window(*program, port);
    window.showMaximized();
    if (args.size() == 2) {
        std::string path = ToPath(args[1]);
        QTimer::singleShot(0, &window, [&program, path] { program->OpenFromCommandLine(path); });
    }
    return QApplication::exec();
}

}  // namespace zore::desktop
