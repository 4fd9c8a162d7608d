#include "desktop/app_dialog.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <QValidator>

#include "common/program/dialog_placement.h"
#include "desktop/check_list.h"
#include "desktop/qt_text.h"

namespace zore::desktop {
namespace {

// Refuses any input holding a character that Windows-1252 cannot hold and
// remembers it, so that the dialog can name it.
class Cp1252Validator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        refused = FirstUnencodable(input);
        return refused ? Invalid : Acceptable;
    }
    mutable std::optional<char32_t> refused;
};

// Multi-line texts keep Windows line breaks in the data; the editor shows
// plain ones.
QString FromStoredLines(const std::string& text) {
    return FromCp1252(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::optional<std::string> ToStoredLines(QString text) {
    return ToCp1252(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

std::string Stored(const QString& text) {
    return ToCp1252(text).value_or(std::string());
}

QString ChoiceText(const FormValue& value, int index) {
    return FromCp1252(value.choices[static_cast<std::size_t>(index)]);
}

bool IsChoice(const FormValue& value, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < value.choices.size();
}

QString FieldName(int id) {
    return QStringLiteral("control-%1").arg(id);
}

// Wide enough for `chars` average characters, within reason.
int WidthFor(const QWidget& widget, std::size_t chars) {
    int shown = static_cast<int>(chars == 0 ? 20 : chars < 8 ? 8 : chars > 48 ? 48 : chars);
    return widget.fontMetrics().averageCharWidth() * shown + 16;
}

// Wide enough to show `chars` of the widest letter, M, whole: the text, the
// margins QLineEdit keeps on either side of it and the caret after it, within
// the frame its style draws.
int LineEditWidthFor(const QLineEdit& edit, std::size_t chars) {
    if (chars == 0) return WidthFor(edit, chars);
    constexpr int kSideMargin = 2;  // QLineEdit's own, inside the text margins
    constexpr int kCaret = 1;
    const QMargins text = edit.textMargins();
    const QMargins contents = edit.contentsMargins();
    const int width = edit.fontMetrics().horizontalAdvance(QString(static_cast<int>(chars), u'M')) +
                      2 * kSideMargin + kCaret + text.left() + text.right() + contents.left() +
                      contents.right();
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.contentsRect();
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return edit.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, edit.fontMetrics().height()),
                           &edit)
        .width();
}

void SelectRow(QListWidget& list, int row) {
    if (row >= 0 && row < list.count()) list.setCurrentRow(row);
}

QString LengthNotice(std::size_t width) {
    return QObject::tr("This field holds at most %n character(s).", nullptr,
                       static_cast<int>(width));
}

QString LinesLengthNotice(std::size_t width) {
    return QObject::tr("This field holds at most %n character(s); a line break counts as two.",
                       nullptr, static_cast<int>(width));
}

// Lines the notice under the fields always takes, so that a notice never
// moves the buttons below it.
constexpr int kNoticeLines = 3;

// The narrowest width at which every notice the dialog can show fits in
// kNoticeLines lines of `metrics`.
int NoticeWidth(const QFontMetrics& metrics, std::size_t widest_field) {
    // Refusals of characters from other scripts (each may come from another
    // font, of its own width), the widest field in the others.
    const QString notices[] = {RefusedCharacterNotice(U'\u4E2D'), RefusedCharacterNotice(U'\u03A9'),
                               RefusedCharacterNotice(U'\u2192'), LengthNotice(widest_field),
                               LinesLengthNotice(widest_field)};
    int width = 0;
    for (const QString& notice : notices) {
        int fits = metrics.horizontalAdvance(notice) / kNoticeLines;
        while (metrics.boundingRect(QRect(0, 0, fits, 1 << 16), Qt::TextWordWrap, notice).height() >
               kNoticeLines * metrics.lineSpacing())
            ++fits;
        width = std::max(width, fits);
    }
    return width;
}

// The letter a text marks with '&' for Alt, in lower case; null when none
// ("&&" is a plain ampersand).
QChar MarkedLetter(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return text[i + 1].toLower();
        ++i;
    }
    return {};
}

// `label` with a letter marked for Alt that `taken` does not hold yet: the
// first letter of a word when one is free, else any free letter or digit.
// The letter joins `taken`. A label marked already keeps its letter.
QString WithAccessKey(const QString& label, QString& taken) {
    if (!MarkedLetter(label).isNull()) return label;
    auto is_free = [&](qsizetype i) {
        return label[i].isLetterOrNumber() && !taken.contains(label[i].toLower());
    };
    auto starts_word = [&](qsizetype i) { return i == 0 || !label[i - 1].isLetterOrNumber(); };
    qsizetype pick = -1;
    for (bool word_start : {true, false}) {
        for (qsizetype i = 0; pick < 0 && i < label.size(); ++i)
            if (is_free(i) && (!word_start || starts_word(i))) pick = i;
    }
    if (pick < 0) return label;
    taken += label[pick].toLower();
    return label.left(pick) + u'&' + label.mid(pick);
}

// The buttons under a check list.
struct CheckButton {
    const char* title;
    Qt::CheckState state;
    const char* name;
};
constexpr CheckButton kCheckButtons[] = {
    {QT_TRANSLATE_NOOP("zore::desktop::AppDialog", "Check &all"), Qt::Checked, "check-all"},
    {QT_TRANSLATE_NOOP("zore::desktop::AppDialog", "Check &none"), Qt::Unchecked, "check-none"},
};

// A key with Alt (AltGr is not Alt) that typed a character: every Alt
// letter a control takes is a shortcut and never arrives as a key press.
bool IsUnusedAccessKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers();
    return (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !key.text().isEmpty() &&
           key.text()[0].isPrint();
}

// Scrolls `bar` along one side so that the band [start, start + length)
// shows with a little room around it, or fills the view from its start
// when it is longer than the view.
void Reveal(QScrollBar& bar, int start, int length, int room) {
    constexpr int kMargin = 4;
    if (length + 2 * kMargin > room)
        bar.setValue(start);
    else if (start - kMargin < bar.value())
        bar.setValue(start - kMargin);
    else if (start + length + kMargin > bar.value() + room)
        bar.setValue(start + length + kMargin - room);
}

// Scrolls the whole field that holds `focus` into view, when it lies in
// `scroll`; a field wider or taller than the view fills it from its start.
void ShowWhole(QScrollArea& scroll, QWidget* focus) {
    QWidget* content = scroll.widget();
    if (!focus || !content->isAncestorOf(focus)) return;
    QWidget* field = focus;
    while (field->parentWidget() != content) field = field->parentWidget();
    const QRect rect(field->mapTo(content, QPoint(0, 0)), field->size());
    const QSize view = scroll.viewport()->size();
    Reveal(*scroll.horizontalScrollBar(), rect.left(), rect.width(), view.width());
    Reveal(*scroll.verticalScrollBar(), rect.top(), rect.height(), view.height());
}

// A label's text as read aloud: without the '&' that marks its Alt letter
// ("&&" stands for one '&').
QString WithoutAccessKey(const QString& label) {
    QString plain;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] == u'&' && i + 1 < label.size()) ++i;
        plain += label[i];
    }
    return plain;
}

// Names a field for assistive technology; a combined box names its edit
// line and its list alike.
void SetAccessibleName(QWidget& field, const QString& name) {
    field.setAccessibleName(name);
    for (QWidget* part : field.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QLineEdit*>(part) || qobject_cast<QListWidget*>(part))
            part->setAccessibleName(name);
}

// A scroll area that asks for all of its content's room, so that it scrolls
// only when the dialog is cut to the screen (QScrollArea itself asks for a
// few dozen lines at most).
class FittingScrollArea : public QScrollArea {
  public:
    FittingScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setWidget(content);
    }
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame, frame);
    }
};

}  // namespace

QString RefusedCharacterNotice(char32_t character) {
    QString code =
        QString::number(static_cast<uint>(character), 16).toUpper().rightJustified(4, u'0');
    return QObject::tr(
               "The character \"%1\" (U+%2) cannot be stored: only Western European "
               "(Windows-1252) characters are allowed here.")
        .arg(QString::fromUcs4(&character, 1), code);
}

std::optional<RepeatedRows> FindRepeatedRows(std::span<const ControlLayout> controls) {
    constexpr std::size_t kFewestRows = 3;
    const std::size_t n = controls.size();
    for (std::size_t start = 0; start < n; ++start) {
        for (std::size_t period = 1; (n - start) / period >= kFewestRows; ++period) {
            if ((n - start) % period != 0) continue;
            bool labelled = false;
            for (std::size_t i = start; i < start + period; ++i)
                labelled = labelled || !controls[i].label.empty();
            bool repeats = labelled;
            for (std::size_t i = start; repeats && i + period < n; ++i)
                repeats = controls[i].label == controls[i + period].label &&
                          controls[i].kind == controls[i + period].kind;
            if (repeats) return RepeatedRows{start, period};
        }
    }
    return std::nullopt;
}

AppDialog::AppDialog(const DialogLayout& form_layout, const DialogForm& form, DialogActions actions,
                     QWidget* parent)
    : QDialog(parent), actions_(std::move(actions)) {
    setWindowTitle(FromUtf8(form_layout.caption));
    auto* layout = new QVBoxLayout(this);
    // The fields scroll when they need more room than the screen has; the
    // notice line and the buttons stay in view under them.
    auto* content = new QWidget;
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(0, 0, 0, 0);
    // Controls whose labels repeat row after row (the five rows of a card)
    // form a table under one heading per column; the others a form.
    std::optional<RepeatedRows> rows = FindRepeatedRows(form_layout.controls);
    std::size_t table_start = rows ? rows->start : form_layout.controls.size();
    // Every field label gets a letter of its own for Alt, besides the
    // buttons' letters and those the table sets.
    QString taken;
    for (const auto& [id, title] : ButtonTitles(form_layout)) taken += MarkedLetter(title);
    for (const ControlLayout& control : form_layout.controls)
        taken += MarkedLetter(FromUtf8(control.label));
    taken.remove(QChar());
    auto* fields = new QFormLayout;
    content_layout->addLayout(fields);
    for (std::size_t i = 0; i < table_start; ++i) {
        const ControlLayout& control = form_layout.controls[i];
        QWidget* widget = AddControl(control, form);
        // A check list's label holds its column heads.
        const bool own_label = control.kind == ControlKind::kLabel ||
                               control.kind == ControlKind::kCheckList ||
                               control.kind == ControlKind::kCheckBox || control.label.empty();
        if (control.kind == ControlKind::kCheckList) {
            SetAccessibleName(*widget,
                              FromUtf8(control.label).split(QChar(kColumnSeparator)).join(u", "));
            fields->addRow(widget);
            fields->addRow(MakeCheckButtons(*fields_.back().checks));
        } else if (own_label) {
            fields->addRow(widget);
        } else {
            auto* label = new QLabel(WithAccessKey(FromUtf8(control.label), taken), this);
            label->setBuddy(widget->focusProxy() ? widget->focusProxy() : widget);
            SetAccessibleName(*widget, WithoutAccessKey(FromUtf8(control.label)));
            fields->addRow(label, widget);
        }
    }
    if (rows) {
        auto* table = new QGridLayout;
        content_layout->addLayout(table);
        for (std::size_t i = table_start; i < form_layout.controls.size(); ++i) {
            const ControlLayout& control = form_layout.controls[i];
            int row = static_cast<int>((i - table_start) / rows->period) + 1;
            int column = static_cast<int>((i - table_start) % rows->period);
            QWidget* widget = AddControl(control, form);
            table->addWidget(widget, row, column);
            // The heading stands once over its column; each field says it
            // and its row.
            SetAccessibleName(
                *widget, tr("%1, row %2").arg(WithoutAccessKey(FromUtf8(control.label))).arg(row));
            if (row == 1) {
                auto* heading = new QLabel(WithAccessKey(FromUtf8(control.label), taken), this);
                heading->setBuddy(widget->focusProxy() ? widget->focusProxy() : widget);
                table->addWidget(heading, 0, column);
            }
        }
    }
    scroll_ = new FittingScrollArea(content, this);
    layout->addWidget(scroll_, 1);
    AddNoticeLine(form_layout);
    AddButtons(form_layout);
    SettleFocus();
    // A field reached by Tab or its Alt letter scrolls into view.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { ShowWhole(*scroll_, now); });
    // Modal for the main window only, so that the help window, made a
    // window of the dialog's own, still takes input.
    if (parent) setWindowModality(Qt::WindowModal);
    // Alt with a letter no control takes reaches the focused control as a
    // plain key: it must not type the letter.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    auto* help_key = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help_key, &QShortcut::activated, this, [this] {
        if (actions_.help) actions_.help();
    });
}

// The focus moves as the fields go: the scroll area must not follow it then.
AppDialog::~AppDialog() {
    disconnect(qApp, nullptr, this, nullptr);
}

QWidget* AppDialog::AddControl(const ControlLayout& control, const DialogForm& form) {
    static const FormValue kEmpty;
    const FormValue* value = form.Find(control.id);
    Field field;
    field.form_layout = &control;
    QWidget* widget = MakeControl(control, value ? *value : kEmpty, field);
    if (value && !value->enabled) widget->setEnabled(false);
    fields_.push_back(field);
    return widget;
}

QWidget* AppDialog::MakeControl(const ControlLayout& form_layout, const FormValue& value,
                                Field& field) {
    QWidget* widget = nullptr;
    switch (form_layout.kind) {
        case ControlKind::kEdit:
            widget = field.edit = MakeLineEdit(form_layout, value);
            break;
        case ControlKind::kMultiLineEdit:
            widget = field.text = MakeTextEdit(form_layout, value);
            break;
        case ControlKind::kComboEdit:
            widget = MakeComboEdit(form_layout, value, field);
            break;
        case ControlKind::kDropDownList: {
            field.combo = new QComboBox(this);
            for (std::size_t i = 0; i < value.choices.size(); ++i)
                field.combo->addItem(FromCp1252(value.choices[i]));
            field.combo->setCurrentIndex(IsChoice(value, value.selected) ? value.selected : -1);
            widget = field.combo;
            break;
        }
        case ControlKind::kListBox: {
            field.list = new QListWidget(this);
            for (const auto& choice : value.choices) field.list->addItem(FromCp1252(choice));
            SelectRow(*field.list, value.selected);
            field.list->setMinimumWidth(WidthFor(*field.list, form_layout.width));
            // The row a list marks as current is its choice: a list that
            // takes the focus makes its first row current, which then looks
            // chosen, so it is, and Enter takes it.
            connect(field.list, &QListWidget::currentRowChanged, field.list,
                    [list = field.list](int row) {
                        if (row >= 0) list->item(row)->setSelected(true);
                    });
            WatchList(*field.list);
            widget = field.list;
            break;
        }
        case ControlKind::kLabel: {
            QString text =
                value.text.empty() ? FromUtf8(form_layout.label) : FromCp1252(value.text);
            widget = field.label = new QLabel(text, this);
            if (form_layout.width > 0) {
                field.label->setWordWrap(true);
                field.label->setMinimumWidth(WidthFor(*field.label, form_layout.width));
            }
            break;
        }
        case ControlKind::kReadOnlyText:
            widget = field.text = MakeReadOnlyText(form_layout, value);
            break;
        case ControlKind::kCheckList:
            widget = field.checks = MakeCheckList(form_layout, value);
            break;
        case ControlKind::kCheckBox:
            widget = field.check_box = new QCheckBox(FromUtf8(form_layout.label), this);
            field.check_box->setChecked(!value.checked.empty() && value.checked[0]);
            break;
    }
    widget->setObjectName(FieldName(form_layout.id));
    return widget;
}

QLineEdit* AppDialog::MakeLineEdit(const ControlLayout& form_layout, const FormValue& value) {
    auto* edit = new QLineEdit(FromCp1252(value.text), this);
    if (form_layout.width > 0) edit->setMaxLength(static_cast<int>(form_layout.width));
    edit->setAlignment(form_layout.align == FieldAlign::kRight ? Qt::AlignRight : Qt::AlignLeft);
    edit->setReadOnly(form_layout.read_only || value.read_only);
    edit->setMinimumWidth(LineEditWidthFor(*edit, form_layout.width));
    auto* validator = new Cp1252Validator(edit);
    edit->setValidator(validator);
    connect(edit, &QLineEdit::inputRejected, this,
            [this, edit, validator, width = form_layout.width] {
                if (validator->refused)
                    ShowNotice(RefusedCharacterNotice(*validator->refused));
                else if (width > 0)
                    ShowNotice(LengthNotice(width));
            });
    return edit;
}

QPlainTextEdit* AppDialog::MakeTextEdit(const ControlLayout& form_layout, const FormValue& value) {
    auto* text = new QPlainTextEdit(FromStoredLines(value.text), this);
    text->setReadOnly(form_layout.read_only || value.read_only);
    text->setTabChangesFocus(true);
    text->setMinimumWidth(WidthFor(*text, form_layout.width));
    text->setMaximumHeight(text->fontMetrics().lineSpacing() * 3 + 12);
    // A change that holds a character Windows-1252 cannot hold, or that
    // makes the text longer than the field, is undone.
    auto accepted = std::make_shared<QString>(text->toPlainText());
    connect(text, &QPlainTextEdit::textChanged, this,
            [this, text, accepted, limit = form_layout.width] {
                QString now = text->toPlainText();
                if (now == *accepted) return;
                QString notice;
                if (auto bad = FirstUnencodable(now))
                    notice = RefusedCharacterNotice(*bad);
                else if (limit > 0 && ToStoredLines(now)->size() > limit)
                    notice = LinesLengthNotice(limit);
                if (notice.isEmpty()) {
                    *accepted = now;
                    return;
                }
                int position =
                    text->textCursor().position() - static_cast<int>(now.size() - accepted->size());
                QSignalBlocker block(text);
                text->setPlainText(*accepted);
                QTextCursor cursor = text->textCursor();
                cursor.setPosition(std::clamp(position, 0, static_cast<int>(accepted->size())));
                text->setTextCursor(cursor);
                ShowNotice(notice);
            });
    return text;
}

QPlainTextEdit* AppDialog::MakeReadOnlyText(const ControlLayout& form_layout,
                                            const FormValue& value) {
    // Tall enough for a few findings at once; the rest scroll.
    constexpr int kShownLines = 12;
    auto* text = new QPlainTextEdit(FromStoredLines(value.text), this);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setMinimumWidth(WidthFor(*text, form_layout.width));
    text->setMinimumHeight(text->fontMetrics().lineSpacing() * kShownLines + 12);
    return text;
}

QWidget* AppDialog::MakeComboEdit(const ControlLayout& form_layout, const FormValue& value,
                                  Field& field) {
    // An edit line over a list that is always visible; picking an entry
    // puts it into the edit line.
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    field.edit = MakeLineEdit(form_layout, value);
    field.edit->setParent(box);
    field.list = new QListWidget(box);
    for (const auto& choice : value.choices) field.list->addItem(FromCp1252(choice));
    SelectRow(*field.list, value.selected);
    // Without a choice the list shows no entry as the current one, not even
    // once it takes the focus, so that none looks chosen: what is typed
    // stays, and the first Down picks the first entry.
    if (!IsChoice(value, value.selected)) field.list->setCurrentIndex(QModelIndex());
    if (value.text.empty() && IsChoice(value, value.selected))
        field.edit->setText(ChoiceText(value, value.selected));
    layout->addWidget(field.edit);
    layout->addWidget(field.list);
    box->setFocusProxy(field.edit);
    QLineEdit* edit = field.edit;
    // The picked entry replaces the edit line, selected, so that typing
    // replaces it in turn. Picking selects the entry; a list that takes the
    // focus only makes its first entry current, without selecting it (and
    // that may come late, after the user typed), so it replaces nothing.
    QListWidget* list = field.list;
    connect(list, &QListWidget::itemSelectionChanged, edit, [edit, list] {
        const QListWidgetItem* current = list->currentItem();
        if (edit->isReadOnly() || !current || !current->isSelected() || current->text().isEmpty())
            return;
        edit->setText(current->text());
        edit->selectAll();
    });
    WatchList(*field.list);
    // Up and Down in the edit line move through the list.
    edit->installEventFilter(this);
    field.edit->setObjectName(FieldName(form_layout.id) + QStringLiteral("-edit"));
    field.list->setObjectName(FieldName(form_layout.id) + QStringLiteral("-list"));
    return box;
}

CheckList* AppDialog::MakeCheckList(const ControlLayout& form_layout, const FormValue& value) {
    auto* list = new CheckList(FromUtf8(form_layout.label).split(QChar(kColumnSeparator)),
                               value.choices, value.checked, this);
    // Wide enough that every column shows when the dialog opens, and tall
    // enough for as many rows as fit, as far as the screen allows.
    const QRect screen =
        (parentWidget() ? parentWidget()->screen() : this->screen())->availableGeometry();
    list->FitColumns(screen.width() * 9 / 10 - 40);
    list->setMinimumWidth(std::max(list->minimumWidth(), WidthFor(*list, 48)));
    list->FitRows(screen.height() / 2);
    return list;
}

QWidget* AppDialog::MakeCheckButtons(CheckList& list) {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (const CheckButton& check : kCheckButtons) {
        auto* button = new QPushButton(tr(check.title), box);
        button->setAutoDefault(false);
        button->setObjectName(QString::fromLatin1(check.name));
        connect(button, &QPushButton::clicked, this,
                [&list, state = check.state] { list.Model().SetAllChecked(state == Qt::Checked); });
        row->addWidget(button);
    }
    row->addStretch();
    return box;
}

std::vector<std::pair<int, QString>> AppDialog::ButtonTitles(const DialogLayout& form_layout) {
    std::vector<std::pair<int, QString>> titles{{kIdOk, tr("OK")}};
    if (form_layout.has_cancel) titles.emplace_back(kIdCancel, tr("Cancel"));
    if (form_layout.has_delete) titles.emplace_back(kIdDelete, tr("&Delete"));
    if (form_layout.has_help) titles.emplace_back(kIdHelp, tr("&Help"));
    for (const ControlLayout& control : form_layout.controls) {
        if (control.kind != ControlKind::kCheckList) continue;
        for (const CheckButton& check : kCheckButtons) titles.emplace_back(0, tr(check.title));
    }
    return titles;
}

void AppDialog::AddButtons(const DialogLayout& form_layout) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const auto& [id, title] : ButtonTitles(form_layout)) {
        if (id == 0) continue;  // not in the row
        auto* button = new QPushButton(title, this);
        button->setObjectName(QStringLiteral("button-%1").arg(id));
        button->setAutoDefault(false);
        if (id == kIdHelp) {
            connect(button, &QPushButton::clicked, this, [this] {
                if (actions_.help) actions_.help();
            });
        } else {
            connect(button, &QPushButton::clicked, this, [this, id = id] { done(id); });
        }
        if (id == kIdOk) button->setDefault(true);
        if (id == kIdDelete) button->setEnabled(form_layout.delete_enabled);
        row->addWidget(button);
        buttons_.emplace_back(id, button);
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

int AppDialog::Run(DialogForm& form) {
    int result = exec();
    if (result == kIdOk) WriteBack(form);
    return result == kIdOk || result == kIdDelete ? result : kIdCancel;
}

void AppDialog::WriteBack(DialogForm& form) const {
    for (const Field& field : fields_) {
        FormValue& value = form[field.form_layout->id];
        if (field.edit) value.text = Stored(field.edit->text());
        if (field.text)
            value.text = ToStoredLines(field.text->toPlainText()).value_or(std::string());
        if (field.combo) {
            value.selected = field.combo->currentIndex();
            value.text = Stored(field.combo->currentText());
        }
        if (field.checks) value.checked = field.checks->Model().Checked();
        if (field.check_box) value.checked = {field.check_box->isChecked()};
        if (field.list && !field.edit) {
            QListWidgetItem* item = field.list->currentItem();
            value.selected = item && item->isSelected() ? field.list->currentRow() : -1;
            value.text = value.selected >= 0 ? Stored(item->text()) : std::string();
        }
        if (field.list && field.edit) {
            // The typed text decides; the highlighted entry counts when it is
            // that text, so equal names stay apart.
            QString typed = field.edit->text();
            QListWidgetItem* current = field.list->currentItem();
            if (current && current->text() == typed) {
                value.selected = field.list->currentRow();
            } else {
                auto matches = field.list->findItems(typed, Qt::MatchExactly);
                value.selected = matches.isEmpty() ? -1 : field.list->row(matches.first());
            }
        }
    }
}

QWidget* AppDialog::Control(int id) const {
    for (const auto& [button_id, button] : buttons_)
        if (button_id == id) return button;
    return findChild<QWidget*>(FieldName(id));
}

QString AppDialog::Notice() const {
    return notice_->text();
}

void AppDialog::ShowNotice(const QString& text) {
    notice_->setText(text);
    QApplication::beep();
}

void AppDialog::AddNoticeLine(const DialogLayout& form_layout) {
    std::size_t widest = 0;
    for (const ControlLayout& control : form_layout.controls)
        widest = std::max(widest, control.width);
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("notice"));
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notice_->setStyleSheet(QStringLiteral("color: #a00000"));
    const QFontMetrics metrics = notice_->fontMetrics();
    notice_->setMinimumWidth(NoticeWidth(metrics, widest));
    notice_->setFixedHeight(kNoticeLines * metrics.lineSpacing());
    layout()->addWidget(notice_);
}

void AppDialog::WatchList(QListWidget& list) {
    list.installEventFilter(this);
    // A double-click chooses the entry, as OK does.
    connect(&list, &QListWidget::itemDoubleClicked, this, [this] { done(kIdOk); });
}

bool AppDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsUnusedAccessKey(*key)) return true;
        const bool step = key->key() == Qt::Key_Down || key->key() == Qt::Key_Up;
        for (const Field& field : fields_) {
            if (!step || !field.list || field.list->count() == 0) continue;
            const bool none = field.list->selectedItems().isEmpty();
            // The first step into a list without a choice lands on its
            // first entry; the list had already made that entry its current
            // one, so a plain step would skip it.
            if (watched == field.list && none) {
                PickRow(field, 0);
                return true;
            }
            if (watched == field.edit && !field.edit->isReadOnly()) {
                const int row = field.list->currentRow() + (key->key() == Qt::Key_Down ? 1 : -1);
                PickRow(field, none ? 0 : std::clamp(row, 0, field.list->count() - 1));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AppDialog::PickRow(const Field& field, int row) {
    field.list->setCurrentRow(row);
    field.list->item(row)->setSelected(true);
    // An entry that was current before did not reach the edit line.
    if (field.edit && !field.edit->isReadOnly()) {
        field.edit->setText(field.list->item(row)->text());
        field.edit->selectAll();
    }
}

// Read-only fields look it, with the window's background, and Tab passes
// them by when anything else in the dialog takes input; the first field that
// does has the focus when the dialog opens, its text selected.
void AppDialog::SettleFocus() {
    QWidget* first = nullptr;
    std::vector<QWidget*> read_only;
    for (const Field& field : fields_) {
        QWidget* input = field.edit     ? static_cast<QWidget*>(field.edit)
                         : field.text   ? static_cast<QWidget*>(field.text)
                         : field.combo  ? static_cast<QWidget*>(field.combo)
                         : field.list   ? static_cast<QWidget*>(field.list)
                         : field.checks ? static_cast<QWidget*>(field.checks)
                                        : nullptr;
        if (!input || !input->isEnabled()) continue;
        const bool fixed =
            (field.edit && field.edit->isReadOnly()) || (field.text && field.text->isReadOnly());
        if (fixed) {
            QPalette palette = input->palette();
            palette.setColor(QPalette::Base, palette.color(QPalette::Window));
            input->setPalette(palette);
            read_only.push_back(input);
        } else if (!first) {
            first = input;
        }
    }
    if (!first) return;
    for (QWidget* input : read_only) input->setFocusPolicy(Qt::NoFocus);
    first->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(first)) edit->selectAll();
}

void AppDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_) {
        placed_ = true;
        FitToScreen();
        Place();
    }
}

QScreen* AppDialog::ShownOn() const {
    return parentWidget() ? parentWidget()->screen() : screen();
}

// The dialog as large as its fields ask, within the screen. When it fits,
// it keeps that size at least; when cut to the screen, the fields scroll,
// with room for the scroll bar beside them.
void AppDialog::FitToScreen() {
    const QSize room = ShownOn()->availableGeometry().size();
    QSize wanted = sizeHint();
    const bool fits = wanted.width() <= room.width() && wanted.height() <= room.height();
    const Qt::ScrollBarPolicy bars = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    scroll_->setHorizontalScrollBarPolicy(bars);
    scroll_->setVerticalScrollBarPolicy(bars);
    if (fits) {
        setMinimumSize(wanted);
    } else if (wanted.height() > room.height()) {
        wanted.rwidth() += scroll_->verticalScrollBar()->sizeHint().width();
    }
    resize(wanted.boundedTo(room));
}

void AppDialog::Place() {
    QRect screen = ShownOn()->geometry();
    QRect frame = frameGeometry();
    QRect parent = parentWidget() ? parentWidget()->window()->frameGeometry() : screen;
    Rect placed = PlaceDialog(screen.width(), screen.height(), frame.width(), frame.height(),
                              {parent.left() - screen.left(), parent.top() - screen.top(),
                               parent.width(), parent.height()});
    QSize decoration = frame.size() - size();
    if (placed.width != frame.width() || placed.height != frame.height())
        resize(placed.width - decoration.width(), placed.height - decoration.height());
    move(placed.left + screen.left(), placed.top + screen.top());
}

}  // namespace zore::desktop
