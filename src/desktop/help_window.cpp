#include "desktop/help_window.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

#include "desktop/qt_text.h"

namespace zore::desktop {
namespace {

// The help may narrow to this beside a wide dialog, or flatten to this
// above or below it, and stay readable.
constexpr int kNarrowest = 240;
constexpr int kLowest = 160;

}  // namespace

std::optional<QUrl> HelpPageFor(std::string_view help_file) {
    QString name = QFileInfo(FromPath(help_file).replace(u'\\', u'/')).completeBaseName().toLower();
    QString resource = QStringLiteral(":/help/%1.html").arg(name);
    if (name.isEmpty() || !QFile::exists(resource)) return std::nullopt;
    return QUrl(QStringLiteral("qrc") + resource);
}

QString HelpAnchor(int context) {
    return QStringLiteral("ctx%1").arg(context);
}

// A dialog-type window: window managers keep it in front of the window it
// belongs to, which a plain window is not.
HelpWindow::HelpWindow(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    // Keys scroll the page from the start, before any click into it.
    setFocusProxy(browser_);
    browser_->setMinimumWidth(kNarrowest);
    browser_->setFocus();
    resize(640, 560);
    connect(browser_, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(browser_->documentTitle()); });
}

void HelpWindow::ShowPage(const QUrl& page, std::optional<int> context) {
    if (browser_->source().adjusted(QUrl::RemoveFragment) != page) browser_->setSource(page);
    if (context)
        browser_->scrollToAnchor(HelpAnchor(*context));
    else
        browser_->verticalScrollBar()->setValue(0);
}

void HelpWindow::ShowOver(QWidget* window) {
    QWindow* over = window ? window->window()->windowHandle() : nullptr;
    winId();  // the native window, to be made transient before it is mapped
    QWindow* own = windowHandle();
    // The window system learns the owner only when the window is mapped.
    if (own->transientParent() != over) {
        if (isVisible()) hide();
        own->setTransientParent(over);
    }
    show();
    raise();
    activateWindow();
}

void HelpWindow::PlaceBeside(const QRect& dialog) {
    const QScreen* on = QGuiApplication::screenAt(dialog.center());
    const QRect screen = (on ? on : this->screen())->availableGeometry();
    const QSize decoration = frameGeometry().size() - size();
    const int right = screen.right() - dialog.right();
    const int left = dialog.left() - screen.left();
    const int below = screen.bottom() - dialog.bottom();
    const int above = dialog.top() - screen.top();
    // Left or right where it fits there; above or below where only that
    // fits (a large dialog on a small screen); else right or left, partly
    // over the dialog, as little as the screen allows.
    const bool sideways = std::max(left, right) >= kNarrowest + decoration.width() ||
                          std::max(above, below) < kLowest + decoration.height();
    if (sideways) {
        const int room = std::max(left, right);
        const int width = std::clamp(room, kNarrowest + decoration.width(),
                                     std::max(kNarrowest, this->width()) + decoration.width());
        const int height = std::min(frameGeometry().height(), screen.height());
        resize(width - decoration.width(), height - decoration.height());
        const QSize placed = size() + decoration;
        const int x = right >= left ? dialog.right() + 1 : dialog.left() - placed.width();
        move(std::clamp(x, screen.left(), screen.right() + 1 - placed.width()),
             std::clamp(dialog.top(), screen.top(), screen.bottom() + 1 - placed.height()));
        return;
    }
    const int room = std::max(above, below);
    const int width = std::min(frameGeometry().width(), screen.width());
    const int height = std::min(room, frameGeometry().height());
    resize(width - decoration.width(), height - decoration.height());
    const QSize placed = size() + decoration;
    const int y = below >= above ? dialog.bottom() + 1 : dialog.top() - placed.height();
    move(std::clamp(dialog.left(), screen.left(), screen.right() + 1 - placed.width()), y);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

}  // namespace zore::desktop
