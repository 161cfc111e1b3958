#pragma once

#include "edit/edit_session.h"
#include "edit/editor_commands.h"
#include "window/form_layout.h"
#include "window/image_canvas.h"

#include <QImage>
#include <QSortFilterProxyModel>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QColorDialog;
class QSettings;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace vexa {

class GlyphPreview;
class TextLineWindow;

/// One swatch of the palette: a coded colour, marked when it is the drawing colour (a frame) or
/// the base colour (a corner); a click picks it.
class PaletteSwatch : public QWidget
{
public:
    PaletteSwatch(TColor color, QWidget *parent);
    TColor color() const { return m_color; }
    void mark(bool draw, bool base);
    bool drawMarked() const { return m_draw; }
    bool baseMarked() const { return m_base; }
    /// Called with whether the click asks for the base colour (Shift+click, right-click).
    std::function<void(bool base)> picked;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    TColor m_color;
    bool m_draw = false, m_base = false;
};

/// What the window asks of the desktop: its session's services, the clock, and the question
/// before closing (its askDiscard). Any left empty gets the real one; status and closeWindow are
/// always the window's own.
struct FormServices : SessionServices {
    std::function<std::string()> clock;
    /// The question before the glyph is dropped, given its text (the session's askDiscard).
    std::function<CloseChoice(const std::string &question)> askClose;
};

/// The editor's one window: the controls of its layout, the picture of the grid, the clock and
/// the dialogs. What the glyph is and what the commands do is the session's; the window forwards
/// its events there and shows what the session painted.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    TForm1(const BuildConfig &build, const FormLayout &layout, const FormServices &services = {},
        QWidget *parent = nullptr);
    ~TForm1() override;

    /// What a click on each button does: the command whose row names it.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void FormMouseDown(
        QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Timer1Timer();

    EditSession &session() { return *m_session; }
    /// The glyph and its colours.
    DotGrid &grid() { return m_session->grid(); }
    const GridView &view() const { return m_session->view(); }
    /// What the client area shows: the window background with the cells drawn on it.
    const QImage &surface() const { return m_surface; }
    const BuildConfig &build() const { return m_build; }
    /// Whether the dots differ from those last loaded or saved, or from the black start.
    bool hasUnsavedChanges() const { return m_session->HasUnsavedChanges(); }
    /// The dot file last loaded or saved, which Ctrl+S saves to; empty before either.
    const std::string &currentName() const { return m_session->CurrentName(); }

    /// A dot file named on the command line: loaded right after the first tick has drawn the
    /// grid, through the same Load as the button.
    void openAtStart(const std::string &path);
    /// A line in Label3's place, with the detail as its tooltip.
    void showStatus(const QString &text, const QString &detail = {});

    QLabel *Label1 = nullptr; // vexa16 only
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button6 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr; // vexa32 only
    QTimer *Timer1 = nullptr;
    /// The drawing and the base colour, shown; a click opens the colour dialog for it.
    QLabel *drawSwatch = nullptr;
    QLabel *baseSwatch = nullptr;
    /// The sixteen coded colours, in code order.
    std::vector<PaletteSwatch *> paletteSwatches;
    /// The preview, once F2 has opened it.
    GlyphPreview *preview() const { return m_preview; }
    /// The line of text, once F3 has opened it.
    TextLineWindow *textLine() const { return m_textLine; }
    /// The files remembered between runs, the newest first, at most kRecentFiles: their paths
    /// as the file system has them (bytes, whatever their encoding), and as they are shown.
    std::vector<std::string> recentPaths() const;
    QStringList recentFiles() const;
    static constexpr int kRecentFiles = 8;

    /// A new open or save dialog, as each use builds one; the caller owns it.
    QFileDialog *OpenDialog1();
    QFileDialog *SaveDialog1();
    /// The colour dialog, built on first use.
    QColorDialog *ColorDialog1();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls(const FormLayout &layout);
    void createServices();
    SessionServices sessionServices();
    void createShortcuts();
    QFileDialog *fileDialog(const char *name, bool save);
    void connectHandlers();
    void limitLength(QPlainTextEdit *memo, int maxLength);
    /// Runs an editor command on the session (an exception shown, not thrown) and shows what it
    /// painted.
    void runCommand(const EditorCommand &command);
    /// Runs the command of the button of that name.
    void clickButton(const char *name);
    void ShowDrawColor();
    void showPainted();
    /// The status line, the swatches and the readout's tooltip, after anything that may have
    /// changed them.
    void showState();
    /// What showState last showed, so that a press which changes none of it costs nothing here.
    struct ShownState {
        TColor draw = 0, base = 0;
        std::string status, detail;
        bool any = false;
    } m_shown;
    void createSwatches(const FormLayout &layout);
    void createPalette(const FormLayout &layout);
    /// The selection, the mirror axes and the keyboard cursor, drawn over the surface.
    void paintOverlay(QPainter &painter);
    /// Repaints the overlay where it changed.
    void showOverlay();
    struct ShownOverlay {
        std::optional<CellBox> selection;
        Mirror mirror;
        std::optional<Cell> cursor;
        TColor cursorDot = clBlack; ///< the dot under the cursor, which sets its colour
        std::vector<OnionDot> onion;
        bool operator==(const ShownOverlay &o) const;
    } m_overlay;
    /// The pointer over the grid: its dot in the status line, and the drawing cursor.
    void hover(int X, int Y);
    std::optional<Cell> m_hover;
    /// A key of drawing (arrows, Space, Enter, Escape): true when it was one.
    bool drawingKey(QKeyEvent *event);
    void showPreview();
    void placePreview();
    void showTextLine();
    void placeTextLine();
    TextLineWindow *m_textLine = nullptr;
    void showRecentList();
    /// Keeps the file the user last opened or saved among the recent ones, and its folder for
    /// the dialogs.
    void rememberCurrent();
    std::string m_remembered;
    std::unique_ptr<QSettings> m_settings;
    GlyphPreview *m_preview = nullptr;
    void setTooltips();
    CloseChoice askAboutClosing(const std::string &question);
    void showKeyList(const std::string &keys);

    const BuildConfig &m_build;
    const FormLayout &m_layout;
    QColorDialog *m_colorDialog = nullptr;
    FormServices m_services;
    std::unique_ptr<Beeper> m_ownBeeper;
    QImage m_surface;
    ImageCanvas m_canvas;
    std::unique_ptr<EditSession> m_session;
    QString m_readoutText;
    bool m_readoutIntact = false;
    std::string m_fileAtStart;

    std::unique_ptr<ColorChooser> m_ownColorChooser;
    std::unique_ptr<FileChooser> m_ownOpenChooser;
    std::unique_ptr<FileChooser> m_ownSaveChooser;
    std::unique_ptr<EventPump> m_ownPump;
    std::unique_ptr<ErrorReporter> m_ownErrors;
    std::unique_ptr<Clipboard> m_ownClipboard;
};

/// The open dialog's order of names: folders first, then the bytes of each name, as paging
/// takes them (A ... Z before a ... z), not the desktop's order of letters.
class ByteOrderOfNames : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};

/// The dialog's filter string for one layout entry: "description" when it already names its
/// pattern in brackets, otherwise "description (pattern)".
QString nameFilter(const DialogFilter &filter);

/// Where a window of the given frame size opens: at its stored position when it fits on the
/// available part of the screen, otherwise moved just enough to fit (to the top left when it is
/// larger than the screen).
QPoint fitOnScreen(QPoint stored, QSize frame, QRect available);

} // namespace vexa
