/*
 * Records changes to a glyph as steps and moves them between an undo and a redo stack. Begin
 * copies the dots and base colour, and End compares the grid with that copy to build a step. Undo
 * and Redo both go through apply, which writes either the old or the new values. m_bytes counts
 * the undo stack only.
 */
#include "grid/edit_history.h"

namespace vexa {

EditHistory::EditHistory(std::size_t maxSteps, std::size_t maxBytes)
    : m_maxSteps(maxSteps)
    , m_maxBytes(maxBytes)
{
}

void EditHistory::Begin(const DotGrid &grid)
{
    // Only the outermost Begin takes the copy; an inner one would lose the state from before the
    // whole change.
    if (m_depth++ > 0)
        return;
    m_before = grid.Dots;
    m_baseBefore = grid.BaseColor;
    m_document.reset();
}

void EditHistory::SetDocument(Document before, Document after)
{
    if (m_depth == 0)
        return;
    m_document.reset(new DocumentMove {std::move(before), std::move(after)});
}

void EditHistory::NoteSaved(const std::string &name, const DotGrid::DotArray &saved)
{
    // Redo steps need the new dots too, as they can also lead back to this document. The array has
    // a fixed size, so the byte counts stay right.
    for (std::deque<Step> *steps : {&m_undo, &m_redo})
        for (Step &step : *steps)
            if (step.document)
                for (Document *document : {&step.document->before, &step.document->after})
                    if (document->name == name)
                        document->saved = saved;
}

void EditHistory::End(const DotGrid &grid, const char *what)
{
    // Ignores an End without a Begin, and lets inner Ends only lower the depth.
    if (m_depth == 0 || --m_depth > 0)
        return;
    Step step {{}, m_baseBefore, grid.BaseColor, what, nullptr};
    step.document = std::move(m_document);
    for (int c = 0; c < grid.GridSize; ++c)
        for (int r = 0; r < grid.GridSize; ++r)
            if (grid.Dots[c][r] != m_before[c][r])
                step.dots.push_back(
                    {std::uint16_t(c), std::uint16_t(r), m_before[c][r], grid.Dots[c][r]});
    if (step.dots.empty() && step.baseBefore == step.baseAfter && !step.document)
        return;
    m_redo.clear();
    m_bytes += step.bytes();
    m_undo.push_back(std::move(step));
    // The newest step survives the byte limit even when it alone exceeds it, but the step limit
    // has no such exception.
    while (m_undo.size() > m_maxSteps || (m_bytes > m_maxBytes && m_undo.size() > 1)) {
        m_bytes -= m_undo.front().bytes();
        m_undo.pop_front();
    }
}

EditHistory::Cells EditHistory::apply(
    const Step &step, DotGrid &grid, bool forward, Document *document)
{
    if (step.document && document)
        *document = forward ? step.document->after : step.document->before;
    Cells cells;
    cells.reserve(step.dots.size());
    for (const Dot &d : step.dots) {
        grid.Dots[d.c][d.r] = forward ? d.after : d.before;
        cells.push_back({d.c, d.r});
    }
    grid.BaseColor = forward ? step.baseAfter : step.baseBefore;
    return cells;
}

EditHistory::Cells EditHistory::Undo(DotGrid &grid, Document *document)
{
    if (m_undo.empty())
        return {};
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    m_bytes -= step.bytes();
    Cells cells = apply(step, grid, false, document);
    m_redo.push_back(std::move(step));
    return cells;
}

EditHistory::Cells EditHistory::Redo(DotGrid &grid, Document *document)
{
    if (m_redo.empty())
        return {};
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    Cells cells = apply(step, grid, true, document);
    // No trimming is needed: Redo only gives back steps that fitted within the limits before they
    // were undone.
    m_bytes += step.bytes();
    m_undo.push_back(std::move(step));
    return cells;
}

} // namespace vexa
