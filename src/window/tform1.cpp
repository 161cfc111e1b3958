#include "window/tform1.h"

#include "window/editor_app.h"
#include "window/qt_services.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace vexa {

TForm1 *Form1 = nullptr;

namespace {

void applyFont(QWidget *widget, const FontSpec &spec)
{
    if (spec.family) {
        QFont font(QString::fromUtf8(spec.family));
        font.setPixelSize(spec.pixelSize);
        font.setBold(spec.bold);
        widget->setFont(font);
    }
    if (spec.colour != clWindowText) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, toQColor(spec.colour));
        palette.setColor(QPalette::Text, toQColor(spec.colour));
        widget->setPalette(palette);
    }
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
    move(layout.left, layout.top);
    resize(layout.clientWidth, layout.clientHeight);
    QFont font(QString::fromUtf8(layout.font.family));
    font.setPixelSize(layout.font.pixelSize);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(layout.colour));
    setPalette(palette);
    setAutoFillBackground(true);
    m_surface.fill(toRgb(layout.colour));

    createControls(layout);
    createServices();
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
            if (spec.maxLength > 0)
                limitLength(memo, spec.maxLength);
            break;
        }
        }
        widget->setObjectName(name);
        applyFont(widget, spec.font);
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

// The dialogs are built the first time they are needed: together they cost more to build than the
// rest of the window, and many sessions never open them.
QFileDialog *TForm1::fileDialog(QFileDialog *&dialog, const char *name, bool save)
{
    if (!dialog) {
        dialog = new QFileDialog(this);
        dialog->setObjectName(QString::fromLatin1(name));
        dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Open accepts a name that does not exist, and the load says what is wrong with it. Save
        // derives both names itself and replaces without asking.
        dialog->setFileMode(QFileDialog::AnyFile);
        if (save)
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setNameFilter(nameFilter(save ? m_layout.saveFilter : m_layout.openFilter));
    }
    return dialog;
}

QFileDialog *TForm1::OpenDialog1()
{
    return fileDialog(m_openDialog, "OpenDialog1", false);
}

QFileDialog *TForm1::SaveDialog1()
{
    return fileDialog(m_saveDialog, "SaveDialog1", true);
}

QColorDialog *TForm1::ColorDialog1()
{
    if (!m_colorDialog) {
        m_colorDialog = new QColorDialog(this);
        m_colorDialog->setObjectName(QStringLiteral("ColorDialog1"));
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

void TForm1::Button1Click()
{
    if (LoadCommand(m_grid, m_view, *m_services.openChooser, *m_services.errors)
        == CommandResult::Done)
        rememberSavedDots();
    showPainted();
}

void TForm1::Button2Click()
{
    saveGlyph();
}

CommandResult TForm1::saveGlyph()
{
    const CommandResult result = SaveCommand(
        m_grid, m_build, m_view, *m_services.saveChooser, *m_services.pump, *m_services.errors);
    if (result == CommandResult::Done)
        rememberSavedDots();
    showPainted();
    return result;
}

void TForm1::Button3Click()
{
    FlashCommand(m_grid, m_view);
    showPainted();
}

void TForm1::Button4Click()
{
    ColorCommand(m_grid, *m_services.colorChooser, *m_services.beeper);
}

void TForm1::Button5Click()
{
    BaseColorCommand(m_grid, *m_services.colorChooser, *m_services.beeper, m_view);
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
    m_view.Tick();
    showPainted();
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
    const QPoint at = event->position().toPoint();
    guarded([&] { FormMouseDown(this, event->button(), event->modifiers(), at.x(), at.y()); });
}

CloseChoice TForm1::askAboutClosing()
{
    const auto answer = QMessageBox::question(this, windowTitle().trimmed(),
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
