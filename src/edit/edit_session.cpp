#include "edit/edit_session.h"

#include "edit/editor_commands.h"

#include "files/dot_file.h"
#include "files/file_errors.h"
#include "files/folder_pages.h"
#include "files/names.h"
#include "files/names.h"
#include "grid/glyph_transforms.h"

#include <algorithm>
#include <cmath>
#include <optional>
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
    HistoryStep step(m_history, m_grid, "a load");
    RememberingChooser remembering(chooser);
    const CommandResult result = LoadCommand(m_grid, remembering, *m_services.errors);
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
        said("Saved " + shownName(names.dotPath) + " and " + shownName(names.exportPath));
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
    std::optional<std::string> next
        = m_currentName.empty() ? std::nullopt : m_pages.Neighbour(m_currentName, m_build, step);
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
    if (MayDiscard(step > 0 ? "opening the next glyph" : "opening the previous glyph")
        && Open(*next) == CommandResult::Done && !skippedText.empty())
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

void EditSession::Flash()
{
    FinishStroke();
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
    HistoryStep step(m_history, m_grid, "BaseColor");
    BaseColorCommand(m_grid, *m_services.colorChooser, *m_services.beeper, m_view);
    said("Base colour " + ColorDescription(m_grid.BaseColor));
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
    const char *way = dx < 0 ? "left" : dx > 0 ? "right" : dy < 0 ? "up" : "down";
    change("a shift", std::string("Shifted the glyph ") + way, [&] { ShiftDots(m_grid, dx, dy); });
}

void EditSession::FlipHorizontally()
{
    change("a flip", "Flipped the glyph left to right", [&] { vexa::FlipHorizontally(m_grid); });
}

void EditSession::FlipVertically()
{
    change("a flip", "Flipped the glyph top to bottom", [&] { vexa::FlipVertically(m_grid); });
}

void EditSession::Rotate(bool clockwise)
{
    change("a rotation",
        clockwise ? "Turned the glyph clockwise" : "Turned the glyph anticlockwise",
        [&] { RotateQuarter(m_grid, clockwise); });
}

void EditSession::SwapColors()
{
    change("a colour swap", "Swapped the drawing and the base colour in the glyph",
        [&] { vexa::SwapColors(m_grid, m_grid.DrawColor, m_grid.BaseColor); });
}

void EditSession::Copy()
{
    FinishStroke();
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
    if (clip.glyphSize == n && clip.dots.size() == DotFileSize(n)) {
        ReadDotFile(reinterpret_cast<const unsigned char *>(clip.dots.data()), pasted);
    } else if (clip.width == n && clip.height == n && clip.pixels.size() == std::size_t(n * n)) {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const std::uint32_t rgb = clip.pixels[std::size_t(r * n + c)];
                pasted.Dots[c][r] = rgbColor(int(rgb >> 16), int(rgb >> 8), int(rgb));
            }
    } else {
        const std::string size = std::to_string(n);
        std::string message = "The clipboard holds ";
        if (clip.glyphSize)
            message += "a " + std::to_string(clip.glyphSize) + "\u00D7"
                + std::to_string(clip.glyphSize) + " glyph; this " + size + "\u00D7" + size
                + " editor pastes another size only as " + "a picture of " + size + "\u00D7" + size
                + " pixels.";
        else if (clip.width > 0)
            message += "a picture of " + std::to_string(clip.width) + "\u00D7"
                + std::to_string(clip.height) + " pixels; a " + size + "\u00D7" + size
                + " glyph takes one of exactly " + size + "\u00D7" + size + ".";
        else
            message += "no glyph and no picture.";
        m_services.errors->ReportError(message);
        said("Nothing pasted");
        return;
    }
    change("a paste", clip.glyphSize == n ? "Pasted a glyph" : "Pasted a picture",
        [&] { m_grid.Dots = pasted.Dots; });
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
    if (tool == Tool::Fill) {
        if (!hit)
            return;
        m_history.Begin(m_grid);
        const Cells filled = FloodFill(m_grid, *hit, m_grid.DrawColor);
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
    // The press and the drag that follows it are one step.
    m_stroking = true;
    m_strokePainted = false;
    m_strokeTool = tool;
    m_strokeColor = m_grid.at(*hit);
    m_strokeX = X;
    m_strokeY = Y;
    said(tool == Tool::Paint
            ? "Painted column " + std::to_string(hit->c) + ", row " + std::to_string(hit->r)
            : "Toggled column " + std::to_string(hit->c) + ", row " + std::to_string(hit->r));
}

bool EditSession::StrokeTo(int X, int Y)
{
    if (!m_stroking)
        return false;
    // Every cell along the way, however fast the pointer moves: steps of at most 4 pixels cannot
    // jump over a 9-pixel hit area.
    const int fromX = m_strokeX, fromY = m_strokeY;
    const int steps = std::max(1, int(std::ceil(std::hypot(X - fromX, Y - fromY) / 4.0)));
    bool painted = false;
    for (int i = 1; i <= steps; ++i)
        painted = m_view.PaintAt(fromX + (X - fromX) * i / steps, fromY + (Y - fromY) * i / steps,
                      m_strokeColor)
            || painted;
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
    if (!m_stroking)
        return;
    m_stroking = false;
    m_history.End(m_grid, strokeName());
}

const char *EditSession::strokeName() const
{
    // A toggle dragged on over other dots is a stroke.
    if (m_strokeTool == Tool::Paint)
        return "a paint stroke";
    return m_strokePainted ? "a stroke" : "a toggle";
}

} // namespace vexa
