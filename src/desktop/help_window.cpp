#include "desktop/help_window.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

#include "desktop/qt_text.h"

namespace zore::desktop {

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

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

}  // namespace zore::desktop
