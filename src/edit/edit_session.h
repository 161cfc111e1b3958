#pragma once

#include "edit/build_config.h"
#include "edit/glyph_document.h"
#include "files/file_commands.h"
#include "files/folder_pages.h"
#include "grid/color_commands.h"
#include "grid/dot_grid.h"
#include "grid/edit_history.h"
#include "grid/grid_view.h"
#include "grid/seams.h"
#include "grid/shapes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vexa {

/// What an editing session asks of the desktop: the dialogs, the beep, the message box, the
/// clipboard, the question before the glyph is discarded (given its text), and closing the
/// window.
struct SessionServices {
    Beeper *beeper = nullptr;
    ColorChooser *colorChooser = nullptr;
    FileChooser *openChooser = nullptr;
    FileChooser *saveChooser = nullptr;
    EventPump *pump = nullptr;
    ErrorReporter *errors = nullptr;
    Clipboard *clipboard = nullptr;
    std::function<CloseChoice(const std::string &question)> askDiscard;
    std::function<void()> closeWindow;
    std::function<void(const std::string &keyList)> showKeys;
    std::function<void()> showPreview; ///< F2: the preview window, shown or hidden
    std::function<void()> showTextLine; ///< F3: the line of text, shown or hidden
    std::function<void()> showRecent; ///< Ctrl+R: the list of recent files
};

/// What a press does: the toggle of a plain press, painting in the drawing colour (Shift),
/// taking the dot's colour (Ctrl), filling its region (Ctrl+Shift).
enum class Tool { Toggle, Paint, Pick, Fill };

/// The drawing tool a press on the grid uses. The pen draws as a press always has; the shapes
/// run from the press to where the button is let go; the selection takes a rectangle of dots;
/// the bucket fills a press's region, the eyedropper takes its colour.
enum class DrawTool {
    Pen,
    Line,
    Rectangle,
    FilledRectangle,
    Ellipse,
    FilledEllipse,
    Select,
    Bucket,
    Eyedropper
};

/// How far an arrow moves the keyboard cursor or the selection: a dot, four (Shift), or to the
/// grid's edge (Ctrl).
enum class ArrowStep { Dot, Four, Edge };

/// A dot of a neighbouring glyph of the folder, drawn faintly under this glyph's base colour
/// (the onion skin): its cell, its colour, and whether it is the previous glyph's.
struct OnionDot {
    Cell cell;
    TColor color;
    bool previous;
    bool operator==(const OnionDot &o) const
    {
        return cell == o.cell && color == o.color && previous == o.previous;
    }
};

/// A rectangle of cells: its top left cell and its width and height in cells.
struct CellBox {
    int c = 0, r = 0, w = 0, h = 0;
    bool holds(Cell cell) const
    {
        return cell.c >= c && cell.r >= r && cell.c < c + w && cell.r < r + h;
    }
    bool operator==(const CellBox &o) const { return c == o.c && r == o.r && w == o.w && h == o.h; }
};

/// One glyph being edited, below any window: its document (the grid and its colours, the undo
/// history, the dots as last loaded or saved, the current file's name), the view that paints it
/// on a canvas, and the gestures on it (the tools, the selection, the keyboard cursor, in
/// edit_gestures.cpp). Every command of the editor runs here; the window only forwards events
/// and shows the canvas.
class EditSession
{
public:
    /// services must outlive the session and have every pointer set.
    EditSession(const BuildConfig &build, GridCanvas &canvas, const SessionServices &services);
    EditSession(const EditSession &) = delete;
    EditSession &operator=(const EditSession &) = delete;

    const BuildConfig &build() const { return m_build; }
    DotGrid &grid() { return m_grid; }
    const DotGrid &grid() const { return m_grid; }
    GridView &view() { return m_view; }
    const GridView &view() const { return m_view; }
    const EditHistory &history() const { return m_history; }

    const GlyphDocument &document() const { return m_document; }
    /// Whether the dots differ from those last loaded or saved, or from the black start.
    bool HasUnsavedChanges() const { return m_document.HasUnsavedChanges(); }
    /// The dot file last loaded or saved; empty before either, and after New.
    const std::string &CurrentName() const { return m_document.CurrentName(); }
    /// The dot file the user last opened or saved, which the recent files keep: not one that
    /// paging passed to; empty before any.
    const std::string &ChosenFile() const { return m_chosen; }
    /// The status line: the current file (or that there is none), a mark while the glyph has
    /// unsaved changes, and what the last command did; empty before the first command.
    std::string StatusLine() const;
    /// More on the last command's result, where there is more (the reason a file was skipped).
    const std::string &StatusDetail() const { return m_detail; }

    /// "Load": after MayDiscard, the open dialog, then the file; one undo step.
    CommandResult Load();
    /// The same Load of a file already chosen (named on the command line).
    CommandResult Open(const std::string &path);
    /// "Save": the save dialog, then both files.
    CommandResult Save();
    /// Ctrl+S: both files under the current name, or the Save dialog when there is none.
    CommandResult SaveToCurrent();
    /// Page Down (step 1) and Page Up (-1): the next dot file of the current file's folder (or,
    /// with none, of the file a load last tried) that loads, after MayDiscard, with its place
    /// ("12 of 1000"); what could not be loaded on the way is passed over and said once in the
    /// status. A beep at the end of the folder, or before any file.
    void Page(int step);
    /// Whether the glyph may be dropped before an action ("closing"): yes when nothing changed,
    /// otherwise as the question, which names the file and the action, is answered. Its Save
    /// writes the current file as Ctrl+S does, and must succeed. Asked by closing, paging, Load,
    /// the recent files and New.
    bool MayDiscard(const std::string &action = "closing");
    /// Closes the window, which asks MayDiscard first.
    void RequestClose();
    /// F1: the list of keys and gestures.
    void ShowKeys();
    /// F2: the preview; Ctrl+R: the recent files.
    void ShowPreview();
    void ShowRecent();
    /// F3: a line of text in the folder's glyphs, this one live as it changes.
    void ShowTextLine();

    /// "Flash", "Color", "BaseColor" and "ReWrite".
    void Flash();
    void ChooseDrawColor();
    void ChooseBaseColor();
    void ReWrite();
    /// The last change of the dots undone, and done again; the cells it touched repainted.
    void Undo();
    void Redo();

    /// Ctrl+N: after MayDiscard, a glyph of the base colour with no current file.
    void New();
    /// The glyph moved one dot (the dots that leave come in on the other side), mirrored,
    /// turned a quarter, or with the drawing and the base colour swapped wherever they stand.
    void Shift(int dx, int dy);
    void FlipHorizontally();
    void FlipVertically();
    void Rotate(bool clockwise);
    void SwapColors();
    /// Ctrl+C and Ctrl+V: the glyph to the clipboard, or the clipboard's glyph (Vexa's own form
    /// of this size, or a picture of exactly N x N pixels) into the grid. Transparent
    /// (Ctrl+Shift+V): the dots of the pasted picture's base colour (the one Vexa copied it
    /// with, else this glyph's) leave what lies under them, as the selection moves too.
    void Copy();
    void Paste(bool transparent = false);

    /// A press at client pixel (X, Y) with a gesture: Ctrl picks the dot's colour with any tool.
    /// With the pen, on a cell, the start of a stroke for the toggle and the paint, or the fill;
    /// with a shape, its first corner or end (Shift: at 0, 45 or 90 degrees, or square); with
    /// the selection, a new rectangle, or inside the selection the start of moving it. The
    /// press and what follows it until the button is let go are one undo step.
    void Press(int X, int Y, Tool tool = Tool::Toggle);
    /// The pointer moved to (X, Y) with a button held: with the pen every cell along the way
    /// since the last point takes the colour the press gave its cell; a shape or a selection
    /// reaches to the cell there (constrain: as Shift at the press). Returns whether a cell was
    /// painted.
    bool StrokeTo(int X, int Y, bool constrain = false);
    /// The button let go, or another command: the stroke's undo step ends.
    void FinishStroke();

    /// The tool a press uses (B, L, R, Shift+R, C, Shift+C, S, G, I); choosing one drops a
    /// selection and ends erasing.
    void ChooseTool(DrawTool tool);
    DrawTool ActiveTool() const { return m_tool; }
    /// "pen", "filled rectangle" ...
    static const char *ToolName(DrawTool tool);
    /// E: the eraser, the pen that paints the base colour. Shift+E: erasing on or off with the
    /// tool at hand, whose shapes and fills then take the base colour.
    void ChooseEraser();
    void ToggleErasing();
    bool Erasing() const { return m_erasing; }
    /// The tool as the status line names it: "eraser", "line, erasing" ...
    std::string ToolShown() const;
    /// V and Shift+V: mirror drawing left to right, or top to bottom, on or off. Every dot the
    /// pen, a shape or a fill sets is set in its image across the axis too.
    void ToggleMirror(bool leftRight);
    const Mirror &mirror() const { return m_mirror; }
    /// The axes in half cells from the left and the top (the grid's middle unless set).
    void SetMirrorAxes(int axisX2, int axisY2);

    /// A palette swatch: the drawing colour, or the base colour without filling the glyph.
    void SetDrawColor(TColor color);
    void SetBaseColor(TColor color);
    /// [ and ] (Shift: the base colour): the colour the previous or next swatch of the palette,
    /// round from the last to the first; a colour of none goes to the first or the last.
    void StepColor(bool base, int step);
    /// X: the drawing colour becomes the base colour and the base the drawing colour.
    void ExchangeColors();

    /// The selection, when there is one: the rectangle it covers.
    std::optional<CellBox> Selection() const { return m_selection; }
    /// The selection moved (its dots lifted, the base colour left where they were); one undo
    /// step. With no selection, the arrows move the keyboard cursor instead (Arrow).
    void MoveSelection(int dx, int dy);
    /// Enter and Escape: the selection dropped where it stands.
    void DropSelection();
    /// Delete: the selection's dots given the base colour. Ctrl+X: copied, then cleared.
    void ClearSelection();
    void CutSelection();

    /// The keyboard cursor, once an arrow has shown it.
    std::optional<Cell> KeyCursor() const { return m_keyCursor; }
    /// An arrow: moves the selection while there is one, else the keyboard cursor (shown at the
    /// grid's middle by the first), which drags any gesture Space began; a dot, four dots or to
    /// the edge.
    void Arrow(int dx, int dy, ArrowStep step = ArrowStep::Dot);
    /// Space (paint: Shift+Space) at the keyboard cursor: as a press there, and for a shape or a
    /// selection the first Space begins it, the next ends it.
    void KeySpace(bool paint);

    /// What the status line says of a dot under the pointer: "Column 3, row 5: #FF0000 (red)".
    std::string DotDescription(Cell cell) const;

    /// O: the onion skin on or off: the previous and the next glyph of the folder, drawn faintly
    /// where this glyph has its base colour. Never part of the dots.
    void ToggleOnionSkin();
    void SetOnionSkin(bool on);
    bool OnionSkin() const { return m_onion; }
    /// The neighbours' dots to draw: those not of their own background (their commonest colour)
    /// where this glyph shows its base colour; none while the onion skin is off.
    std::vector<OnionDot> OnionDots();
    /// The folder paged through before any file is open (the one remembered from the last run).
    void SetPagingFolder(const std::string &folder);

private:
    CommandResult load(FileChooser &chooser);
    CommandResult save(FileChooser &chooser);
    /// A change of the whole glyph as one undo step, repainted, with its result.
    template <typename Change> void change(const char *what, const std::string &result, Change c);
    void said(std::string result, std::string detail = {});

    const BuildConfig &m_build;
    SessionServices m_services;
    GlyphDocument m_document;
    DotGrid &m_grid; ///< the document's
    EditHistory &m_history; ///< the document's
    GridView m_view;
    FolderPages m_pages; ///< the folder's dot files, kept between Page Down and Page Up
    bool m_stroking = false;
    bool m_strokePainted = false;
    Tool m_strokeTool = Tool::Toggle; ///< what the press that began the stroke did
    /// What the stroke is called in the history and the status line.
    const char *strokeName() const;
    /// Undo (back) or Redo, with what it said and repainted.
    void travel(bool back);
    TColor m_strokeColor = clBlack;
    int m_strokeX = 0, m_strokeY = 0;
    std::string m_result, m_detail;

    /// Paints a cell and its mirror images; returns whether any changed.
    bool paintMirrored(Cell cell, TColor color);
    /// The shape of the active tool from a to b, with its mirror images.
    Cells shapeCells(Cell a, Cell b, bool constrain) const;
    /// Lifts the selection's dots off the glyph (the base colour left behind) when they are not
    /// lifted yet, and puts them back at the selection's place on what lies under them.
    void liftSelection();
    void stampSelection();
    /// The whole-glyph commands act on the selection while there is one.
    bool onSelection(const char *what, const std::string &result,
        const std::function<void(std::vector<TColor> &, CellBox &)> &change);

    DrawTool m_tool = DrawTool::Pen;
    Mirror m_mirror;
    enum class Gesture { None, Stroke, Shape, Selecting, Moving } m_gesture = Gesture::None;
    Cell m_anchor; ///< where a shape, a selection or a move began
    Cell m_reach; ///< where it reaches now
    bool m_constrain = false; ///< Shift at the press
    bool m_constrainNow = false; ///< Shift at the press or now
    DotGrid::DotArray m_beforeGesture {};
    Cells m_shape; ///< the shape drawn so far in this gesture
    std::optional<CellBox> m_selection;
    CellBox m_moveFrom; ///< the selection where a move began
    bool m_lifted = false;
    DotGrid::DotArray m_under {}; ///< the glyph under a lifted selection
    std::vector<TColor> m_lift; ///< a lifted selection's dots, row by row
    std::optional<Cell> m_keyCursor;
    bool m_erasing = false;
    /// The colour a tool puts down: the base colour while erasing, else the drawing colour.
    TColor paintColor() const { return m_erasing ? m_grid.BaseColor : m_grid.DrawColor; }
    std::optional<TColor> m_transparent; ///< of a selection pasted transparent
    bool m_onion = false;
    std::optional<DotGrid> m_previousGlyph, m_nextGlyph;
    std::string m_neighboursOf; ///< the file whose neighbours they are
    /// Reads the folder's neighbours of the current file again, for the onion skin.
    void readNeighbours();
    bool m_keyGesture = false; ///< Space began a gesture that the next Space ends
    std::string m_attempted; ///< the last file a load tried, for paging from it
    std::string m_chosen; ///< ChosenFile
    bool m_paging = false; ///< a load of Page's, which chooses no file
    std::string m_pagingFolder; ///< SetPagingFolder
};

} // namespace vexa
