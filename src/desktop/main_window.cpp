#include "desktop/main_window.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include "desktop/listing_accessibility.h"
#include "desktop/qt_port.h"
#include "desktop/qt_text.h"

namespace zore::desktop {

std::vector<std::string> MenuPath(std::string_view menu) {
    std::vector<std::string> titles(1);
    for (std::size_t i = 0; i < menu.size(); ++i) {
        if (menu[i] != '/') {
            titles.back() += menu[i];
        } else if (i + 1 < menu.size() && menu[i + 1] == '/') {
            titles.back() += '/';
            ++i;
        } else {
            titles.emplace_back();
        }
    }
    return titles;
}

namespace {

// Alt pressed and released alone does not take the keyboard to the menu
// bar: the report windows keep it, so a key pressed after it (Escape)
// closes the listing the user sees. Alt+letter still opens the menus.
class MenuBarStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// The size the window has when it is not maximized (where no window manager
// maximizes it): two thirds of the screen each way, at least what its menu
// bar needs, within the screen.
QSize NormalWindowSize(const QWidget& window) {
    const QRect screen = window.screen()->availableGeometry();
    return QSize(screen.width() * 2 / 3, screen.height() * 2 / 3)
        .expandedTo(window.minimumSizeHint())
        .boundedTo(screen.size());
}

}  // namespace

MainWindow::MainWindow(Program& program, QtPort& port) : program_(program), port_(port) {
    setWindowTitle(FromUtf8(program_.WindowTitle()));
    InstallListingAccessibility();
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client-area"));
    setCentralWidget(client);
    auto* menu_style = new MenuBarStyle;
    menu_style->setParent(menuBar());
    menuBar()->setStyle(menu_style);
    BuildMenus();
    RefreshRecentDataSets();
    resize(NormalWindowSize(*this));
    port_.Attach(this);
}

MainWindow::~MainWindow() {
    port_.Detach(this);
}

void MainWindow::BuildMenus() {
    for (const MenuEntry& command : program_.Commands()) {
        std::vector<std::string> path = MenuPath(command.menu);
        // A separator before the first entry of a new submenu stands before
        // the submenu itself.
        bool separator_pending = command.separator_before;
        QMenu* menu = nullptr;
        std::string key;
        for (std::size_t i = 0; i < path.size(); ++i) {
            key += (i == 0 ? "" : "\n") + path[i];
            if (auto found = menus_.find(key); found != menus_.end()) {
                menu = found->second;
                continue;
            }
            QString title = FromUtf8(path[i]);
            if (!menu) {
                menu = menuBar()->addMenu(title);
            } else {
                if (separator_pending) menu->addSeparator();
                separator_pending = false;
                menu = menu->addMenu(title);
            }
            menu->installEventFilter(this);
            menus_[key] = menu;
        }
        if (separator_pending && !menu->actions().isEmpty()) menu->addSeparator();
        AddAction(*menu, command);
    }
}

void MainWindow::AddAction(QMenu& menu, const MenuEntry& command) {
    QAction* action = menu.addAction(FromUtf8(command.entry));
    if (!command.shortcut.empty())
        action->setShortcut(QKeySequence(FromUtf8(command.shortcut), QKeySequence::PortableText));
    int id = command.id;
    connect(action, &QAction::triggered, this, [this, id] {
        program_.Dispatch(id);
        Refresh();
    });
    actions_[id] = action;
    if (command.recent_before) {
        recent_menu_ = &menu;
        recent_anchor_ = action;
    }
}

void MainWindow::Refresh() {
    setWindowTitle(FromUtf8(program_.WindowTitle()));
    RefreshRecentDataSets();
}

QStringList RecentEntryNames(const QStringList& paths) {
    QStringList names;
    std::vector<QStringList> folders;  // each path's folders, innermost first
    for (const QString& path : paths) {
        QStringList parts = QDir::fromNativeSeparators(path).split(u'/', Qt::SkipEmptyParts);
        names << (parts.isEmpty() ? path : parts.takeLast());
        std::reverse(parts.begin(), parts.end());
        folders.push_back(parts);
    }
    // The innermost `depth` folders of entry i, outermost first.
    auto tail = [&](qsizetype i, qsizetype depth) {
        QStringList shown = folders[i].mid(0, depth);
        std::reverse(shown.begin(), shown.end());
        return shown.join(u'/');
    };
    QStringList entries = names;
    for (qsizetype i = 0; i < names.size(); ++i) {
        std::vector<qsizetype> same;
        for (qsizetype j = 0; j < names.size(); ++j)
            if (j != i && names[j] == names[i]) same.push_back(j);
        if (same.empty()) continue;
        // The fewest folders that tell this entry from each of the others.
        qsizetype depth = 1;
        while (depth < folders[i].size() && std::ranges::any_of(same, [&](qsizetype j) {
                   return tail(j, depth) == tail(i, depth);
               }))
            ++depth;
        // A path shown whole keeps its leading slash.
        QString where = tail(i, depth);
        if (depth >= folders[i].size() && QDir::isAbsolutePath(paths[i])) where.prepend(u'/');
        entries[i] = QStringLiteral("%1 (%2)").arg(names[i], where);
    }
    return entries;
}

// "&1 plant.zo1" and so on, then a separator. The old entries go later:
// one of them may be the entry being chosen.
void MainWindow::RefreshRecentDataSets() {
    if (!recent_anchor_) return;
    std::vector<std::string> paths = program_.RecentDataSets();
    if (paths == recent_paths_) return;
    recent_paths_ = paths;
    if (recent_separator_) recent_actions_.push_back(recent_separator_);
    for (QAction* old : recent_actions_) {
        recent_menu_->removeAction(old);
        old->deleteLater();
    }
    recent_actions_.clear();
    recent_separator_ = nullptr;
    QStringList full_paths;
    for (const std::string& path : paths) full_paths << FromPath(path);
    const QStringList names = RecentEntryNames(full_paths);
    // The whole path shows as the entry's tip.
    recent_menu_->setToolTipsVisible(true);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        QString name = names[static_cast<qsizetype>(i)];
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name), recent_menu_);
        action->setData(full_paths[static_cast<qsizetype>(i)]);
        action->setToolTip(QDir::toNativeSeparators(full_paths[static_cast<qsizetype>(i)]));
        recent_menu_->insertAction(recent_anchor_, action);
        connect(action, &QAction::triggered, this, [this, path = paths[i]] {
            program_.OpenRecent(path);
            Refresh();
        });
        recent_actions_.push_back(action);
    }
    if (!recent_actions_.empty()) recent_separator_ = recent_menu_->insertSeparator(recent_anchor_);
}

QAction* MainWindow::Action(int command_id) const {
    auto found = actions_.find(command_id);
    return found == actions_.end() ? nullptr : found->second;
}

void MainWindow::SetCommandEnabled(int command_id, bool enabled) {
    if (QAction* action = Action(command_id)) action->setEnabled(enabled);
}

void MainWindow::OpenTitleWindow() {
    if (!title_) {
        title_ =
            new PaintedWindow([this](Canvas& canvas) { program_.Reports().PaintTitle(canvas); },
                              nullptr, centralWidget());
        title_->setObjectName(QStringLiteral("title-window"));
        title_->setFrameStyle(QFrame::NoFrame);
        title_->setGeometry(kTitleWindowRect);
        WatchKeysOf(*title_);
        title_->show();
    }
    title_->raise();
    title_->setFocus();
}

// The header and the body go together: closing one closes the other, so
// that no half of a listing stays behind to refuse the next one.
void MainWindow::OpenReportWindows() {
    if (!header_) {
        header_ =
            new PaintedWindow([this](Canvas& canvas) { program_.Reports().PaintHeader(canvas); },
                              [this] {
                                  program_.Reports().HeaderClosed();
                                  if (body_) body_->CloseByUser();
                              },
                              centralWidget());
        header_->setObjectName(QStringLiteral("report-header"));
        header_->setGeometry(kHeaderWindowRect);
        WatchKeysOf(*header_);
        header_->show();
    }
    header_->raise();
    header_->setFocus();
    if (!body_) {
        body_ = new ReportBodyWindow(
            program_.Reports(),
            [this] {
                if (header_) header_->CloseByUser();
            },
            centralWidget());
        body_->setObjectName(QStringLiteral("report-body"));
        body_->setGeometry(kBodyWindowRect);
        WatchKeysOf(*body_);
        body_->show();
    }
    body_->UpdateScrollRange();
    body_->raise();
    body_->setFocus();
    ListingChanged(*body_);
}

void MainWindow::RepaintReportWindows() {
    if (header_) header_->update();
    if (body_) {
        body_->UpdateScrollRange();
        body_->viewport()->update();
        ListingChanged(*body_);
    }
}

void MainWindow::CloseFromProgram() {
    closing_from_program_ = true;
    close();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        // After the activation has been handled, so that what the program
        // opens lies over an active window.
        QTimer::singleShot(0, this, [this] { program_.FirstActivation(); });
    }
    return QMainWindow::event(event);
}

void MainWindow::WatchKeysOf(QWidget& window) {
    window.installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (auto* menu = qobject_cast<QMenu*>(watched); menu && HandleMenuKey(*menu, key)) return true;
    const bool child_window = watched == title_ || watched == header_ || watched == body_;
    if (child_window && HandleShortcutInChild(key)) return true;
    return QMainWindow::eventFilter(watched, event);
}

namespace {

// Keys that only modify the next one, switch a lock, or open the menus, on
// their own.
constexpr Qt::Key kModifierAndMenuKeys[] = {
    Qt::Key_Shift,   Qt::Key_Control,    Qt::Key_Alt,         Qt::Key_AltGr,   Qt::Key_Meta,
    Qt::Key_Super_L, Qt::Key_Super_R,    Qt::Key_Hyper_L,     Qt::Key_Hyper_R, Qt::Key_CapsLock,
    Qt::Key_NumLock, Qt::Key_ScrollLock, Qt::Key_Mode_switch, Qt::Key_F10,
};

// A modifier alone, or a key on its way to the menus: Alt with a letter
// goes to a menu title even when no title has that letter.
bool IsModifierOrMenuKey(const QKeyEvent& key) {
    if (key.modifiers() & Qt::AltModifier) return true;
    return std::ranges::find(kModifierAndMenuKeys, key.key()) != std::end(kModifierAndMenuKeys);
}

}  // namespace

// The menu keys never close a window they are pressed in: a modifier,
// pressed first, goes nowhere, Alt and F10 are the menus' own, and the
// shortcut of an entry that is grayed still reaches the menu, not the window.
bool MainWindow::HandleShortcutInChild(const QKeyEvent& key) {
    if (HandleWindowKey(key)) return true;
    if (IsModifierOrMenuKey(key)) return true;
    const QKeySequence pressed(key.keyCombination());
    for (const auto& [id, action] : actions_) {
        if (action->shortcut().isEmpty() || action->shortcut() != pressed) continue;
        if (action->isEnabled()) action->trigger();
        return true;
    }
    return false;
}

bool MainWindow::HandleMenuKey(QMenu& menu, const QKeyEvent& key) {
    if (key.key() != Qt::Key_F1) return false;
    if (key.modifiers() & Qt::ShiftModifier) {
        program_.HandleHelpKey(HelpKey::kShiftF1);
        return true;
    }
    // Help mode goes on, then the highlighted entry is chosen as by Enter,
    // so that its help opens.
    program_.HandleHelpKey(HelpKey::kF1InMenu);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&menu, &enter);
    return true;
}

// F1 asks for help and F10 opens the menu bar, over the main window and
// over a listing alike: neither closes the listing.
bool MainWindow::HandleWindowKey(const QKeyEvent& key) {
    if (key.key() == Qt::Key_F1) {
        const bool shift = key.modifiers() & Qt::ShiftModifier;
        program_.HandleHelpKey(shift ? HelpKey::kShiftF1 : HelpKey::kF1);
        return true;
    }
    if (key.key() == Qt::Key_F10 && !(key.modifiers() & ~Qt::KeypadModifier)) {
        OpenMenuBar();
        return true;
    }
    return false;
}

void MainWindow::OpenMenuBar() {
    for (QAction* title : menuBar()->actions()) {
        if (!title->isVisible() || !title->isEnabled()) continue;
        menuBar()->setActiveAction(title);
        return;
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (HandleWindowKey(*event)) {
        return;
    } else if (event->key() == Qt::Key_Escape) {
        program_.HandleHelpKey(HelpKey::kEscape);
    } else {
        QMainWindow::keyPressEvent(event);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!closing_from_program_ && !program_.CloseRequested()) {
        event->ignore();
        return;
    }
    CloseOwnedWindows();
    event->accept();
}

void MainWindow::CloseOwnedWindows() {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible()) child->close();
}

}  // namespace zore::desktop
