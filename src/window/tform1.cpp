#include "window/tform1.h"

#include "files/c_export.h"
#include "files/file_errors.h"
#include "files/folder_pages.h"
#include "files/path_names.h"
#include "files/dot_file.h"
#include "files/save_names.h"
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

#include <algorithm>
#include <cmath>
#include <utility>

namespace vexa {

TForm1 *Form1 = nullptr;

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
    const QColor text = toQColor(spec.colour == clWindowText ? clBlack : spec.colour);
    QPalette palette = widget->palette();
    if (textBox) {
        palette.setColor(QPalette::Base, toQColor(clWhite));
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::PlaceholderText, toQColor(clGray));
    } else if (spec.colour != clWindowText) {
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
    , m_ownBeeper(services.beeper ? nullptr : std::make_unique<QtBeeper>())
    , m_surface(layout.clientWidth, layout.clientHeight, QImage::Format_RGB32)
    , m_canvas(m_surface)
    , m_grid(build.GridSize)
    , m_view(m_grid, m_canvas, services.beeper ? *services.beeper : *m_ownBeeper)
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
    palette.setColor(QPalette::Window, toQColor(layout.colour));
    palette.setColor(QPalette::WindowText, toQColor(clBlack)); // on the fixed window colour
    setPalette(palette);
    setAutoFillBackground(true);
    m_surface.fill(toRgb(layout.colour));

    createControls(layout);
    createServices();
    createShortcuts();
    connectHandlers();
    Timer1->start();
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
            auto *label = new QLabel(text, this);
            widget = label;
            QLabel **slot[] = {&Label1, &Label2, &Label3, &Label4, &Label5};
            *slot[name.back().digitValue() - 1] = label;
            break;
        }
        case ControlKind::Button: {
            auto *button = new QPushButton(text, this);
            button->setAutoDefault(false);
            button->installEventFilter(this); // Enter and Return click it, as Space does
            widget = button;
            QPushButton **slot[] = {&Button1, &Button2, &Button3, &Button4, &Button5, &Button6};
            *slot[name.back().digitValue() - 1] = button;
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
            (name == QLatin1String("Memo1") ? Memo1 : Memo2) = memo;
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
            QColorDialog::setCustomColor(i, toQColor(kCodedColours[i]));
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
    if (!m_services.beeper)
        m_services.beeper = m_ownBeeper.get();
    provide<DialogColorChooser>(
        m_services.colorChooser, m_ownColorChooser, [this] { return ColorDialog1(); });
    provide<DialogFileChooser>(
        m_services.openChooser, m_ownOpenChooser, [this] { return OpenDialog1(); });
    provide<DialogFileChooser>(
        m_services.saveChooser, m_ownSaveChooser, [this] { return SaveDialog1(); });
    provide<QtEventPump>(m_services.pump, m_ownPump);
    provide<MessageBoxReporter>(m_services.errors, m_ownErrors, this);
    if (!m_services.clock)
        m_services.clock = localTimeOfDay;
    if (!m_services.askClose)
        m_services.askClose = [this] { return askAboutClosing(); };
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
    // Window-wide keys; a text box with the keyboard focus keeps its own editing keys. Each command
    // has one shortcut holding all its keys, as two shortcuts for one key would cancel out.
    auto keysOf = [](QKeySequence::StandardKey standard, std::initializer_list<QKeySequence> more) {
        QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
        for (const QKeySequence &key : more)
            if (!keys.contains(key))
                keys << key;
        return keys;
    };
    const std::pair<QList<QKeySequence>, void (TForm1::*)()> commands[] = {
        {keysOf(QKeySequence::Undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}), &TForm1::undo},
        {keysOf(QKeySequence::Redo,
             {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}),
            &TForm1::redo},
        {{QKeySequence(Qt::CTRL | Qt::Key_O)}, &TForm1::Button1Click},
        {{QKeySequence(Qt::CTRL | Qt::Key_S)}, &TForm1::saveUnderCurrentName},
        {{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, &TForm1::Button2Click},
        {{QKeySequence(Qt::Key_PageDown)}, &TForm1::nextInFolder},
        {{QKeySequence(Qt::Key_PageUp)}, &TForm1::previousInFolder},
    };
    for (const auto &[keys, handler] : commands) {
        auto *shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        connect(shortcut, &QShortcut::activated, this,
            [this, handler = handler] { guarded([&] { (this->*handler)(); }); });
    }
    auto *close = new QShortcut(this);
    close->setKeys({QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)});
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void TForm1::connectHandlers()
{
    const std::pair<QPushButton *, void (TForm1::*)()> buttons[] = {
        {Button1, &TForm1::Button1Click},
        {Button2, &TForm1::Button2Click},
        {Button3, &TForm1::Button3Click},
        {Button4, &TForm1::Button4Click},
        {Button5, &TForm1::Button5Click},
        {Button6, &TForm1::Button6Click},
    };
    for (auto [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this,
            [this, handler = handler] { guarded([&] { (this->*handler)(); }); });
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

namespace {

/// Passes on what another chooser answers, and keeps it.
struct RememberingChooser : FileChooser {
    explicit RememberingChooser(FileChooser &chooser)
        : m_chooser(chooser)
    {
    }
    std::optional<std::string> ChooseFile() override { return chosen = m_chooser.ChooseFile(); }
    std::optional<std::string> chosen;

private:
    FileChooser &m_chooser;
};

/// Answers with one name, without a dialog.
struct FixedChooser : FileChooser {
    explicit FixedChooser(std::string name)
        : m_name(std::move(name))
    {
    }
    std::optional<std::string> ChooseFile() override { return m_name; }

private:
    std::string m_name;
};

/// One undo step around a change of the dots, however the change ends.
class HistoryStep
{
public:
    HistoryStep(EditHistory &history, const DotGrid &grid)
        : m_history(history)
        , m_grid(grid)
    {
        m_history.Begin(m_grid);
    }
    ~HistoryStep() { m_history.End(m_grid); }
    HistoryStep(const HistoryStep &) = delete;
    HistoryStep &operator=(const HistoryStep &) = delete;

private:
    EditHistory &m_history;
    const DotGrid &m_grid;
};

} // namespace

void TForm1::Button1Click()
{
    finishStroke();
    HistoryStep step(m_history, m_grid);
    RememberingChooser chooser(*m_services.openChooser);
    if (LoadCommand(m_grid, m_view, chooser, *m_services.errors) == CommandResult::Done) {
        rememberSavedDots();
        m_currentName = *chooser.chosen;
    }
    showPainted();
}

void TForm1::Button2Click()
{
    saveGlyph();
}

CommandResult TForm1::saveGlyph()
{
    return saveGlyph(*m_services.saveChooser);
}

CommandResult TForm1::saveGlyph(FileChooser &chooser)
{
    finishStroke();
    RememberingChooser remembering(chooser);
    const CommandResult result
        = SaveCommand(m_grid, m_build, m_view, remembering, *m_services.pump, *m_services.errors);
    if (result == CommandResult::Done) {
        rememberSavedDots();
        m_currentName = DeriveSaveNames(*remembering.chosen, m_build).dotPath;
    }
    showPainted();
    return result;
}

void TForm1::saveUnderCurrentName()
{
    if (m_currentName.empty()) {
        saveGlyph();
        return;
    }
    FixedChooser chooser(m_currentName);
    saveGlyph(chooser);
}

void TForm1::pageThroughFolder(int step)
{
    finishStroke();
    // The next entry that loads: a folder, a pipe, a link loop or a file of the wrong size on the
    // way is passed over, and said once, so that it never bars the files after it.
    std::optional<std::string> next
        = m_currentName.empty() ? std::nullopt : NeighbourDotFile(m_currentName, m_build, step);
    DotGrid loaded(m_grid.GridSize);
    std::vector<std::string> skipped;
    std::string firstReason;
    for (; next; next = NeighbourDotFile(*next, m_build, step)) {
        std::string error;
        if (LoadDotFile(*next, loaded, error))
            break;
        skipped.push_back(fileNameOf(*next));
        if (firstReason.empty())
            firstReason = error;
    }
    if (!skipped.empty())
        showSkipped(skipped, firstReason);
    if (!next) {
        m_services.beeper->Beep();
        return;
    }
    if (hasUnsavedChanges()) {
        switch (m_services.askClose()) {
        case CloseChoice::Cancel: return;
        case CloseChoice::Save:
            if (saveGlyph() != CommandResult::Done)
                return;
            break;
        case CloseChoice::Discard: break;
        }
    }
    HistoryStep historyStep(m_history, m_grid);
    FixedChooser chooser(*next);
    if (LoadCommand(m_grid, m_view, chooser, *m_services.errors) == CommandResult::Done) {
        rememberSavedDots();
        m_currentName = *next;
    }
    showPainted();
}

void TForm1::showSkipped(const std::vector<std::string> &names, const std::string &firstReason)
{
    std::string text = "Skipped ";
    for (std::size_t i = 0; i < names.size() && i < 3; ++i)
        text += (i ? ", " : "") + TerminalSafe(names[i]);
    if (names.size() > 3)
        text += " and " + std::to_string(names.size() - 3) + " more";
    text += ", which cannot be loaded";
    showStatus(QString::fromStdString(text), QString::fromStdString(firstReason));
}

void TForm1::showStatus(const QString &text, const QString &detail)
{
    // One line in the label's own place, cut in the middle where it would run past the window.
    const QFontMetrics metrics(Label3->font());
    const int room = width() - Label3->x() - 6;
    Label3->setText(metrics.elidedText(text, Qt::ElideMiddle, room));
    Label3->setToolTip(detail);
    Label3->adjustSize();
}

void TForm1::Button3Click()
{
    finishStroke();
    HistoryStep step(m_history, m_grid);
    FlashCommand(m_grid, m_view);
    showPainted();
}

void TForm1::Button4Click()
{
    ColorCommand(m_grid, *m_services.colorChooser, *m_services.beeper);
}

void TForm1::Button5Click()
{
    finishStroke();
    HistoryStep step(m_history, m_grid);
    BaseColorCommand(m_grid, *m_services.colorChooser, *m_services.beeper, m_view);
    showPainted();
}

void TForm1::undo()
{
    finishStroke();
    repaintCells(m_history.Undo(m_grid));
}

void TForm1::redo()
{
    finishStroke();
    repaintCells(m_history.Redo(m_grid));
}

void TForm1::repaintCells(const EditHistory::Cells &cells)
{
    if (!m_view.GridShown)
        return; // the first tick draws the grid
    for (const auto &[c, r] : cells)
        m_view.PaintCell(r, c, m_grid.Dots[c][r]);
    showPainted();
}

void TForm1::Button6Click()
{
    m_view.ReWrite(m_build.ReWriteBeeps);
    showPainted();
}

void TForm1::FormMouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    // Any button, any modifiers: a press is a press.
    m_view.PressAt(X, Y);
    showPainted();
    if (m_build.HasReadout)
        ShowDrawColor();
}

void TForm1::ShowDrawColor()
{
    // Rewriting the memo costs far more than the rest of a press; when it still shows exactly
    // this text, untouched since it was written, the rewrite would change nothing.
    const QString text = QString::fromStdString(DrawColorText(m_grid.DrawColor));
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
    const bool first = !m_view.GridShown;
    m_view.Tick();
    showPainted();
    if (first && !m_fileAtStart.empty()) {
        // Right after the first tick's black grid, through the same Load as the button.
        HistoryStep step(m_history, m_grid);
        FixedChooser chooser(std::exchange(m_fileAtStart, {}));
        if (LoadCommand(m_grid, m_view, chooser, *m_services.errors) == CommandResult::Done) {
            rememberSavedDots();
            m_currentName = *chooser.ChooseFile();
        }
        showPainted();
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

void TForm1::rememberSavedDots()
{
    m_savedDots = m_grid.Dots;
}

bool TForm1::hasUnsavedChanges() const
{
    return m_grid.Dots != m_savedDots;
}

void TForm1::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_surface, event->rect());
}

void TForm1::mousePressEvent(QMouseEvent *event)
{
    finishStroke(); // a second button pressed during a drag starts the next step
    const QPoint at = event->position().toPoint();
    m_history.Begin(m_grid);
    guarded([&] { FormMouseDown(this, event->button(), event->modifiers(), at.x(), at.y()); });
    const GridHit hit = HitCell(m_build.GridSize, at.x(), at.y());
    if (!hit.hit) {
        m_history.End(m_grid);
        return;
    }
    // The press and the drag that follows it are one step.
    m_stroking = true;
    m_strokeColour = m_grid.Dots[hit.c][hit.r];
    m_strokeAt = at;
}

void TForm1::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_stroking || event->buttons() == Qt::NoButton)
        return;
    // Every cell along the way, however fast the pointer moves: steps of at most 4 pixels cannot
    // jump over a 9-pixel hit area.
    const QPoint to = event->position().toPoint();
    const QPoint from = m_strokeAt;
    const int steps
        = std::max(1, int(std::ceil(std::hypot(to.x() - from.x(), to.y() - from.y()) / 4.0)));
    bool painted = false;
    for (int i = 1; i <= steps; ++i) {
        const int x = from.x() + (to.x() - from.x()) * i / steps;
        const int y = from.y() + (to.y() - from.y()) * i / steps;
        painted = m_view.PaintAt(x, y, m_strokeColour) || painted;
    }
    m_strokeAt = to;
    if (painted)
        showPainted();
}

void TForm1::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        finishStroke();
}

void TForm1::finishStroke()
{
    if (!m_stroking)
        return;
    m_stroking = false;
    m_history.End(m_grid);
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

CloseChoice TForm1::askAboutClosing()
{
    const auto answer = QMessageBox::question(this, boxTitle(),
        tr("The glyph has changed since it was last loaded or saved.\nSave it before closing?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return CloseChoice::Save;
    if (answer == QMessageBox::Discard)
        return CloseChoice::Discard;
    return CloseChoice::Cancel;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!hasUnsavedChanges()) {
        event->accept();
        return;
    }
    switch (m_services.askClose()) {
    case CloseChoice::Discard: event->accept(); break;
    case CloseChoice::Save:
        if (saveGlyph() == CommandResult::Done)
            event->accept();
        else
            event->ignore();
        break;
    case CloseChoice::Cancel: event->ignore(); break;
    }
}

} // namespace vexa
