#pragma once

#include "grid/dot_grid.h"
#include "grid/edit_history.h"

#include <string>

namespace vexa {

/// The glyph being edited as a document: its dots, their undo history, the file it belongs to,
/// and its dots as that file was last loaded or saved, which tell whether it has unsaved changes.
/// The gestures and commands of an editing session change it; it knows nothing of them.
class GlyphDocument
{
public:
    explicit GlyphDocument(int gridSize)
        : m_grid(gridSize)
    {
    }

    DotGrid &grid() { return m_grid; }
    const DotGrid &grid() const { return m_grid; }
    EditHistory &history() { return m_history; }
    const EditHistory &history() const { return m_history; }

    /// Whether the dots differ from those last loaded or saved, or from the black start.
    bool HasUnsavedChanges() const { return m_grid.Dots != m_savedDots; }
    /// The dot file last loaded or saved; empty before either, and after a new glyph.
    const std::string &CurrentName() const { return m_currentName; }

    /// Within a history step that gave the grid another glyph (a load, a page, a new glyph):
    /// the glyph now belongs to name (empty: to no file) as it stands, and undoing the step gives
    /// the document before it back.
    void Become(const std::string &name);
    /// The glyph was saved as name: it stands saved, there and in every step that returns to it.
    void Saved(const std::string &name);
    /// Undo (back) or Redo: the dots, the file's name and its saved state as the step left
    /// them; the cells that changed. what: the step's name, nullptr when there was none.
    Cells Travel(bool back, const char *&what);

private:
    DotGrid m_grid;
    EditHistory m_history;
    DotGrid::DotArray m_savedDots {};
    std::string m_currentName;
};

} // namespace vexa
