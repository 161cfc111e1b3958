#include "window/tform1.h"

#include "window/editor_app.h"
#include "window/preview_window.h"
#include "window/qt_services.h"
#include "window/text_window.h"

#include "files/names.h"
#include "formats/levels.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>
#include <unistd.h>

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

bool ByteOrderOfNames::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (!files || left.column() != 0)
        return QSortFilterProxyModel::lessThan(left, right);
    const bool leftFolder = files->isDir(left), rightFolder = files->isDir(right);
    if (leftFolder != rightFolder)
        return leftFolder;
    return QFile::encodeName(files->fileName(left)) < QFile::encodeName(files->fileName(right));
}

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

    // Smaller, the window would cut off its buttons and status line.
    setMinimumSize(layout.clientWidth, layout.clientHeight);
    setFocusPolicy(Qt::ClickFocus); // a press on the grid takes the keyboard from a text box
    setMouseTracking(true); // the dot under the pointer, before any button

    createControls(layout);
    createSwatches(layout);
    createPalette(layout);
    m_settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
        QStringLiteral("vexa"), QStringLiteral("vexa%1").arg(build.GridSize));
    createServices();
    m_session = std::make_unique<EditSession>(build, m_canvas, sessionServices());
    // Paging starts in the folder the last run left off in, until a file is opened.
    const QString lastFolder = m_settings->value(QStringLiteral("lastFolder")).toString();
    if (!lastFolder.isEmpty())
        m_session->SetPagingFolder(QFile::encodeName(lastFolder).toStdString());
    m_session->SetOnionSkin(m_settings->value(QStringLiteral("onionSkin"), false).toBool());
    createShortcuts();
    connectHandlers();
    setTooltips();
    Timer1->start();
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
        // The mark of a colour the C array has no code for, in whichever of black and white
        // shows on it.
        palette.setColor(QPalette::WindowText, Luma(color) < 128 ? Qt::white : Qt::black);
        swatch->setPalette(palette);
        const bool coded = ColorName(color) != nullptr;
        swatch->setText(coded ? QString() : QStringLiteral("!"));
        swatch->setToolTip(fromCore((swatch == drawSwatch ? "Drawing colour " : "Base colour ")
            + ColorDescription(color)
            + (coded ? "" : ": no coded colour, saved as 0 in the C array")
            + "; click to choose it in the colour dialog"));
    }
    for (PaletteSwatch *swatch : paletteSwatches)
        swatch->mark(swatch->color() == grid.DrawColor, swatch->color() == grid.BaseColor);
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
        if (spec.kind == ControlKind::Edit || spec.kind == ControlKind::Memo)
            widget->installEventFilter(this); // Escape leaves it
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
    if (!save) {
        // The names in the order Page Down goes through them.
        auto *order = new ByteOrderOfNames(dialog);
        dialog->setProxyModel(order);
        order->sort(0);
    }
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
    if (!m_services.showPreview)
        m_services.showPreview = [this] { showPreview(); };
    if (!m_services.showTextLine)
        m_services.showTextLine = [this] { showTextLine(); };
    if (!m_services.showRecent)
        m_services.showRecent = [this] { showRecentList(); };
    // The dialogs open where the last run left off.
    const QString folder = m_settings->value(QStringLiteral("lastFolder")).toString();
    for (auto &chooser : {m_ownOpenChooser.get(), m_ownSaveChooser.get()})
        if (auto *dialog = dynamic_cast<DialogFileChooser *>(chooser); dialog && !folder.isEmpty())
            dialog->StartIn(folder);
}

SessionServices TForm1::sessionServices()
{
    SessionServices session = m_services;
    session.askDiscard = m_services.askClose;
    session.closeWindow = [this] { close(); };
    return session;
}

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
            if (IsTypedKey(text))
                continue; // matched in drawingKey by the character typed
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
    rememberCurrent();
    if (m_session->OnionSkin() != m_settings->value(QStringLiteral("onionSkin"), false).toBool()) {
        m_settings->setValue(QStringLiteral("onionSkin"), m_session->OnionSkin());
        m_settings->sync();
    }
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
    const QString shown = metrics.elidedText(text, Qt::ElideMiddle, room);
    Label3->setText(shown);
    // A line cut short keeps its whole text in the tooltip.
    Label3->setToolTip(shown == text
            ? detail
            : text + (detail.isEmpty() ? QString() : QLatin1Char('\n') + detail));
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
    if (HitCell(m_build.GridSize, X, Y))
        setFocus(Qt::MouseFocusReason); // out of a text box, so that the keys draw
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
        rememberCurrent();
    }
}

void TForm1::openAtStart(const std::string &path)
{
    m_fileAtStart = path;
}

void TForm1::showPainted()
{
    const QRect dirty = m_canvas.takeDirty();
    if (!dirty.isEmpty()) {
        update(dirty);
        if (m_preview && m_preview->isVisible())
            m_preview->Show(m_session->grid());
        if (m_textLine && m_textLine->isVisible())
            m_textLine->Show(m_session->CurrentName(), m_session->grid());
    }
    showOverlay();
}

bool TForm1::ShownOverlay::operator==(const ShownOverlay &o) const
{
    return selection == o.selection && mirror == o.mirror && cursor == o.cursor
        && cursorDot == o.cursorDot && onion == o.onion;
}

void TForm1::showOverlay()
{
    const std::optional<Cell> cursor = m_session->KeyCursor();
    const ShownOverlay now {m_session->Selection(), m_session->mirror(), cursor,
        cursor ? m_session->grid().at(*cursor) : clBlack, m_session->OnionDots()};
    if (now == m_overlay)
        return;
    m_overlay = now;
    const int n = m_build.GridSize;
    update(GridOriginX - 3, GridOriginY - CellSize - 3, n * CellPitch + 6, n * CellPitch + 6);
}

void TForm1::paintOverlay(QPainter &painter)
{
    const int n = m_build.GridSize;
    // A cell's pixels run from (50 + 11c, 40 + 11r) for 10; the lattice lies between.
    const auto cellLeft = [](int c) { return GridOriginX + CellPitch * c; };
    const auto cellTop = [](int r) { return GridOriginY - CellSize + CellPitch * r; };
    // The onion skin: the neighbours' dots, faint over the base colour, inside the cells.
    for (const OnionDot &dot : m_overlay.onion) {
        const QColor under = toQColor(m_session->grid().at(dot.cell)), over = toQColor(dot.color);
        const auto mix = [](int a, int b) { return (a * 2 + b) / 3; };
        const QColor faint(mix(under.red(), over.red()), mix(under.green(), over.green()),
            mix(under.blue(), over.blue()));
        // The previous glyph fills the cell's upper left, the next its lower right, so that both
        // show where they overlap.
        const int x = cellLeft(dot.cell.c), y = cellTop(dot.cell.r);
        if (dot.previous)
            painter.fillRect(x + 2, y + 2, CellSize - 4, CellSize - 4, faint);
        else
            painter.fillRect(x + 3, y + 3, CellSize - 4, CellSize - 4, faint);
    }
    const Mirror &mirror = m_overlay.mirror;
    painter.setPen(QPen(QColor(0, 200, 255), 1));
    if (mirror.leftRight) {
        const int x = mirror.axisX2 % 2 ? cellLeft(mirror.axisX2 / 2) + CellSize / 2
                                        : cellLeft(mirror.axisX2 / 2) - 1;
        painter.drawLine(x, cellTop(0) - 1, x, cellTop(n) - 1);
    }
    if (mirror.topBottom) {
        const int y = mirror.axisY2 % 2 ? cellTop(mirror.axisY2 / 2) + CellSize / 2
                                        : cellTop(mirror.axisY2 / 2) - 1;
        painter.drawLine(cellLeft(0) - 1, y, cellLeft(n) - 1, y);
    }
    const auto outline = [&](int c, int r, int w, int h) {
        const QRect around(cellLeft(c) - 1, cellTop(r) - 1, CellPitch * w, CellPitch * h);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(around);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(around);
    };
    if (m_overlay.selection) {
        const CellBox &box = *m_overlay.selection;
        outline(box.c, box.r, box.w, box.h);
    }
    if (m_overlay.cursor) {
        // Two pixels wide, the dot itself left as it is: on the lattice around it, black by a
        // light dot and white by a dark one, and outside that the other of the two, so that
        // it shows on every dot and against every neighbour.
        const QColor dot = toQColor(m_overlay.cursorDot);
        const bool light = 299 * dot.red() + 587 * dot.green() + 114 * dot.blue() >= 128000;
        const QRect around(cellLeft(m_overlay.cursor->c) - 1, cellTop(m_overlay.cursor->r) - 1,
            CellPitch, CellPitch);
        painter.setPen(QPen(light ? Qt::black : Qt::white, 1));
        painter.drawRect(around);
        painter.setPen(QPen(light ? Qt::white : Qt::black, 1));
        painter.drawRect(around.adjusted(-1, -1, 1, 1));
    }
}

void TForm1::hover(int X, int Y)
{
    const std::optional<Cell> cell = HitCell(m_build.GridSize, X, Y);
    if (cell == m_hover)
        return;
    const bool entering = cell && !m_hover;
    m_hover = cell;
    if (cell) {
        if (entering)
            setCursor(Qt::CrossCursor);
        showStatus(
            fromCore(m_session->DotDescription(*cell) + " \u2014 " + m_session->ToolShown()));
    } else {
        unsetCursor();
        m_shown.any = false; // the session's own line again
        showState();
    }
}

void TForm1::leaveEvent(QEvent *event)
{
    hover(-1, -1);
    QWidget::leaveEvent(event);
}

bool TForm1::drawingKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    // Shift: four dots at a time; Ctrl: to the edge.
    const ArrowStep step = modifiers == Qt::ShiftModifier ? ArrowStep::Four
        : modifiers == Qt::ControlModifier                ? ArrowStep::Edge
                                                          : ArrowStep::Dot;
    const auto arrow = [&](int dx, int dy) {
        m_session->Arrow(dx, dy, step);
        setFocus(Qt::OtherFocusReason); // so that Space draws from here on
    };
    const bool arrowKey
        = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // The palette's brackets, by the character they type.
    if (event->text().size() == 1
        && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        if (const EditorCommand *typed
            = TypedCommand(event->text().front().toLatin1(), modifiers & Qt::ShiftModifier)) {
            runCommand(*typed);
            return true;
        }
    if (modifiers == Qt::NoModifier || (modifiers == Qt::ShiftModifier && key == Qt::Key_Space)
        || (arrowKey && (modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier))) {
        switch (key) {
        case Qt::Key_Left: arrow(-1, 0); break;
        case Qt::Key_Right: arrow(1, 0); break;
        case Qt::Key_Up: arrow(0, -1); break;
        case Qt::Key_Down: arrow(0, 1); break;
        case Qt::Key_Space: m_session->KeySpace(modifiers == Qt::ShiftModifier); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            m_session->FinishStroke();
            m_session->DropSelection();
            setFocus(Qt::OtherFocusReason);
            break;
        default: return false;
        }
    } else {
        return false;
    }
    showPainted();
    showState();
    return true;
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    guarded([&] { handled = drawingKey(event); });
    if (!handled)
        QWidget::keyPressEvent(event);
}

void TForm1::showPreview()
{
    if (!m_preview)
        m_preview = new GlyphPreview(this, m_settings.get());
    if (m_preview->isVisible()) {
        m_preview->hide();
        return;
    }
    m_preview->Show(m_session->grid());
    placePreview();
    m_preview->show();
}

void TForm1::placePreview()
{
    // Beside the window where the screen has room, never over it: with its largest sizes left
    // out where that makes room.
    const QScreen *screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
    for (int scales = 4; scales >= 2; --scales) {
        m_preview->ShowScales(scales);
        if (const auto place
            = placeWithRoom(frameGeometry(), m_preview->frameGeometry().size(), available)) {
            m_preview->move(*place);
            return;
        }
    }
    m_preview->ShowScales(4);
    m_preview->move(placeBeside(frameGeometry(), m_preview->frameGeometry().size(), available));
}

void TForm1::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_preview && m_preview->isVisible())
        placePreview();
    if (m_textLine && m_textLine->isVisible())
        placeTextLine();
}

void TForm1::showTextLine()
{
    if (!m_textLine) {
        m_textLine = new TextLineWindow(m_build, this, m_settings.get());
        m_textLine->openGlyph = [this](const std::string &file) {
            guarded([&] {
                if (m_session->MayDiscard("opening another glyph"))
                    m_session->Open(file);
            });
            showPainted();
            showState();
            rememberCurrent();
        };
    }
    if (m_textLine->isVisible()) {
        m_textLine->hide();
        return;
    }
    m_textLine->Show(m_session->CurrentName(), m_session->grid());
    placeTextLine();
    m_textLine->show();
}

void TForm1::placeTextLine()
{
    // Below the window, where the preview is not, or as near as the screen allows.
    const QScreen *screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
    m_textLine->move(placeBeside(frameGeometry(), m_textLine->frameGeometry().size(), available,
        {Side::Below, Side::Above, Side::Left, Side::Right}));
}

void TForm1::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_surface, event->rect());
    // What is not the glyph (the selection, the mirror's axes, the keyboard cursor) is drawn
    // over the surface, which keeps the grid's own pixels.
    if (m_overlay.selection || m_overlay.cursor || m_overlay.mirror.leftRight
        || m_overlay.mirror.topBottom || !m_overlay.onion.empty())
        paintOverlay(painter);
}

void TForm1::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    guarded([&] { FormMouseDown(this, event->button(), event->modifiers(), at.x(), at.y()); });
}

void TForm1::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint to = event->position().toPoint();
    if (event->buttons() == Qt::NoButton) {
        hover(to.x(), to.y());
        return;
    }
    if (m_session->StrokeTo(to.x(), to.y(), event->modifiers() & Qt::ShiftModifier))
        showPainted();
    else if (m_session->ActiveTool() == DrawTool::Select)
        showOverlay();
}

void TForm1::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton) {
        m_session->FinishStroke();
        showPainted();
        m_hover.reset();
        showState();
    }
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        auto *button = qobject_cast<QPushButton *>(watched);
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            button->click();
            return true;
        }
        // The arrows draw from a button too; Escape leaves a text box.
        const bool arrowKey = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up
            || key == Qt::Key_Down;
        const Qt::KeyboardModifiers held = keyEvent->modifiers()
            & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (button && arrowKey
            && (held == Qt::NoModifier || held == Qt::ShiftModifier
                || held == Qt::ControlModifier)) {
            bool handled = false;
            guarded([&] { handled = drawingKey(keyEvent); });
            return handled;
        }
        if (!button && key == Qt::Key_Escape) {
            setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress
        && (watched == drawSwatch || watched == baseSwatch)) {
        runCommand(FindEditorCommand(watched == drawSwatch ? "draw-color" : "base-color"));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::showKeyList(const std::string &keys)
{
    // A list that scrolls: it has grown taller than a small screen.
    QDialog box(this);
    box.setObjectName(QStringLiteral("KeyList"));
    box.setWindowTitle(boxTitle());
    auto *text = new QPlainTextEdit(fromCore(keys), &box);
    text->setReadOnly(true);
    text->setFrameStyle(QFrame::NoFrame);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, &box);
    connect(close, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(text);
    layout->addWidget(close);
    const QScreen *screen = this->screen();
    const int room = screen ? screen->availableGeometry().height() - 80 : 600;
    box.resize(560, std::min(room, 720));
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
