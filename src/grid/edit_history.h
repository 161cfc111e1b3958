#pragma once

#include "grid/dot_grid.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace vexa {

/// The undo and redo steps of one glyph. A step is whatever changed between Begin and End: the
/// dots that changed (only those, so a toggle costs a few bytes) and the base colour, which the
/// toggle rule compares with. The drawing colour is a tool setting, not part of the glyph.
class EditHistory
{
public:
    /// Keeps at most maxSteps undo steps and about maxBytes of them; the oldest go first.
    explicit EditHistory(std::size_t maxSteps = 1000, std::size_t maxBytes = 8u << 20);

    /// Notes the glyph as it is before a change. Nested calls belong to the outermost change.
    void Begin(const DotGrid &grid);
    /// Makes what changed since the matching Begin one step, when anything did; a new step drops
    /// the redo steps. The outermost End names the step ("a stroke"), for the status line.
    void End(const DotGrid &grid, const char *what = "a change");

    bool CanRedo() const { return !m_redo.empty(); }
    /// What the next Undo and Redo would take back or do again; nullptr when nothing.
    const char *UndoName() const { return m_undo.empty() ? nullptr : m_undo.back().what; }
    const char *RedoName() const { return m_redo.empty() ? nullptr : m_redo.back().what; }
    std::size_t UndoSteps() const { return m_undo.size(); }

    using Cells = vexa::Cells;
    /// Puts the glyph back as it was before the last step; returns the cells that changed.
    Cells Undo(DotGrid &grid);
    /// Applies the last undone step again; returns the cells that changed.
    Cells Redo(DotGrid &grid);

private:
    struct Dot {
        std::uint16_t c, r;
        TColor before, after;
    };
    struct Step {
        std::vector<Dot> dots;
        TColor baseBefore, baseAfter;
        const char *what;
        std::size_t bytes() const { return sizeof(Step) + dots.size() * sizeof(Dot); }
    };
    static Cells apply(const Step &step, DotGrid &grid, bool forward);

    std::size_t m_maxSteps, m_maxBytes;
    int m_depth = 0;
    DotGrid::DotArray m_before {};
    TColor m_baseBefore = clBlack;
    std::deque<Step> m_undo, m_redo;
    std::size_t m_bytes = 0;
};

} // namespace vexa
