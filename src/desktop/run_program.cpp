#include "desktop/run_program.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <QApplication>
#include <QEvent>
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

// The options the command line takes, for the usage and --help.
constexpr const char* kOptionLines[] = {
    "  --version    print the version and exit",
    "  -h, --help   print this help and exit",
};

void PrintUsage(std::FILE* out, const DesktopIdentity& identity) {
    std::fprintf(out, "usage: %.*s [--version] [--help] [%.*s]\n",
                 static_cast<int>(identity.name.size()), identity.name.data(),
                 static_cast<int>(identity.data_file.size()), identity.data_file.data());
    std::fprintf(out, "Opens the data set named, if any.\nOptions:\n");
    for (const char* line : kOptionLines) std::fprintf(out, "%s\n", line);
}

// The program's icon, drawn from its SVG in the sizes a desktop asks for.
QIcon ProgramIcon(const QString& resource) {
    QSvgRenderer svg(resource);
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

// An option of two dashes other than "--" itself: none is known but
// --version and --help, which are answered alone.
bool HasUnknownLongOption(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--") return false;
        if (arg.starts_with("--")) return true;
    }
    return false;
}

// The one data set named after the options, taken as the bytes given; "--"
// lets a name start with a dash. False for an unknown option or a second
// name.
bool DataSetArgument(int argc, char* argv[], std::optional<std::string>& path) {
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!options_end && arg == "--") {
            options_end = true;
            continue;
        }
        if (!options_end && arg.size() > 1 && arg.starts_with('-')) return false;
        if (path) return false;
        path = std::string(arg);
    }
    return true;
}

// Qt's own choice of platform: the environment or -platform on the
// command line.
bool PlatformChosen(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return true;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "-platform") return true;
    return false;
}

bool DisplayNamed() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

const DesktopIdentity* g_starting = nullptr;
QtMessageHandler g_usual_messages = nullptr;

void PrintNoDisplay(const DesktopIdentity& identity) {
    std::fprintf(stderr,
                 "%.*s: there is no display to show the window on; to run it on a virtual "
                 "display: xvfb-run -a -s '-screen 0 1280x800x24' %.*s [%.*s]\n",
                 static_cast<int>(identity.name.size()), identity.name.data(),
                 static_cast<int>(identity.name.size()), identity.name.data(),
                 static_cast<int>(identity.data_file.size()), identity.data_file.data());
}

// While the application starts, a display that cannot be reached (DISPLAY
// names no server) ends the program with the one line above instead of
// Qt's abort; Qt's own reason, a warning before it, stays on stderr.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && g_starting) {
        PrintNoDisplay(*g_starting);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (g_usual_messages) g_usual_messages(type, context, text);
}

// With ZORE_EXIT_AFTER_FIRST_PAINT=1 in the environment the program ends
// once its main window has painted with the data set of the command line
// open: the start-up benchmark measures the time until then.
bool ExitAfterFirstPaint() {
    const char* value = std::getenv("ZORE_EXIT_AFTER_FIRST_PAINT");
    return value && std::string_view(value) == "1";
}

// Quits the application at the first paint of the window it watches once
// armed.
class QuitAtPaint : public QObject {
  public:
    void Arm(QWidget& window) {
        armed_ = true;
        window.update();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (armed_ && event->type() == QEvent::Paint) {
            armed_ = false;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool armed_ = false;
};

}  // namespace

int RunDesktopProgram(int argc, char* argv[], const DesktopIdentity& identity,
                      const ProgramFactory& make) {
    // Answered before Qt starts, so that they work without a display.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("%.*s %.*s\n", static_cast<int>(identity.name.size()), identity.name.data(),
                    static_cast<int>(identity.version.size()), identity.version.data());
        return 0;
    }
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        PrintUsage(stdout, identity);
        return 0;
    }
    // Refused before Qt starts, so that a mistyped option is never opened as
    // a data set and is said without a display too.
    if (HasUnknownLongOption(argc, argv)) {
        PrintUsage(stderr, identity);
        return 2;
    }
    if (!PlatformChosen(argc, argv) && !DisplayNamed()) {
        PrintNoDisplay(identity);
        return 1;
    }
    g_starting = &identity;
    g_usual_messages = qInstallMessageHandler(StartupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_usual_messages);
    g_starting = nullptr;
    QApplication::setOrganizationName(FromUtf8(identity.settings_organisation));
    QApplication::setApplicationName(FromUtf8(identity.name));
    QApplication::setApplicationVersion(FromUtf8(identity.version));
    // Lets the desktop match the windows to their menu entry and icon.
    QGuiApplication::setDesktopFileName(FromUtf8(identity.desktop_id));
    QApplication::setWindowIcon(ProgramIcon(FromUtf8(identity.icon)));
    // Qt has taken its own options (-platform, -style ...) out of argv.
    std::optional<std::string> path;
    if (!DataSetArgument(argc, argv, path)) {
        PrintUsage(stderr, identity);
        return 2;
    }
    QtPort port;
    std::unique_ptr<Program> program = make(port);
    MainWindow window(*program, port);
    QuitAtPaint quit_at_paint;
    const bool exit_after_paint = ExitAfterFirstPaint();
    if (exit_after_paint) window.installEventFilter(&quit_at_paint);
    window.showMaximized();
    if (path) {
        QTimer::singleShot(0, &window, [&, p = *path] {
            program->OpenFromCommandLine(p);
            if (exit_after_paint) quit_at_paint.Arm(window);
        });
    } else if (exit_after_paint) {
        quit_at_paint.Arm(window);
    }
    return QApplication::exec();
}

}  // namespace zore::desktop
