#pragma once

#include "grid/dot_grid.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vexa {

/// The undo and redo steps of one glyph. A step is whatever changed between Begin and End: the
/// dots that changed (only those, so a toggle costs a few bytes), the base colour, which the
/// toggle rule compares with, and for a load, a page or a new glyph the document the glyph
/// belongs to. The drawing colour is a tool setting, not part of the glyph.
class EditHistory
{
public:
    /// The document a glyph belongs to: its file (empty for none) and the dots as that file was
    /// last loaded or saved, which tell whether the glyph has unsaved changes.
    struct Document {
        std::string name;
        DotGrid::DotArray saved {};
    };

    /// Keeps at most maxSteps undo steps and about maxBytes of them; the oldest go first.
    explicit EditHistory(std::size_t maxSteps = 1000, std::size_t maxBytes = 8u << 20);

    /// Notes the glyph as it is before a change. Nested calls belong to the outermost change.
    void Begin(const DotGrid &grid);
    /// Makes what changed since the matching Begin one step, when anything did; a new step drops
    /// the redo steps. The outermost End names the step ("a stroke"), for the status line.
    void End(const DotGrid &grid, const char *what = "a change");
    /// Between Begin and End: the change takes the glyph from one document to another. The step
    /// is kept even when no dot changed, and undoing it gives the first document back.
    void SetDocument(Document before, Document after);
    /// After the glyph was saved as name: every step that returns to that document finds it
    /// saved with these dots, as the file now holds them.
    void NoteSaved(const std::string &name, const DotGrid::DotArray &saved);

    bool CanRedo() const { return !m_redo.empty(); }
    /// What the next Undo and Redo would take back or do again; nullptr when nothing.
    const char *UndoName() const { return m_undo.empty() ? nullptr : m_undo.back().what; }
    const char *RedoName() const { return m_redo.empty() ? nullptr : m_redo.back().what; }
    std::size_t UndoSteps() const { return m_undo.size(); }

    using Cells = vexa::Cells;
    /// Puts the glyph back as it was before the last step; returns the cells that changed. When
    /// the step changed the document, document (if given) is set to the one before it.
    Cells Undo(DotGrid &grid, Document *document = nullptr);
    /// Applies the last undone step again; returns the cells that changed. When the step changed
    /// the document, document (if given) is set to the one after it.
    Cells Redo(DotGrid &grid, Document *document = nullptr);

private:
    struct Dot {
        std::uint16_t c, r;
        TColor before, after;
    };
    struct DocumentMove {
        Document before, after;
    };
    struct Step {
        std::vector<Dot> dots;
        TColor baseBefore, baseAfter;
        const char *what;
        std::unique_ptr<DocumentMove> document; ///< only for a step that changed it
        std::size_t bytes() const
        {
            return sizeof(Step) + dots.size() * sizeof(Dot)
                + (document ? sizeof(DocumentMove) + document->before.name.size()
                            + document->after.name.size()
                            : 0);
        }
    };
    static Cells apply(const Step &step, DotGrid &grid, bool forward, Document *document);

    std::size_t m_maxSteps, m_maxBytes;
    int m_depth = 0;
    DotGrid::DotArray m_before {};
    TColor m_baseBefore = clBlack;
    std::unique_ptr<DocumentMove> m_document;
    std::deque<Step> m_undo, m_redo;
    std::size_t m_bytes = 0;
};

} // namespace vexa
