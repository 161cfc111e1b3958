#include "edit/edit_session.h"

#include "files/dot_file.h"
#include "files/file_errors.h"
#include "files/folder_pages.h"
#include "files/path_names.h"
#include "files/save_names.h"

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
    HistoryStep step(m_history, m_grid);
    RememberingChooser remembering(chooser);
    const CommandResult result = LoadCommand(m_grid, m_view, remembering, *m_services.errors);
    if (result == CommandResult::Done) {
        m_savedDots = m_grid.Dots;
        m_currentName = *remembering.chosen;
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
    const CommandResult result = SaveCommand(
        m_grid, m_build, m_view, remembering, *m_services.pump, *m_services.errors);
    if (result == CommandResult::Done) {
        m_savedDots = m_grid.Dots;
        m_currentName = DeriveSaveNames(*remembering.chosen, m_build).dotPath;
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

bool EditSession::MayDiscard()
{
    if (!HasUnsavedChanges())
        return true;
    switch (m_services.askDiscard()) {
    case CloseChoice::Discard: return true;
    case CloseChoice::Save: return Save() == CommandResult::Done;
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
        = m_currentName.empty() ? std::nullopt : NeighbourDotFile(m_currentName, m_build, step);
    DotGrid probe(m_grid.GridSize);
    std::vector<std::string> skipped;
    std::string firstReason;
    for (; next; next = NeighbourDotFile(*next, m_build, step)) {
        std::string error;
        if (LoadDotFile(*next, probe, error))
            break;
        skipped.push_back(TerminalSafe(fileNameOf(*next)));
        if (firstReason.empty())
            firstReason = error;
    }
    if (!skipped.empty() && m_services.status) {
        std::string text = "Skipped ";
        for (std::size_t i = 0; i < skipped.size() && i < 3; ++i)
            text += (i ? ", " : "") + skipped[i];
        if (skipped.size() > 3)
            text += " and " + std::to_string(skipped.size() - 3) + " more";
        m_services.status(text + ", which cannot be loaded", firstReason);
    }
    if (!next) {
        m_services.beeper->Beep();
        return;
    }
    if (MayDiscard())
        Open(*next);
}

void EditSession::RequestClose()
{
    FinishStroke();
    if (m_services.closeWindow)
        m_services.closeWindow();
}

void EditSession::Flash()
{
    FinishStroke();
    HistoryStep step(m_history, m_grid);
    FlashCommand(m_grid, m_view);
}

void EditSession::ChooseDrawColor()
{
    ColorCommand(m_grid, *m_services.colorChooser, *m_services.beeper);
}

void EditSession::ChooseBaseColor()
{
    FinishStroke();
    HistoryStep step(m_history, m_grid);
    BaseColorCommand(m_grid, *m_services.colorChooser, *m_services.beeper, m_view);
}

void EditSession::ReWrite()
{
    m_view.ReWrite(m_build.ReWriteBeeps);
}

void EditSession::Undo()
{
    FinishStroke();
    const Cells cells = m_history.Undo(m_grid);
    if (m_view.GridShown) // before the first tick, the tick draws the grid
        m_view.PaintCells(cells);
}

void EditSession::Redo()
{
    FinishStroke();
    const Cells cells = m_history.Redo(m_grid);
    if (m_view.GridShown)
        m_view.PaintCells(cells);
}

void EditSession::Press(int X, int Y)
{
    FinishStroke(); // a second button pressed during a drag starts the next step
    m_history.Begin(m_grid);
    m_view.PressAt(X, Y);
    const std::optional<Cell> hit = HitCell(m_grid.GridSize, X, Y);
    if (!hit) {
        m_history.End(m_grid);
        return;
    }
    // The press and the drag that follows it are one step.
    m_stroking = true;
    m_strokeColour = m_grid.at(*hit);
    m_strokeX = X;
    m_strokeY = Y;
}

bool EditSession::StrokeTo(int X, int Y)
{
    if (!m_stroking)
        return false;
    // Every cell along the way, however fast the pointer moves: steps of at most 4 pixels cannot
    // jump over a 9-pixel hit area.
    const int fromX = m_strokeX, fromY = m_strokeY;
    const int steps
        = std::max(1, int(std::ceil(std::hypot(X - fromX, Y - fromY) / 4.0)));
    bool painted = false;
    for (int i = 1; i <= steps; ++i)
        painted = m_view.PaintAt(fromX + (X - fromX) * i / steps, fromY + (Y - fromY) * i / steps,
                      m_strokeColour)
            || painted;
    m_strokeX = X;
    m_strokeY = Y;
    return painted;
}

void EditSession::FinishStroke()
{
    if (!m_stroking)
        return;
    m_stroking = false;
    m_history.End(m_grid);
}

} // namespace vexa
