#pragma once

#include "edit/build_config.h"
#include "files/file_commands.h"
#include "grid/color_commands.h"
#include "grid/dot_grid.h"
#include "grid/edit_history.h"
#include "grid/grid_view.h"

#include <functional>
#include <string>

namespace vexa {

/// The answer to "the glyph has changed: save it first?".
enum class CloseChoice { Save, Discard, Cancel };

/// What an editing session asks of the desktop: the dialogs, the beep, the message box, the
/// question before the glyph is discarded, a line of status, and closing the window.
struct SessionServices {
    Beeper *beeper = nullptr;
    ColorChooser *colorChooser = nullptr;
    FileChooser *openChooser = nullptr;
    FileChooser *saveChooser = nullptr;
    EventPump *pump = nullptr;
    ErrorReporter *errors = nullptr;
    std::function<CloseChoice()> askDiscard;
    /// A line for the window's status, and a detail to show on request (may be empty).
    std::function<void(const std::string &text, const std::string &detail)> status;
    std::function<void()> closeWindow;
};

/// One glyph being edited, below any window: the grid and its colours, the view that paints it
/// on a canvas, the undo history, the dots as last loaded or saved, and the current file's name.
/// Every command of the editor runs here; the window only forwards events and shows the canvas.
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

    /// Whether the dots differ from those last loaded or saved, or from the black start.
    bool HasUnsavedChanges() const { return m_grid.Dots != m_savedDots; }
    /// The dot file last loaded or saved; empty before either.
    const std::string &CurrentName() const { return m_currentName; }

    /// "Load": the open dialog, then the file; one undo step.
    CommandResult Load();
    /// The same Load of a file already chosen (named on the command line).
    CommandResult Open(const std::string &path);
    /// "Save": the save dialog, then both files.
    CommandResult Save();
    /// Ctrl+S: both files under the current name, or the Save dialog when there is none.
    CommandResult SaveToCurrent();
    /// Page Down (step 1) and Page Up (-1): the next dot file of the current file's folder that
    /// loads, after MayDiscard; what could not be loaded on the way is passed over and said once
    /// in the status. A beep at the end of the folder, or before any file.
    void Page(int step);
    /// Whether the glyph may be dropped: yes when nothing changed, otherwise as the question is
    /// answered (its Save must succeed). Asked by closing and by paging.
    bool MayDiscard();
    /// Closes the window, which asks MayDiscard first.
    void RequestClose();

    /// "Flash", "Color", "BaseColor" and "ReWrite".
    void Flash();
    void ChooseDrawColor();
    void ChooseBaseColor();
    void ReWrite();
    /// The last change of the dots undone, and done again; the cells it touched repainted.
    void Undo();
    void Redo();

    /// A press at client pixel (X, Y): the toggle, and on a cell the start of a stroke. The press
    /// and the stroke are one undo step.
    void Press(int X, int Y);
    /// The pointer moved to (X, Y) with a button held: every cell along the way since the last
    /// point takes the colour the press gave its cell. Returns whether a cell was painted.
    bool StrokeTo(int X, int Y);
    /// The button let go, or another command: the stroke's undo step ends.
    void FinishStroke();

private:
    CommandResult load(FileChooser &chooser);
    CommandResult save(FileChooser &chooser);

    const BuildConfig &m_build;
    SessionServices m_services;
    DotGrid m_grid;
    GridView m_view;
    EditHistory m_history;
    DotGrid::DotArray m_savedDots {};
    std::string m_currentName;
    bool m_stroking = false;
    TColor m_strokeColour = clBlack;
    int m_strokeX = 0, m_strokeY = 0;
};

} // namespace vexa
