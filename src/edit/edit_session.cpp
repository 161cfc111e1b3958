#include "edit/edit_session.h"

#include "edit/editor_commands.h"

#include "files/dot_file.h"
#include "files/file_errors.h"
#include "files/folder_pages.h"
#include "files/names.h"
#include "grid/glyph_transforms.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace vexa {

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
    HistoryStep(EditHistory &history, const DotGrid &grid, const char *what)
        : m_history(history)
        , m_grid(grid)
        , m_what(what)
    {
        m_history.Begin(m_grid);
    }
    ~HistoryStep() { m_history.End(m_grid, m_what); }
    HistoryStep(const HistoryStep &) = delete;
    HistoryStep &operator=(const HistoryStep &) = delete;

private:
    EditHistory &m_history;
    const DotGrid &m_grid;
    const char *m_what;
};

std::string shownName(const std::string &path)
{
    return TerminalSafe(fileNameOf(path));
}

} // namespace

void EditSession::said(std::string result, std::string detail)
{
    m_result = std::move(result);
    m_detail = std::move(detail);
}

std::string EditSession::StatusLine() const
{
    if (m_result.empty())
        return {};
    const std::string file = m_currentName.empty() ? "No file yet" : shownName(m_currentName);
    return file + (HasUnsavedChanges() ? " (changed)" : "") + " \u2014 " + m_result;
}

EditSession::EditSession(
    const BuildConfig &build, GridCanvas &canvas, const SessionServices &services)
    : m_build(build)
    , m_services(services)
    , m_grid(build.GridSize)
    , m_view(m_grid, canvas, *services.beeper)
{
}

CommandResult EditSession::load(FileChooser &chooser)
{
    FinishStroke();
    DropSelection();
    HistoryStep step(m_history, m_grid, "a load");
    RememberingChooser remembering(chooser);
    const CommandResult result = LoadCommand(m_grid, remembering, *m_services.errors);
    if (remembering.chosen)
        m_attempted = *remembering.chosen;
    if (result != CommandResult::Failed)
        m_view.RedrawGrid();
    if (result == CommandResult::Done) {
        // Undoing the load gives back the file that was open, as it stood.
        m_history.SetDocument({m_currentName, m_savedDots}, {*remembering.chosen, m_grid.Dots});
        m_savedDots = m_grid.Dots;
        m_currentName = *remembering.chosen;
        said("Loaded " + shownName(m_currentName));
    } else {
        said(result == CommandResult::Cancelled
                ? "Load cancelled"
                : "Could not load " + shownName(*remembering.chosen));
    }
    return result;
}

CommandResult EditSession::Load()
{
    FinishStroke();
    if (!MayDiscard("opening another glyph")) {
        said("Load cancelled");
        return CommandResult::Cancelled;
    }
    return load(*m_services.openChooser);
}

CommandResult EditSession::Open(const std::string &path)
{
    FixedChooser chooser(path);
    return load(chooser);
}

CommandResult EditSession::save(FileChooser &chooser)
{
    FinishStroke();
    RememberingChooser remembering(chooser);
    const CommandResult result
        = SaveCommand(m_grid, m_build, remembering, *m_services.pump, *m_services.errors);
    if (result != CommandResult::Failed)
        m_view.RedrawGrid();
    if (result == CommandResult::Done) {
        m_savedDots = m_grid.Dots;
        const SaveNames names = DeriveSaveNames(*remembering.chosen, m_build);
        m_currentName = names.dotPath;
        m_history.NoteSaved(m_currentName, m_savedDots);
        std::string result
            = "Saved " + shownName(names.dotPath) + " and " + shownName(names.exportPath);
        // What the C array loses, said now that it has been written as it always was.
        int uncoded = 0;
        for (int c = 0; c < m_grid.GridSize; ++c)
            for (int r = 0; r < m_grid.GridSize; ++r)
                uncoded += !ColorName(m_grid.Dots[c][r]);
        if (uncoded)
            result += "; " + std::to_string(uncoded) + (uncoded == 1 ? " dot" : " dots")
                + " of no coded colour went into the C array as 0";
        const std::string array = ArrayName(names.exportPath);
        if (!identifierProblem(array).empty())
            result += "; the array's name " + TerminalSafe(array)
                + " is no C identifier, so the C "
                  "array will not compile as it is";
        said(result);
    } else {
        said(result == CommandResult::Cancelled ? "Save cancelled" : "Could not save the glyph");
    }
    return result;
}

CommandResult EditSession::Save()
{
    return save(*m_services.saveChooser);
}

CommandResult EditSession::SaveToCurrent()
{
    if (m_currentName.empty())
        return Save();
    FixedChooser chooser(m_currentName);
    return save(chooser);
}

bool EditSession::MayDiscard(const std::string &action)
{
    if (!HasUnsavedChanges())
        return true;
    const std::string question
        = (m_currentName.empty() ? std::string("The glyph") : shownName(m_currentName))
        + " has changes. Save them before " + action + "?";
    switch (m_services.askDiscard(question)) {
    case CloseChoice::Discard: return true;
    case CloseChoice::Save: return SaveToCurrent() == CommandResult::Done;
    case CloseChoice::Cancel: break;
    }
    return false;
}

void EditSession::Page(int step)
{
    FinishStroke();
    // The next entry that loads: a folder, a pipe, a link loop or a file of the wrong size on the
    // way is passed over, and said once, so that it never bars the files after it.
    // From the current file, or else from the last one a load tried (a file named on the
    // command line that could not be loaded still says which folder to page through).
    const std::string &from = m_currentName.empty() ? m_attempted : m_currentName;
    std::optional<std::string> next
        = from.empty() ? std::nullopt : m_pages.Neighbour(from, m_build, step);
    DotGrid probe(m_grid.GridSize);
    std::vector<std::string> skipped;
    std::string firstReason;
    for (; next; next = m_pages.Neighbour(*next, m_build, step)) {
        std::string error;
        if (LoadDotFile(*next, probe, error))
            break;
        skipped.push_back(TerminalSafe(fileNameOf(*next)));
        if (firstReason.empty())
            firstReason = error;
    }
    std::string skippedText;
    if (!skipped.empty()) {
        skippedText = "skipped ";
        for (std::size_t i = 0; i < skipped.size() && i < 3; ++i)
            skippedText += (i ? ", " : "") + skipped[i];
        if (skipped.size() > 3)
            skippedText += " and " + std::to_string(skipped.size() - 3) + " more";
        skippedText += ", which cannot be loaded";
    }
    if (!next) {
        m_services.beeper->Beep();
        said(skippedText.empty() ? std::string(step > 0 ? "No next glyph in the folder"
                                                        : "No glyph before this one in the folder")
                                 : "S" + skippedText.substr(1),
            firstReason);
        return;
    }
    if (!MayDiscard(step > 0 ? "opening the next glyph" : "opening the previous glyph")
        || Open(*next) != CommandResult::Done)
        return;
    // Where the page stands in the folder: "Loaded b.L16, 12 of 1000".
    if (const auto place = m_pages.PlaceOf(m_currentName, m_build))
        m_result += ", " + std::to_string(place->at) + " of " + std::to_string(place->of);
    if (!skippedText.empty())
        said(m_result + "; " + skippedText, firstReason);
}

void EditSession::RequestClose()
{
    FinishStroke();
    if (m_services.closeWindow)
        m_services.closeWindow();
}

void EditSession::ShowKeys()
{
    FinishStroke();
    if (m_services.showKeys)
        m_services.showKeys(KeyList());
}

void EditSession::ShowPreview()
{
    FinishStroke();
    if (m_services.showPreview)
        m_services.showPreview();
}

void EditSession::ShowRecent()
{
    FinishStroke();
    if (m_services.showRecent)
        m_services.showRecent();
}

void EditSession::Flash()
{
    FinishStroke();
    DropSelection();
    HistoryStep step(m_history, m_grid, "Flash");
    FlashCommand(m_grid, m_view);
    said("Filled the glyph with the base colour");
}

void EditSession::ChooseDrawColor()
{
    const TColor before = m_grid.DrawColor;
    ColorCommand(m_grid, *m_services.colorChooser, *m_services.beeper);
    said(m_grid.DrawColor == before && before != clBlack
            ? "The drawing colour stays " + ColorDescription(before)
            : "Drawing colour " + ColorDescription(m_grid.DrawColor));
}

void EditSession::ChooseBaseColor()
{
    FinishStroke();
    DropSelection();
    HistoryStep step(m_history, m_grid, "BaseColor");
    if (BaseColorCommand(m_grid, *m_services.colorChooser, *m_services.beeper, m_view))
        said("Base colour " + ColorDescription(m_grid.BaseColor));
    else
        said("BaseColor cancelled; the base colour stays " + ColorDescription(m_grid.BaseColor));
}

void EditSession::ReWrite()
{
    m_view.ReWrite(m_build.ReWriteBeeps);
    said("Drew the grid again");
}

void EditSession::Undo()
{
    travel(true);
}

void EditSession::Redo()
{
    travel(false);
}

void EditSession::travel(bool back)
{
    FinishStroke();
    DropSelection();
    const char *what = back ? m_history.UndoName() : m_history.RedoName();
    EditHistory::Document document {m_currentName, m_savedDots};
    const Cells cells
        = back ? m_history.Undo(m_grid, &document) : m_history.Redo(m_grid, &document);
    m_currentName = document.name;
    m_savedDots = document.saved;
    if (m_view.GridShown) // before the first tick, the tick draws the grid
        m_view.PaintCells(cells);
    if (what)
        said(std::string(back ? "Undid " : "Redid ") + what);
    else
        said(back ? "Nothing to undo" : "Nothing to redo");
}

template <typename Change>
void EditSession::change(const char *what, const std::string &result, Change c)
{
    FinishStroke();
    DropSelection();
    {
        HistoryStep step(m_history, m_grid, what);
        c();
    }
    if (m_view.GridShown)
        m_view.RedrawGrid();
    said(result);
}

void EditSession::New()
{
    FinishStroke();
    if (!MayDiscard("starting a new glyph"))
        return;
    change("a new glyph", "New glyph of the base colour", [&] {
        m_grid.FillWithBase();
        m_history.SetDocument({m_currentName, m_savedDots}, {std::string(), m_grid.Dots});
    });
    m_savedDots = m_grid.Dots;
    m_currentName.clear();
}

void EditSession::Shift(int dx, int dy)
{
    if (m_selection) {
        MoveSelection(dx, dy);
        return;
    }
    const char *way = dx < 0 ? "left" : dx > 0 ? "right" : dy < 0 ? "up" : "down";
    change("a shift", std::string("Shifted the glyph ") + way, [&] { ShiftDots(m_grid, dx, dy); });
}

void EditSession::FlipHorizontally()
{
    if (onSelection("a flip", "Flipped the selection left to right",
            [](std::vector<TColor> &dots, CellBox &box) {
                for (int r = 0; r < box.h; ++r)
                    std::reverse(dots.begin() + r * box.w, dots.begin() + (r + 1) * box.w);
            }))
        return;
    change("a flip", "Flipped the glyph left to right", [&] { vexa::FlipHorizontally(m_grid); });
}

void EditSession::FlipVertically()
{
    if (onSelection("a flip", "Flipped the selection top to bottom",
            [](std::vector<TColor> &dots, CellBox &box) {
                for (int r = 0; r < box.h / 2; ++r)
                    std::swap_ranges(dots.begin() + r * box.w, dots.begin() + (r + 1) * box.w,
                        dots.begin() + (box.h - 1 - r) * box.w);
            }))
        return;
    change("a flip", "Flipped the glyph top to bottom", [&] { vexa::FlipVertically(m_grid); });
}

void EditSession::Rotate(bool clockwise)
{
    if (onSelection("a rotation",
            clockwise ? "Turned the selection clockwise" : "Turned the selection anticlockwise",
            [clockwise](std::vector<TColor> &dots, CellBox &box) {
                // The selection keeps its top left corner; its width and height trade places.
                std::vector<TColor> turned(dots.size());
                for (int r = 0; r < box.h; ++r)
                    for (int c = 0; c < box.w; ++c) {
                        const int nc = clockwise ? box.h - 1 - r : r;
                        const int nr = clockwise ? c : box.w - 1 - c;
                        turned[std::size_t(nr * box.h + nc)] = dots[std::size_t(r * box.w + c)];
                    }
                dots = std::move(turned);
                std::swap(box.w, box.h);
            }))
        return;
    change("a rotation",
        clockwise ? "Turned the glyph clockwise" : "Turned the glyph anticlockwise",
        [&] { RotateQuarter(m_grid, clockwise); });
}

void EditSession::SwapColors()
{
    const TColor a = m_grid.DrawColor, b = m_grid.BaseColor;
    if (onSelection("a colour swap", "Swapped the drawing and the base colour in the selection",
            [a, b](std::vector<TColor> &dots, CellBox &) {
                for (TColor &dot : dots)
                    dot = dot == a ? b : dot == b ? a : dot;
            }))
        return;
    change("a colour swap", "Swapped the drawing and the base colour in the glyph",
        [&] { vexa::SwapColors(m_grid, m_grid.DrawColor, m_grid.BaseColor); });
}

void EditSession::Copy()
{
    FinishStroke();
    if (m_selection) {
        liftSelection();
        std::vector<std::uint32_t> pixels;
        for (TColor dot : m_lift)
            pixels.push_back(rgbValue(dot));
        m_services.clipboard->PutPicture(m_selection->w, m_selection->h, pixels);
        said("Copied the selection, a picture of " + std::to_string(m_selection->w) + "\u00D7"
            + std::to_string(m_selection->h) + " dots");
        return;
    }
    std::string dots;
    WriteDotFile(dots, m_grid);
    std::vector<std::uint32_t> pixels;
    for (int r = 0; r < m_grid.GridSize; ++r)
        for (int c = 0; c < m_grid.GridSize; ++c)
            pixels.push_back(rgbValue(m_grid.Dots[c][r]));
    m_services.clipboard->Put(m_grid.GridSize, dots, pixels);
    said("Copied the glyph, as a glyph and as a picture");
}

void EditSession::Paste()
{
    FinishStroke();
    const ClipboardContent clip = m_services.clipboard->Get();
    const int n = m_grid.GridSize;
    DotGrid pasted(n);
    const bool picture = clip.width > 0 && clip.height > 0
        && clip.pixels.size() == std::size_t(clip.width) * std::size_t(clip.height);
    if (clip.glyphSize == n && clip.dots.size() == DotFileSize(n)) {
        ReadDotFile(reinterpret_cast<const unsigned char *>(clip.dots.data()), pasted);
    } else if (picture && clip.width == n && clip.height == n) {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const std::uint32_t rgb = clip.pixels[std::size_t(r * n + c)];
                pasted.Dots[c][r] = rgbColor(int(rgb >> 16), int(rgb >> 8), int(rgb));
            }
    } else if (picture && clip.width <= n && clip.height <= n) {
        // A smaller picture (part of a glyph, or a smaller glyph) comes in as a selection, at
        // the keyboard cursor or the top left, to be moved where it belongs.
        DropSelection();
        {
            HistoryStep step(m_history, m_grid, "a paste");
            const Cell at = m_keyCursor.value_or(Cell {0, 0});
            m_selection = CellBox {std::min(at.c, n - clip.width), std::min(at.r, n - clip.height),
                clip.width, clip.height};
            m_under = m_grid.Dots;
            m_lift.clear();
            for (std::uint32_t rgb : clip.pixels)
                m_lift.push_back(rgbColor(int(rgb >> 16), int(rgb >> 8), int(rgb)));
            m_lifted = true;
            m_tool = DrawTool::Select;
            stampSelection();
        }
        if (m_view.GridShown)
            m_view.RedrawGrid();
        said("Pasted a picture of " + std::to_string(clip.width) + "\u00D7"
            + std::to_string(clip.height)
            + " dots as a selection: drag it, or move it with the "
              "arrows");
        return;
    } else {
        const std::string size = std::to_string(n);
        std::string message = "The clipboard holds ";
        if (clip.glyphSize)
            message += "a " + std::to_string(clip.glyphSize) + "\u00D7"
                + std::to_string(clip.glyphSize) + " glyph; this " + size + "\u00D7" + size
                + " editor pastes a larger one only as " + "a picture of " + size + "\u00D7" + size
                + " pixels.";
        else if (clip.width > 0)
            message += "a picture of " + std::to_string(clip.width) + "\u00D7"
                + std::to_string(clip.height) + " pixels; a " + size + "\u00D7" + size
                + " glyph takes one of at most " + size + "\u00D7" + size + ".";
        else
            message += "no glyph and no picture.";
        m_services.errors->ReportError(message);
        said("Nothing pasted");
        return;
    }
    change("a paste", clip.glyphSize == n ? "Pasted a glyph" : "Pasted a picture",
        [&] { m_grid.Dots = pasted.Dots; });
}

namespace {

/// The cell nearest a client pixel, kept inside the grid: where a shape or a selection reaches
/// when the pointer is on the lattice or past the grid's edge.
Cell cellNear(int n, int X, int Y)
{
    const auto along = [n](int pixel) {
        return std::clamp(int(std::floor((pixel - 0.5) / CellPitch)), 0, n - 1);
    };
    return {along(X - GridOriginX), along(Y - (GridOriginY - CellSize))};
}

/// The middle of a cell in client pixels.
std::pair<int, int> middleOf(Cell cell)
{
    const CellRectangle rect = CellRect(cell);
    return {(rect.X1 + rect.X2) / 2, (rect.Y1 + rect.Y2) / 2};
}

std::string at(Cell cell)
{
    return "column " + std::to_string(cell.c) + ", row " + std::to_string(cell.r);
}

} // namespace

bool EditSession::paintMirrored(Cell cell, TColor color)
{
    if (!m_mirror.leftRight && !m_mirror.topBottom) {
        if (m_grid.at(cell) == color)
            return false;
        m_grid.at(cell) = color;
        m_view.PaintCell(cell, color);
        return true;
    }
    bool painted = false;
    for (const Cell &image : m_mirror.Images(cell, m_grid.GridSize))
        if (m_grid.at(image) != color) {
            m_grid.at(image) = color;
            m_view.PaintCell(image, color);
            painted = true;
        }
    return painted;
}

Cells EditSession::shapeCells(Cell a, Cell b, bool constrain) const
{
    const int n = m_grid.GridSize;
    Cells shape;
    switch (m_tool) {
    case DrawTool::Line: shape = LineCells(a, constrain ? ConstrainedEnd(a, b) : b); break;
    case DrawTool::Rectangle:
    case DrawTool::FilledRectangle:
        shape = RectangleCells(
            a, constrain ? SquareEnd(a, b) : b, m_tool == DrawTool::FilledRectangle);
        break;
    case DrawTool::Ellipse:
    case DrawTool::FilledEllipse:
        shape = EllipseCells(a, constrain ? SquareEnd(a, b) : b, m_tool == DrawTool::FilledEllipse);
        break;
    default: break;
    }
    Cells cells;
    for (const Cell &cell : shape) {
        if (cell.c < 0 || cell.r < 0 || cell.c >= n || cell.r >= n)
            continue;
        for (const Cell &image : m_mirror.Images(cell, n))
            if (std::find(cells.begin(), cells.end(), image) == cells.end())
                cells.push_back(image);
    }
    return cells;
}

void EditSession::Press(int X, int Y, Tool tool)
{
    FinishStroke(); // a second button pressed during a drag starts the next step
    const std::optional<Cell> hit = HitCell(m_grid.GridSize, X, Y);
    if (tool == Tool::Pick) {
        if (!hit)
            return;
        m_grid.SetDrawColor(m_grid.at(*hit));
        m_services.beeper->Beep(); // as for a colour accepted in the dialog
        said("Drawing colour " + ColorDescription(m_grid.DrawColor) + ", taken from the glyph");
        return;
    }
    if (m_tool != DrawTool::Pen) {
        if (!hit)
            return;
        m_strokeX = X;
        m_strokeY = Y;
        m_anchor = m_reach = *hit;
        m_stroking = true;
        if (m_tool == DrawTool::Select) {
            if (m_selection && m_selection->holds(*hit)) {
                m_history.Begin(m_grid);
                m_gesture = Gesture::Moving;
                m_moveFrom = *m_selection;
                said("Moving the selection");
            } else {
                DropSelection();
                m_gesture = Gesture::Selecting;
                m_selection = CellBox {hit->c, hit->r, 1, 1};
                said("Selecting from " + at(*hit));
            }
            return;
        }
        m_history.Begin(m_grid);
        m_gesture = Gesture::Shape;
        m_constrain = tool == Tool::Paint || tool == Tool::Fill;
        m_beforeGesture = m_grid.Dots;
        m_shape = shapeCells(m_anchor, m_reach, m_constrain);
        for (const Cell &cell : m_shape)
            m_grid.at(cell) = m_grid.DrawColor;
        m_view.PaintCells(m_shape);
        said(std::string("Drawing a ") + ToolName(m_tool) + " from " + at(*hit));
        return;
    }
    if (tool == Tool::Fill) {
        if (!hit)
            return;
        m_history.Begin(m_grid);
        Cells filled;
        for (const Cell &image : m_mirror.Images(*hit, m_grid.GridSize))
            for (const Cell &cell : FloodFill(m_grid, image, m_grid.DrawColor))
                filled.push_back(cell);
        m_history.End(m_grid, "a fill");
        m_view.PaintCells(filled);
        said("Filled " + std::to_string(filled.size()) + (filled.size() == 1 ? " dot" : " dots"));
        return;
    }
    m_history.Begin(m_grid);
    if (tool == Tool::Paint)
        m_view.PaintAt(X, Y, m_grid.DrawColor);
    else
        m_view.PressAt(X, Y);
    if (!hit) {
        m_history.End(m_grid, "a toggle");
        return;
    }
    if (m_mirror.leftRight || m_mirror.topBottom)
        paintMirrored(*hit, m_grid.at(*hit));
    // The press and the drag that follows it are one step.
    m_stroking = true;
    m_gesture = Gesture::Stroke;
    m_strokePainted = false;
    m_strokeTool = tool;
    m_strokeColor = m_grid.at(*hit);
    m_strokeX = X;
    m_strokeY = Y;
    said(tool == Tool::Paint
            ? "Painted column " + std::to_string(hit->c) + ", row " + std::to_string(hit->r)
            : "Toggled column " + std::to_string(hit->c) + ", row " + std::to_string(hit->r));
}

bool EditSession::StrokeTo(int X, int Y, bool constrain)
{
    if (!m_stroking)
        return false;
    if (m_gesture != Gesture::Stroke) {
        const Cell reach = cellNear(m_grid.GridSize, X, Y);
        const bool constrained = constrain || m_constrain;
        if (reach == m_reach && constrained == m_constrainNow)
            return false;
        m_reach = reach;
        m_constrainNow = constrained;
        if (m_gesture == Gesture::Shape) {
            Cells changed = m_shape;
            for (const Cell &cell : m_shape)
                m_grid.at(cell) = m_beforeGesture[cell.c][cell.r];
            m_shape = shapeCells(m_anchor, m_reach, constrained);
            for (const Cell &cell : m_shape) {
                m_grid.at(cell) = m_grid.DrawColor;
                changed.push_back(cell);
            }
            m_view.PaintCells(changed);
            return true;
        }
        if (m_gesture == Gesture::Selecting) {
            m_selection = CellBox {std::min(m_anchor.c, m_reach.c), std::min(m_anchor.r, m_reach.r),
                std::abs(m_reach.c - m_anchor.c) + 1, std::abs(m_reach.r - m_anchor.r) + 1};
            said("Selecting " + std::to_string(m_selection->w) + "\u00D7"
                + std::to_string(m_selection->h) + " dots");
            return false;
        }
        // Moving: the selection follows the pointer from where the press took it.
        liftSelection();
        m_selection->c = m_moveFrom.c + m_reach.c - m_anchor.c;
        m_selection->r = m_moveFrom.r + m_reach.r - m_anchor.r;
        stampSelection();
        m_view.RedrawGrid();
        return true;
    }
    // Every cell along the way, however fast the pointer moves: steps of at most 4 pixels cannot
    // jump over a 9-pixel hit area.
    const int fromX = m_strokeX, fromY = m_strokeY;
    const int steps = std::max(1, int(std::ceil(std::hypot(X - fromX, Y - fromY) / 4.0)));
    bool painted = false;
    for (int i = 1; i <= steps; ++i)
        if (const std::optional<Cell> cell = HitCell(
                m_grid.GridSize, fromX + (X - fromX) * i / steps, fromY + (Y - fromY) * i / steps))
            painted = paintMirrored(*cell, m_strokeColor) || painted;
    m_strokeX = X;
    m_strokeY = Y;
    if (painted && !m_strokePainted) {
        m_strokePainted = true;
        said(std::string("Drew ") + strokeName());
    }
    return painted;
}

void EditSession::FinishStroke()
{
    m_keyGesture = false;
    if (!m_stroking)
        return;
    m_stroking = false;
    const Gesture gesture = std::exchange(m_gesture, Gesture::None);
    m_constrainNow = false;
    switch (gesture) {
    case Gesture::None:
    case Gesture::Stroke: m_history.End(m_grid, strokeName()); break;
    case Gesture::Shape:
        m_history.End(m_grid, ToolName(m_tool));
        said(std::string("Drew a ") + ToolName(m_tool) + " from " + at(m_anchor) + " to "
            + at(m_reach));
        break;
    case Gesture::Selecting:
        said("Selected " + std::to_string(m_selection->w) + "\u00D7"
            + std::to_string(m_selection->h) + " dots at " + at({m_selection->c, m_selection->r})
            + ": drag it, move it with the arrows, Ctrl+C, Ctrl+X, Delete; Enter drops it");
        break;
    case Gesture::Moving:
        m_history.End(m_grid, "a move of the selection");
        said("Moved the selection to " + at({m_selection->c, m_selection->r}));
        break;
    }
}

const char *EditSession::strokeName() const
{
    // A toggle dragged on over other dots is a stroke.
    if (m_strokeTool == Tool::Paint)
        return "a paint stroke";
    return m_strokePainted ? "a stroke" : "a toggle";
}

const char *EditSession::ToolName(DrawTool tool)
{
    switch (tool) {
    case DrawTool::Pen: return "pen";
    case DrawTool::Line: return "line";
    case DrawTool::Rectangle: return "rectangle";
    case DrawTool::FilledRectangle: return "filled rectangle";
    case DrawTool::Ellipse: return "ellipse";
    case DrawTool::FilledEllipse: return "filled ellipse";
    case DrawTool::Select: return "selection";
    }
    return "";
}

void EditSession::ChooseTool(DrawTool tool)
{
    FinishStroke();
    if (tool != DrawTool::Select)
        DropSelection();
    m_tool = tool;
    static const char *const how[] = {"click and drag as always",
        "drag from one end to the other; Shift keeps it at 0, 45 or 90 degrees",
        "drag from corner to corner; Shift makes it square",
        "drag from corner to corner; Shift makes it square",
        "drag across its box; Shift makes it a circle",
        "drag across its box; Shift makes it a circle",
        "drag a rectangle of dots, then drag it or move it with the arrows"};
    said(std::string("Tool: ") + ToolName(tool) + ": " + how[int(tool)]);
}

void EditSession::ToggleMirror(bool leftRight)
{
    FinishStroke();
    const int n = m_grid.GridSize;
    if (!m_mirror.axisX2)
        m_mirror.axisX2 = n;
    if (!m_mirror.axisY2)
        m_mirror.axisY2 = n;
    bool &on = leftRight ? m_mirror.leftRight : m_mirror.topBottom;
    on = !on;
    said(std::string(leftRight ? "Mirror left to right " : "Mirror top to bottom ")
        + (on ? "on" : "off"));
}

void EditSession::SetMirrorAxes(int axisX2, int axisY2)
{
    m_mirror.axisX2 = axisX2;
    m_mirror.axisY2 = axisY2;
}

void EditSession::SetDrawColor(TColor color)
{
    m_grid.SetDrawColor(color);
    said("Drawing colour " + ColorDescription(color));
}

void EditSession::SetBaseColor(TColor color)
{
    m_grid.BaseColor = color;
    said("Base colour " + ColorDescription(color) + " (the glyph as it was)");
}

void EditSession::ExchangeColors()
{
    std::swap(m_grid.DrawColor, m_grid.BaseColor);
    said("Drawing colour " + ColorDescription(m_grid.DrawColor) + ", base colour "
        + ColorDescription(m_grid.BaseColor));
}

void EditSession::liftSelection()
{
    if (m_lifted || !m_selection)
        return;
    m_under = m_grid.Dots;
    m_lift.clear();
    const CellBox &box = *m_selection;
    for (int r = box.r; r < box.r + box.h; ++r)
        for (int c = box.c; c < box.c + box.w; ++c) {
            m_lift.push_back(m_grid.Dots[c][r]);
            m_under[c][r] = m_grid.BaseColor;
        }
    m_lifted = true;
}

void EditSession::stampSelection()
{
    m_grid.Dots = m_under;
    const CellBox &box = *m_selection;
    const int n = m_grid.GridSize;
    for (int k = 0; k < box.w * box.h; ++k) {
        const Cell cell {box.c + k % box.w, box.r + k / box.w};
        if (cell.c >= 0 && cell.r >= 0 && cell.c < n && cell.r < n)
            m_grid.at(cell) = m_lift[std::size_t(k)];
    }
}

template <typename Change>
bool EditSession::onSelection(const char *what, const std::string &result, Change c)
{
    if (!m_selection)
        return false;
    FinishStroke();
    {
        HistoryStep step(m_history, m_grid, what);
        liftSelection();
        c(m_lift, *m_selection);
        stampSelection();
    }
    if (m_view.GridShown)
        m_view.RedrawGrid();
    said(result);
    return true;
}

void EditSession::MoveSelection(int dx, int dy)
{
    if (!m_selection)
        return;
    onSelection("a move of the selection", "", [dx, dy](std::vector<TColor> &, CellBox &box) {
        box.c += dx;
        box.r += dy;
    });
    said("Moved the selection to " + at({m_selection->c, m_selection->r}));
}

void EditSession::DropSelection()
{
    if (!m_selection)
        return;
    if (m_stroking && (m_gesture == Gesture::Selecting || m_gesture == Gesture::Moving))
        FinishStroke();
    m_selection.reset();
    m_lifted = false;
    m_lift.clear();
    said("Dropped the selection");
}

void EditSession::ClearSelection()
{
    const TColor base = m_grid.BaseColor;
    if (!onSelection("a clear", "Cleared the selection to the base colour",
            [base](std::vector<TColor> &dots, CellBox &) {
                std::fill(dots.begin(), dots.end(), base);
            }))
        m_services.beeper->Beep();
}

void EditSession::CutSelection()
{
    if (!m_selection) {
        m_services.beeper->Beep();
        return;
    }
    Copy();
    ClearSelection();
    said("Cut the selection to the clipboard");
}

void EditSession::Arrow(int dx, int dy)
{
    const int n = m_grid.GridSize;
    if (m_selection && !m_keyGesture) {
        MoveSelection(dx, dy);
        return;
    }
    if (!m_keyCursor)
        m_keyCursor = Cell {n / 2, n / 2};
    else
        m_keyCursor = Cell {
            std::clamp(m_keyCursor->c + dx, 0, n - 1), std::clamp(m_keyCursor->r + dy, 0, n - 1)};
    if (m_keyGesture) {
        const auto [x, y] = middleOf(*m_keyCursor);
        StrokeTo(x, y);
    }
    if (!m_stroking)
        said(DotDescription(*m_keyCursor));
}

void EditSession::KeySpace(bool paint)
{
    if (!m_keyCursor) {
        Arrow(0, 0);
        return;
    }
    if (m_keyGesture) {
        FinishStroke();
        return;
    }
    const auto [x, y] = middleOf(*m_keyCursor);
    Press(x, y, paint ? Tool::Paint : Tool::Toggle);
    if (m_tool == DrawTool::Pen)
        FinishStroke();
    else
        m_keyGesture = m_stroking;
}

std::string EditSession::DotDescription(Cell cell) const
{
    return "Column " + std::to_string(cell.c) + ", row " + std::to_string(cell.r) + ": "
        + ColorDescription(m_grid.at(cell));
}

} // namespace vexa
