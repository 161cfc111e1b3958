#include "window/tform1.h"

#include "window/editor_app.h"
#include "window/qt_services.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <cstring>

#include <algorithm>
#include <utility>

namespace vexa {

namespace {

void applyFont(QWidget *widget, const FontSpec &spec, bool textBox)
{
    if (spec.family) {
        QFont font(QString::fromUtf8(spec.family));
        font.setPixelSize(spec.pixelSize);
        font.setBold(spec.bold);
        widget->setFont(font);
    }
    // The layout's colours are those of a light theme; a text box gets its text colour and its
    // background together, so that a dark theme cannot put light text on white or the layout's
    // dark text on a dark background.
    const QColor text = toQColor(spec.color == clWindowText ? clBlack : spec.color);
    QPalette palette = widget->palette();
    if (textBox) {
        palette.setColor(QPalette::Base, toQColor(clWhite));
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::PlaceholderText, toQColor(clGray));
    } else if (spec.color != clWindowText) {
        palette.setColor(QPalette::WindowText, text);
    }
    widget->setPalette(palette);
}

} // namespace

QString nameFilter(const DialogFilter &filter)
{
    const QString description = QString::fromUtf8(filter.description);
    const QString pattern = QString::fromUtf8(filter.pattern);
    if (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')')))
        return description;
    return description + QLatin1String(" (") + pattern + QLatin1Char(')');
}

QPoint fitOnScreen(QPoint stored, QSize frame, QRect available)
{
    const int x = std::max(available.left(),
        std::min(stored.x(), available.left() + available.width() - frame.width()));
    const int y = std::max(available.top(),
        std::min(stored.y(), available.top() + available.height() - frame.height()));
    return {x, y};
}

TForm1::TForm1(const BuildConfig &build, const FormLayout &layout, const FormServices &services,
    QWidget *parent)
    : QWidget(parent)
    , m_build(build)
    , m_layout(layout)
    , m_services(services)
    , m_surface(layout.clientWidth, layout.clientHeight, QImage::Format_RGB32)
    , m_canvas(m_surface)
{
    setWindowTitle(QString::fromUtf8(layout.caption));
    // The stored position is in the layout's pixels; with a scale factor, or on a small screen,
    // it may not leave room for the window.
    const QPoint stored(layout.left, layout.top);
    const QScreen *screen = QGuiApplication::screenAt(stored);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    move(screen ? fitOnScreen(
             stored, QSize(layout.frameWidth, layout.frameHeight), screen->availableGeometry())
                : stored);
    resize(layout.clientWidth, layout.clientHeight);
    QFont font(QString::fromUtf8(layout.font.family));
    font.setPixelSize(layout.font.pixelSize);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(layout.color));
    palette.setColor(QPalette::WindowText, toQColor(clBlack)); // on the fixed window colour
    setPalette(palette);
    setAutoFillBackground(true);
    m_surface.fill(toRgb(layout.color));

    createControls(layout);
    createSwatches(layout);
    createServices();
    m_session = std::make_unique<EditSession>(build, m_canvas, sessionServices());
    createShortcuts();
    connectHandlers();
    setTooltips();
    Timer1->start();
}

void TForm1::createSwatches(const FormLayout &layout)
{
    int left = layout.swatches.left;
    for (QLabel **swatch : {&drawSwatch, &baseSwatch}) {
        *swatch = new QLabel(this);
        (*swatch)->setObjectName(
            swatch == &drawSwatch ? QStringLiteral("DrawSwatch") : QStringLiteral("BaseSwatch"));
        (*swatch)->setGeometry(
            left, layout.swatches.top, layout.swatches.size, layout.swatches.size);
        (*swatch)->setFrameStyle(QFrame::Box | QFrame::Plain);
        (*swatch)->setAutoFillBackground(true);
        left += layout.swatches.step;
    }
}

void TForm1::setTooltips()
{
    for (const EditorCommand &command : EditorCommands()) {
        if (!command.button)
            continue;
        if (auto *button = findChild<QPushButton *>(QString::fromLatin1(command.button)))
            button->setToolTip(fromCore(CommandTip(command)));
    }
    showState();
}

void TForm1::showState()
{
    const DotGrid &grid = m_session->grid();
    const std::string status = m_session->StatusLine();
    const std::string detail = status.empty() ? std::string() : m_session->StatusDetail();
    if (m_shown.any && m_shown.draw == grid.DrawColor && m_shown.base == grid.BaseColor
        && m_shown.status == status && m_shown.detail == detail)
        return;
    m_shown = {grid.DrawColor, grid.BaseColor, status, detail, true};
    const std::pair<QLabel *, TColor> swatches[]
        = {{drawSwatch, grid.DrawColor}, {baseSwatch, grid.BaseColor}};
    for (auto [swatch, color] : swatches) {
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, toQColor(color));
        swatch->setPalette(palette);
        swatch->setToolTip(fromCore(
            (swatch == drawSwatch ? "Drawing colour " : "Base colour ") + ColorDescription(color)));
    }
    if (Memo2)
        Memo2->setToolTip(fromCore("The drawing colour as a number, 0x00BBGGRR in decimal: "
            + ColorDescription(grid.DrawColor)));
    if (!status.empty())
        showStatus(fromCore(status), fromCore(detail));
}

TForm1::~TForm1() = default;

void TForm1::createControls(const FormLayout &layout)
{
    std::vector<std::pair<int, QWidget *>> tabOrder;
    for (const ControlSpec &spec : layout.controls) {
        const QString name = QString::fromUtf8(spec.name);
        const QString text = QString::fromUtf8(spec.text);
        QWidget *widget = nullptr;
        switch (spec.kind) {
        case ControlKind::Label: {
            widget = new QLabel(text, this);
            break;
        }
        case ControlKind::Button: {
            auto *button = new QPushButton(text, this);
            button->setAutoDefault(false);
            button->installEventFilter(this); // Enter and Return click it, as Space does
            widget = button;
            break;
        }
        case ControlKind::Edit: {
            widget = Edit1 = new QLineEdit(text, this);
            // Qt pads a line edit more than a Windows edit box does, and the time would not
            // quite fit the box's 49 pixels; the digits stand a little closer instead.
            QFont font = Edit1->font();
            font.setLetterSpacing(QFont::AbsoluteSpacing, -1.0);
            Edit1->setFont(font);
            break;
        }
        case ControlKind::Memo: {
            auto *memo = new QPlainTextEdit(text, this);
            widget = memo;
            memo->setTabChangesFocus(true); // Tab moves on, as in the rest of the window
            if (spec.maxLength > 0)
                limitLength(memo, spec.maxLength);
            break;
        }
        }
        widget->setObjectName(name);
        applyFont(
            widget, spec.font, spec.kind == ControlKind::Memo || spec.kind == ControlKind::Edit);
        widget->move(spec.left, spec.top);
        if (spec.width > 0)
            widget->resize(spec.width, spec.height);
        else
            widget->adjustSize();
        if (spec.tabOrder >= 0)
            tabOrder.emplace_back(spec.tabOrder, widget);
    }
    // The controls by the names the layout gives them; a layout without one leaves it null.
    const std::pair<const char *, QLabel **> labels[] = {{"Label1", &Label1}, {"Label2", &Label2},
        {"Label3", &Label3}, {"Label4", &Label4}, {"Label5", &Label5}};
    for (auto [name, member] : labels)
        *member = findChild<QLabel *>(QLatin1String(name));
    const std::pair<const char *, QPushButton **> buttons[]
        = {{"Button1", &Button1}, {"Button2", &Button2}, {"Button3", &Button3},
            {"Button4", &Button4}, {"Button5", &Button5}, {"Button6", &Button6}};
    for (auto [name, member] : buttons)
        *member = findChild<QPushButton *>(QLatin1String(name));
    Memo1 = findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    Memo2 = findChild<QPlainTextEdit *>(QStringLiteral("Memo2"));
    std::sort(tabOrder.begin(), tabOrder.end());
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(layout.timerInterval);
}

// The dialogs are built only when needed: together they cost more to build than the rest of the
// window, and many sessions never open them. A file dialog is built for each use, as one run a
// second time can leave its name-completion list on the screen.
QFileDialog *TForm1::fileDialog(const char *name, bool save)
{
    auto *dialog = new QFileDialog(this);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open accepts a name that does not exist, and the load says what is wrong with it. Save
    // derives both names itself and replaces without asking.
    dialog->setFileMode(QFileDialog::AnyFile);
    if (save)
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setNameFilter(nameFilter(save ? m_layout.saveFilter : m_layout.openFilter));
    return dialog;
}

QFileDialog *TForm1::OpenDialog1()
{
    return fileDialog("OpenDialog1", false);
}

QFileDialog *TForm1::SaveDialog1()
{
    return fileDialog("SaveDialog1", true);
}

QColorDialog *TForm1::ColorDialog1()
{
    if (!m_colorDialog) {
        m_colorDialog = new QColorDialog(this);
        m_colorDialog->setObjectName(QStringLiteral("ColorDialog1"));
        // The custom colours are the sixteen the C array has codes for, in code order, so that
        // what is drawn with them is what the export keeps.
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(i, toQColor(kCodedColors[i]));
    }
    return m_colorDialog;
}

namespace {

/// Fills an empty service slot with the real thing, owned by the window.
template <typename Real, typename Service, typename... Args>
void provide(Service *&slot, std::unique_ptr<Service> &owned, Args &&...args)
{
    if (slot)
        return;
    owned = std::make_unique<Real>(std::forward<Args>(args)...);
    slot = owned.get();
}

} // namespace

void TForm1::createServices()
{
    provide<QtBeeper>(m_services.beeper, m_ownBeeper);
    provide<DialogColorChooser>(
        m_services.colorChooser, m_ownColorChooser, [this] { return ColorDialog1(); });
    const auto current = [this] { return m_session->CurrentName(); };
    provide<DialogFileChooser>(
        m_services.openChooser, m_ownOpenChooser, [this] { return OpenDialog1(); }, current);
    provide<DialogFileChooser>(
        m_services.saveChooser, m_ownSaveChooser, [this] { return SaveDialog1(); }, current);
    provide<QtClipboard>(m_services.clipboard, m_ownClipboard);
    provide<QtEventPump>(m_services.pump, m_ownPump);
    provide<MessageBoxReporter>(m_services.errors, m_ownErrors, this);
    if (!m_services.clock)
        m_services.clock = localTimeOfDay;
    if (!m_services.askClose)
        m_services.askClose
            = [this](const std::string &question) { return askAboutClosing(question); };
    if (!m_services.showKeys)
        m_services.showKeys = [this](const std::string &keys) { showKeyList(keys); };
}

SessionServices TForm1::sessionServices()
{
    SessionServices session = m_services;
    session.askDiscard = m_services.askClose;
    session.closeWindow = [this] { close(); };
    return session;
}

namespace {

// Qt cannot unwind through its own code, so a handler's exception is caught at the handler and
// shown; the window goes on.
template <typename Handler> void guarded(Handler &&handler)
{
    try {
        handler();
    } catch (...) {
        EditorApplication::showException(describeException(std::current_exception()));
    }
}

} // namespace

void TForm1::createShortcuts()
{
    // Each command has one shortcut holding all its keys, as two shortcuts for one key would
    // cancel out.
    for (const EditorCommand &command : EditorCommands()) {
        QList<QKeySequence> keys;
        if (command.standardKeys)
            keys = QKeySequence::keyBindings(std::string(command.standardKeys) == "Undo"
                    ? QKeySequence::Undo
                    : QKeySequence::Redo);
        for (const char *text : command.keys) {
            const QKeySequence key = QKeySequence::fromString(QString::fromLatin1(text));
            if (!keys.contains(key))
                keys << key;
        }
        if (keys.isEmpty())
            continue;
        auto *shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        connect(shortcut, &QShortcut::activated, this, [this, &command] { runCommand(command); });
    }
}

void TForm1::runCommand(const EditorCommand &command)
{
    guarded([&] { command.run(*m_session); });
    showPainted();
    showState();
}

void TForm1::connectHandlers()
{
    // Each button runs the command whose row names it.
    for (const EditorCommand &command : EditorCommands())
        if (command.button)
            if (auto *button = findChild<QPushButton *>(QString::fromLatin1(command.button)))
                connect(
                    button, &QPushButton::clicked, this, [this, &command] { runCommand(command); });
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    if (Memo2)
        connect(Memo2, &QPlainTextEdit::textChanged, this, [this] { m_readoutIntact = false; });
}

void TForm1::limitLength(QPlainTextEdit *memo, int maxLength)
{
    // A plain text edit has no length limit of its own: what goes past it is taken back off,
    // from just before the cursor, where typing or a paste put it.
    connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const int excess = memo->document()->characterCount() - 1 - maxLength;
        if (excess <= 0)
            return;
        QTextCursor cursor = memo->textCursor();
        const int end = cursor.position();
        cursor.setPosition(std::max(0, end - excess));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        memo->setTextCursor(cursor);
    });
}

void TForm1::Button1Click()
{
    clickButton("Button1");
}

void TForm1::Button2Click()
{
    clickButton("Button2");
}

void TForm1::Button3Click()
{
    clickButton("Button3");
}

void TForm1::Button4Click()
{
    clickButton("Button4");
}

void TForm1::Button5Click()
{
    clickButton("Button5");
}

void TForm1::Button6Click()
{
    clickButton("Button6");
}

void TForm1::clickButton(const char *name)
{
    for (const EditorCommand &command : EditorCommands())
        if (command.button && std::strcmp(command.button, name) == 0)
            runCommand(command);
}

void TForm1::showStatus(const QString &text, const QString &detail)
{
    // One line in the label's own place, cut in the middle where it would run past the window.
    const QFontMetrics metrics(Label3->font());
    const int room = width() - Label3->x() - 6;
    Label3->setText(metrics.elidedText(text, Qt::ElideMiddle, room));
    Label3->setToolTip(detail);
    // The label takes the whole room once; sizing it to each text would lay it out again on
    // every press.
    const QSize size(room, metrics.height());
    if (Label3->size() != size)
        Label3->resize(size);
}

void TForm1::FormMouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // Any button: a press is a press. Shift paints, Ctrl picks, both fill; without them, the
    // toggle.
    const bool shift = Shift & Qt::ShiftModifier, control = Shift & Qt::ControlModifier;
    m_session->Press(X, Y,
        shift && control ? Tool::Fill
            : control    ? Tool::Pick
            : shift      ? Tool::Paint
                         : Tool::Toggle);
    showPainted();
    if (m_build.HasReadout)
        ShowDrawColor();
    showState();
}

void TForm1::ShowDrawColor()
{
    // Rewriting the memo costs far more than the rest of a press; when it still shows exactly
    // this text, untouched since it was written, the rewrite would change nothing.
    const QString text = QString::fromStdString(DrawColorText(m_session->grid().DrawColor));
    if (m_readoutIntact && text == m_readoutText)
        return;
    Memo2->clear();
    Memo2->appendPlainText(text);
    m_readoutText = text;
    m_readoutIntact = true;
}

void TForm1::Timer1Timer()
{
    Edit1->setText(QString::fromLocal8Bit(m_services.clock().c_str()));
    Edit1->setCursorPosition(0); // the hours first, should the box be narrower than the time
    const bool first = !m_session->view().GridShown;
    m_session->view().Tick();
    showPainted();
    if (first && !m_fileAtStart.empty()) {
        // Right after the first tick's black grid, through the same Load as the button.
        m_session->Open(std::exchange(m_fileAtStart, {}));
        showPainted();
        showState();
    }
}

void TForm1::openAtStart(const std::string &path)
{
    m_fileAtStart = path;
}

void TForm1::showPainted()
{
    const QRect dirty = m_canvas.takeDirty();
    if (!dirty.isEmpty())
        update(dirty);
}

void TForm1::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_surface, event->rect());
}

void TForm1::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    guarded([&] { FormMouseDown(this, event->button(), event->modifiers(), at.x(), at.y()); });
}

void TForm1::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        return;
    const QPoint to = event->position().toPoint();
    if (m_session->StrokeTo(to.x(), to.y()))
        showPainted();
}

void TForm1::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton) {
        m_session->FinishStroke();
        showState();
    }
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *button = qobject_cast<QPushButton *>(watched);
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::showKeyList(const std::string &keys)
{
    QMessageBox box(QMessageBox::NoIcon, boxTitle(), fromCore(keys), QMessageBox::Close, this);
    box.setObjectName(QStringLiteral("KeyList"));
    box.exec();
}

CloseChoice TForm1::askAboutClosing(const std::string &question)
{
    const auto answer = QMessageBox::question(this, boxTitle(), fromCore(question),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return CloseChoice::Save;
    if (answer == QMessageBox::Discard)
        return CloseChoice::Discard;
    return CloseChoice::Cancel;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    bool mayClose = false;
    guarded([&] { mayClose = m_session->MayDiscard("closing"); });
    showPainted();
    showState();
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

} // namespace vexa
