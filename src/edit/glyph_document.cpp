/*
 * Keeps the saved dots and the file name in step with the undo history: both are handed over when
 * the glyph changes or is saved, and taken back on undo and redo.
 */
#include "edit/glyph_document.h"

namespace vexa {

void GlyphDocument::Become(const std::string &name)
{
    // Comes first, while the members still describe the document before the step.
    m_history.SetDocument({m_currentName, m_savedDots}, {name, m_grid.Dots});
    m_savedDots = m_grid.Dots;
    m_currentName = name;
}

void GlyphDocument::Saved(const std::string &name)
{
    m_savedDots = m_grid.Dots;
    m_currentName = name;
    m_history.NoteSaved(m_currentName, m_savedDots);
}

Cells GlyphDocument::Travel(bool back, const char *&what)
{
    what = back ? m_history.UndoName() : m_history.RedoName();
    EditHistory::Document document {m_currentName, m_savedDots};
    const Cells cells
        = back ? m_history.Undo(m_grid, &document) : m_history.Redo(m_grid, &document);
    m_currentName = document.name;
    m_savedDots = document.saved;
    return cells;
}

} // namespace vexa
