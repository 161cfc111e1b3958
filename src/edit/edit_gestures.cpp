// The gestures of an editing session: a press and the drag after it with the pen, a shape or
// the selection, the drawing tools and the mirror, the selection lifted, moved and dropped, and
// the keyboard cursor with Space as a press.
#include "edit/edit_session.h"

#include "grid/glyph_transforms.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vexa {

namespace {

/// The cell nearest a client pixel, kept inside the grid: where a shape or a selection reaches
/// when the pointer is on the lattice or past the grid's edge.
Cell cellNear(int n, int X, int Y)
{
    // Half a pixel is taken off first, so a pixel exactly on a multiple of CellPitch counts to the
    // cell before it. The clamp then turns a pointer left of or above the grid into 0 and one past
    // the far edge into n - 1.
    const auto along = [n](int pixel) {
        return std::clamp(int(std::floor((pixel - 0.5) / CellPitch)), 0, n - 1);
    };
    return {along(X - GridOriginX), along(Y - (GridOriginY - CellSize))};
}

/// The middle of a cell in client pixels.
std::pair<int, int> middleOf(Cell cell)
{
    // The keyboard feeds this point to Press and StrokeTo, so keys go through the same hit test as
    // the mouse.
    const CellRectangle rect = CellRect(cell);
    return {(rect.X1 + rect.X2) / 2, (rect.Y1 + rect.Y2) / 2};
}

std::string at(Cell cell)
{
    return "column " + std::to_string(cell.c) + ", row " + std::to_string(cell.r);
}

} // namespace

// Sets the cell and its mirror images, and repaints only dots whose colour really differs. The
// answer says whether any dot changed, from which StrokeTo decides that a stroke has painted
// something.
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

// Works in two stages: the tool's shape from a to b, then each of its cells with its mirror
// images, kept once however many cells map onto it. Tools that draw no shape give an empty list.
// Nothing is written to the grid here.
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
        // A constrained end can lie past the grid's edge, so cells outside are dropped before they
        // are mirrored or used as indices by the callers.
        if (cell.c < 0 || cell.r < 0 || cell.c >= n || cell.r >= n)
            continue;
        for (const Cell &image : m_mirror.Images(cell, n))
            if (std::find(cells.begin(), cells.end(), image) == cells.end())
                cells.push_back(image);
    }
    return cells;
}

// Sorts a press into one of four paths, in this order: pick, shape or selection, fill, pen.
// Shapes, moves and pen strokes leave m_stroking set and their history step open; StrokeTo
// continues them and FinishStroke closes the step. Picks and fills are complete when this returns.
void EditSession::Press(int X, int Y, Tool tool)
{
    FinishStroke(); // a second button pressed during a drag starts the next step
    const std::optional<Cell> hit = HitCell(m_grid.GridSize, X, Y);
    // Ctrl and Ctrl+Shift pick and fill in every tool; the eyedropper and the bucket do it
    // without them.
    if (m_tool == DrawTool::Eyedropper && tool != Tool::Fill)
        tool = Tool::Pick;
    if (m_tool == DrawTool::Bucket && tool != Tool::Pick)
        tool = Tool::Fill;
    // Picking changes no dot, so it opens no history step.
    if (tool == Tool::Pick) {
        if (!hit)
            return;
        m_grid.SetDrawColor(m_grid.at(*hit));
        m_services.beeper->Beep(); // as for a colour accepted in the dialog
        said("Drawing colour " + ColorDescription(m_grid.DrawColor) + ", taken from the glyph");
        return;
    }
    // The eyedropper has become Pick and the bucket Fill by now, so only the shape tools and
    // Select get in here.
    if (m_tool != DrawTool::Pen && tool != Tool::Fill) {
        if (!hit)
            return;
        m_strokeX = X;
        m_strokeY = Y;
        m_anchor = m_reach = *hit;
        m_stroking = true;
        if (m_tool == DrawTool::Select) {
            if (m_selection && m_selection->holds(*hit)) {
                // The step begins before StrokeTo lifts and stamps anything, so it holds the dots
                // as they were before the move.
                m_history.Begin(m_grid);
                m_gesture = Gesture::Moving;
                // The box as it stood at the press. StrokeTo works out each position from it and
                // not from the last one, so offsets do not add up during the drag.
                m_moveFrom = *m_selection;
                said("Moving the selection");
            } else {
                // A press outside the old selection lets it go and starts a box of one dot.
                // Marking out a box changes no dots, so there is no history step to open or close.
                DropSelection();
                m_gesture = Gesture::Selecting;
                m_selection = CellBox {hit->c, hit->r, 1, 1};
                said("Selecting from " + at(*hit));
            }
            return;
        }
        m_history.Begin(m_grid);
        m_gesture = Gesture::Shape;
        // A press made with Tool::Paint holds the constraint for the whole drag; StrokeTo combines
        // it with its own argument.
        m_constrain = tool == Tool::Paint;
        // Must be copied before the first shape is painted: StrokeTo takes the dots under an
        // outdated shape from here.
        m_beforeGesture = m_grid.Dots;
        m_shape = shapeCells(m_anchor, m_reach, m_constrain);
        for (const Cell &cell : m_shape)
            m_grid.at(cell) = paintColor();
        m_view.PaintCells(m_shape);
        said("Drawing a " + ToolShown() + " from " + at(*hit));
        return;
    }
    if (tool == Tool::Fill) {
        if (!hit)
            return;
        if (m_tool == DrawTool::Select)
            DropSelection();
        // One step spans the fills from the dot and from all its mirror images, so a single undo
        // takes them back together.
        m_history.Begin(m_grid);
        Cells filled;
        for (const Cell &image : m_mirror.Images(*hit, m_grid.GridSize))
            for (const Cell &cell : FloodFill(m_grid, image, paintColor()))
                filled.push_back(cell);
        m_history.End(m_grid, "a fill");
        m_view.PaintCells(filled);
        said("Filled " + std::to_string(filled.size()) + (filled.size() == 1 ? " dot" : " dots"));
        return;
    }
    // Opened before PaintAt or PressAt touches the dot, so that undo can restore it.
    m_history.Begin(m_grid);
    // The eraser paints the base colour, whatever the dot holds.
    if (m_erasing)
        tool = Tool::Paint;
    if (tool == Tool::Paint)
        m_view.PaintAt(X, Y, paintColor());
    else
        m_view.PressAt(X, Y);
    // A press that met no dot starts no drag, so its step is closed at once.
    if (!hit) {
        m_history.End(m_grid, "a toggle");
        return;
    }
    // The pressed dot already has its final colour; this carries that colour over to its mirror
    // images.
    if (m_mirror.leftRight || m_mirror.topBottom)
        paintMirrored(*hit, m_grid.at(*hit));
    // The press and the drag that follows it are one step.
    m_stroking = true;
    m_gesture = Gesture::Stroke;
    m_strokePainted = false;
    m_strokeTool = tool;
    // Read after the press has acted: the drag lays down whatever colour the press left on its
    // dot, instead of toggling each dot it meets.
    m_strokeColor = m_grid.at(*hit);
    m_strokeX = X;
    m_strokeY = Y;
    said(m_erasing ? "Erased column " + std::to_string(hit->c) + ", row " + std::to_string(hit->r)
            : tool == Tool::Paint
            ? "Painted column " + std::to_string(hit->c) + ", row " + std::to_string(hit->r)
            : "Toggled column " + std::to_string(hit->c) + ", row " + std::to_string(hit->r));
}

// Continues the gesture that Press began; without one it does nothing. The result tells whether
// dots were repainted, so it is false while a selection is only being marked out.
bool EditSession::StrokeTo(int X, int Y, bool constrain)
{
    if (!m_stroking)
        return false;
    if (m_gesture != Gesture::Stroke) {
        const Cell reach = cellNear(m_grid.GridSize, X, Y);
        const bool constrained = constrain || m_constrain;
        // Nothing to redo while the pointer stays within one cell and the constraint has not
        // changed.
        if (reach == m_reach && constrained == m_constrainNow)
            return false;
        m_reach = reach;
        m_constrainNow = constrained;
        if (m_gesture == Gesture::Shape) {
            // The list starts with the old shape's cells and gains the new ones, so the view
            // repaints both the dots given back and the dots drawn. The old shape must be undone
            // first, or dots that both shapes cover would be put back after being drawn.
            Cells changed = m_shape;
            for (const Cell &cell : m_shape)
                m_grid.at(cell) = m_beforeGesture[cell.c][cell.r];
            m_shape = shapeCells(m_anchor, m_reach, constrained);
            for (const Cell &cell : m_shape) {
                m_grid.at(cell) = paintColor();
                changed.push_back(cell);
            }
            m_view.PaintCells(changed);
            return true;
        }
        if (m_gesture == Gesture::Selecting) {
            // Both ends count, whichever way the drag goes: anchor column 7 and reach column 3
            // give c = 3 and w = 5.
            m_selection = CellBox {std::min(m_anchor.c, m_reach.c), std::min(m_anchor.r, m_reach.r),
                std::abs(m_reach.c - m_anchor.c) + 1, std::abs(m_reach.r - m_anchor.r) + 1};
            said("Selecting " + std::to_string(m_selection->w) + "\u00D7"
                + std::to_string(m_selection->h) + " dots");
            return false;
        }
        // Moving: the selection follows the pointer from where the press took it.
        liftSelection();
        // A box at column 5, pressed at column 6 with the pointer now at column 10, goes to 5 + 10
        // - 6 = 9. It may hang over the grid's edge; stampSelection leaves out what falls outside.
        m_selection->c = m_moveFrom.c + m_reach.c - m_anchor.c;
        m_selection->r = m_moveFrom.r + m_reach.r - m_anchor.r;
        stampSelection();
        m_view.RedrawGrid();
        return true;
    }
    // Every cell along the way, however fast the pointer moves: steps of at most 4 pixels cannot
    // jump over a 9-pixel hit area.
    const int fromX = m_strokeX, fromY = m_strokeY;
    // A move of 30 by 40 pixels is 50 long and takes 13 steps. At least one step is made, which
    // also keeps the divisions below from dividing by zero when the pointer has not moved.
    const int steps = std::max(1, int(std::ceil(std::hypot(X - fromX, Y - fromY) / 4.0)));
    // In the loop paintMirrored stands before the ||, so it still runs for each cell after an
    // earlier one has painted.
    bool painted = false;
    for (int i = 1; i <= steps; ++i)
        if (const std::optional<Cell> cell = HitCell(
                m_grid.GridSize, fromX + (X - fromX) * i / steps, fromY + (Y - fromY) * i / steps))
            painted = paintMirrored(*cell, m_strokeColor) || painted;
    m_strokeX = X;
    m_strokeY = Y;
    // Said once per stroke. From here on strokeName also calls a toggle a stroke.
    if (painted && !m_strokePainted) {
        m_strokePainted = true;
        said(std::string("Drew ") + strokeName());
    }
    return painted;
}

// Ends the gesture in progress and closes its history step. Commands call it first, so their own
// step does not begin inside an open one; with no gesture it only clears m_keyGesture.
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
        said("Drew a " + ToolShown() + " from " + at(m_anchor) + " to " + at(m_reach));
        break;
    // No End here, because Press opened no step for marking out a selection.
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

// Erasing is asked first because Press turns the eraser's strokes into Tool::Paint, which would
// otherwise be named a paint stroke.
const char *EditSession::strokeName() const
{
    // A toggle dragged on over other dots is a stroke.
    if (m_erasing)
        return "an eraser stroke";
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
    case DrawTool::Bucket: return "bucket";
    case DrawTool::Eyedropper: return "eyedropper";
    }
    return "";
}

std::string EditSession::ToolShown() const
{
    if (!m_erasing)
        return ToolName(m_tool);
    return m_tool == DrawTool::Pen ? "eraser" : std::string(ToolName(m_tool)) + ", erasing";
}

void EditSession::ChooseTool(DrawTool tool)
{
    // Has to come before m_tool changes, since FinishStroke names the finished shape after m_tool.
    FinishStroke();
    if (tool != DrawTool::Select)
        DropSelection();
    m_tool = tool;
    m_erasing = false;
    // Indexed by the tool's value, so the lines must stay in the order of DrawTool and a new tool
    // needs one here.
    static const char *const how[] = {"click and drag as always",
        "drag from one end to the other; Shift keeps it at 0, 45 or 90 degrees",
        "drag from corner to corner; Shift makes it square",
        "drag from corner to corner; Shift makes it square",
        "drag across its box; Shift makes it a circle",
        "drag across its box; Shift makes it a circle",
        "drag a rectangle of dots, then drag it or move it with the arrows",
        "click to fill the dot's region of one colour with the drawing colour",
        "click to take the dot's colour as the drawing colour"};
    said(std::string("Tool: ") + ToolName(tool) + ": " + how[int(tool)]);
}

void EditSession::ChooseEraser()
{
    // ChooseTool clears m_erasing, so it is set only afterwards.
    ChooseTool(DrawTool::Pen);
    m_erasing = true;
    said("Tool: eraser: click and drag to paint the base colour");
}

void EditSession::ToggleErasing()
{
    // The open stroke ends under the old setting, as strokeName reads m_erasing.
    FinishStroke();
    m_erasing = !m_erasing;
    said(m_erasing
            ? "Erasing with the " + std::string(ToolName(m_tool)) + ": it puts down the base colour"
            : "Tool: " + ToolShown());
}

void EditSession::ToggleMirror(bool leftRight)
{
    FinishStroke();
    const int n = m_grid.GridSize;
    // An axis of 0 counts as not set and becomes GridSize. Axes given through SetMirrorAxes are
    // otherwise kept when the mirror is switched on and off.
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

// Splits the glyph in two: m_lift takes the box's dots row by row, and m_under is the whole glyph
// with base colour where the box was. The grid itself stays as it is until stampSelection. Once
// lifted, further calls do nothing, so a moving selection does not pick up the dots it passes
// over. A box not yet lifted was made from cells inside the grid, so it needs no bounds check
// here.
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

// Rebuilds the whole grid from m_under and lays the lifted dots over it, so it can be repeated at
// any position without leaving traces of the last one.
void EditSession::stampSelection()
{
    m_grid.Dots = m_under;
    const CellBox &box = *m_selection;
    const int n = m_grid.GridSize;
    for (int k = 0; k < box.w * box.h; ++k) {
        // With a box 3 wide, k = 7 is column 1 and row 2 of the box.
        const Cell cell {box.c + k % box.w, box.r + k / box.w};
        const TColor dot = m_lift[std::size_t(k)];
        // Dots beyond the edge are skipped but stay in m_lift, so moving the box back shows them
        // again. An empty m_transparent equals no colour, and then every dot inside the grid is
        // laid down.
        if (cell.c >= 0 && cell.r >= 0 && cell.c < n && cell.r < n && dot != m_transparent)
            m_grid.at(cell) = dot;
    }
}

// The shared path for commands that work on the selection; false means there is none, and the
// caller then treats the whole glyph or beeps. The change gets the lifted dots and the box, and
// must leave exactly w * h dots, because stampSelection reads that many.
bool EditSession::onSelection(const char *what, const std::string &result,
    const std::function<void(std::vector<TColor> &, CellBox &)> &change)
{
    if (!m_selection)
        return false;
    FinishStroke();
    m_history.Begin(m_grid);
    liftSelection();
    change(m_lift, *m_selection);
    stampSelection();
    m_history.End(m_grid, what);
    if (m_view.GridShown)
        m_view.RedrawGrid();
    said(result);
    return true;
}

void EditSession::MoveSelection(int dx, int dy)
{
    if (!m_selection)
        return;
    // The result is left empty because the new position is known only after the move; the message
    // follows below.
    onSelection("a move of the selection", "", [dx, dy](std::vector<TColor> &, CellBox &box) {
        box.c += dx;
        box.r += dy;
    });
    said("Moved the selection to " + at({m_selection->c, m_selection->r}));
}

// The dots stay in the grid where they were last stamped; only the box and the lifted copy are
// forgotten.
void EditSession::DropSelection()
{
    if (!m_selection)
        return;
    // The gesture is finished while m_selection still has a value, since FinishStroke reads the
    // box for its message.
    if (m_stroking && (m_gesture == Gesture::Selecting || m_gesture == Gesture::Moving))
        FinishStroke();
    m_selection.reset();
    m_lifted = false;
    m_lift.clear();
    m_transparent.reset();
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
    // Copying comes first, because ClearSelection overwrites the lifted dots that Copy reads.
    Copy();
    ClearSelection();
    said("Cut the selection to the clipboard");
}

void EditSession::Arrow(int dx, int dy, ArrowStep step)
{
    const int n = m_grid.GridSize;
    const int by = step == ArrowStep::Four ? 4 : 1;
    // During a keyboard gesture the arrows drive the cursor even if a selection exists; otherwise
    // a box being marked out with the keys would move instead of growing.
    if (m_selection && !m_keyGesture) {
        if (step == ArrowStep::Edge) {
            // Against the grid's edge that way.
            const CellBox &box = *m_selection;
            // On a grid of 32, a box 5 wide at column 10 moves right by 32 - 5 - 10 = 17 and then
            // covers columns 27 to 31; to the left it moves by -10.
            MoveSelection(dx ? (dx < 0 ? -box.c : n - box.w - box.c) : 0,
                dy ? (dy < 0 ? -box.r : n - box.h - box.r) : 0);
        } else {
            MoveSelection(dx * by, dy * by);
        }
        return;
    }
    // A direction of 0 keeps its coordinate even with ArrowStep::Edge, so only the axis that was
    // asked for jumps.
    const auto along = [&](int at, int d) {
        if (step == ArrowStep::Edge && d)
            return d < 0 ? 0 : n - 1;
        return std::clamp(at + d * by, 0, n - 1);
    };
    // The first arrow only brings the cursor up in the middle of the grid; the ones after it move
    // it.
    if (!m_keyCursor)
        m_keyCursor = Cell {n / 2, n / 2};
    else
        m_keyCursor = Cell {along(m_keyCursor->c, dx), along(m_keyCursor->r, dy)};
    if (m_keyGesture) {
        const auto [x, y] = middleOf(*m_keyCursor);
        StrokeTo(x, y);
    }
    // While a gesture runs, its own message stays.
    if (!m_stroking)
        said(DotDescription(*m_keyCursor));
}

void EditSession::KeySpace(bool paint)
{
    // Without a cursor there is nowhere to press, so the first Space only places it.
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
    // The pen acts on one dot per Space. With a shape or the selection the gesture stays open for
    // the arrows until the next Space. The flag is set after Press, which clears it through
    // FinishStroke, and it stays false when a pick or a fill left no gesture open.
    if (m_tool == DrawTool::Pen)
        FinishStroke();
    else
        m_keyGesture = m_stroking;
}

} // namespace vexa
