#pragma once
// What the core asks of the desktop, each behind a small interface that the window implements
// with Qt and the tests with fakes that count and script: the canvas the grid is painted on,
// the beep, the colour and file dialogs, a round of the window's events, the message box for
// failures, the clipboard and the question before a glyph is dropped.

#include "grid/color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexa {

/// The drawing surface the view paints on. A rectangle is drawn with its corners put in order and
/// its right-most column and bottom row left out, outlined with a 1-pixel pen and filled.
class GridCanvas
{
public:
    virtual ~GridCanvas() = default;
    virtual void SetPenColor(TColor color) = 0;
    /// Copy and solid are a canvas's defaults and the only ones used; a canvas that has no other
    /// modes need not hear of them.
    virtual void SetPenModeCopy() { }
    virtual void SetBrushStyleSolid() { }
    virtual void SetBrushColor(TColor color) = 0;
    virtual void Rectangle(int X1, int Y1, int X2, int Y2) = 0;
    /// Many rectangles follow, until EndPaint: a canvas may take its surface once for all of
    /// them. Sessions may nest; nothing else touches the surface meanwhile.
    virtual void BeginPaint() { }
    virtual void EndPaint() { }
};

/// A paint session on a canvas for as long as it lives.
class PaintSession
{
public:
    explicit PaintSession(GridCanvas &canvas)
        : m_canvas(canvas)
    {
        m_canvas.BeginPaint();
    }
    ~PaintSession() { m_canvas.EndPaint(); }
    PaintSession(const PaintSession &) = delete;
    PaintSession &operator=(const PaintSession &) = delete;

private:
    GridCanvas &m_canvas;
};

/// The system beep.
class Beeper
{
public:
    virtual ~Beeper() = default;
    virtual void Beep() = 0;
};

/// The colour dialog: a colour with top byte 0 when accepted, nothing when cancelled.
/// It opens on the colour last accepted in it, black at first.
class ColorChooser
{
public:
    virtual ~ColorChooser() = default;
    virtual std::optional<TColor> ChooseColor() = 0;
};

/// The open or save dialog: one full path, or nothing when cancelled.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    virtual std::optional<std::string> ChooseFile() = 0;
};

/// Lets the window handle every event waiting for it, then returns.
class EventPump
{
public:
    virtual ~EventPump() = default;
    virtual void PumpEvents() = 0;
};

/// Shows a failure to the user. Only the window decides how.
class ErrorReporter
{
public:
    virtual ~ErrorReporter() = default;
    virtual void ReportError(const std::string &message) = 0;
};

/// What is on the clipboard for a paste: a glyph in Vexa's own form (its size and dot file), a
/// picture (its size and pixels, 0xRRGGBB, row by row), both or neither.
struct ClipboardContent {
    int glyphSize = 0;
    std::string dots;
    int width = 0, height = 0; ///< a picture's, even one too large to be read
    std::vector<std::uint32_t> pixels; ///< 0xRRGGBB row by row, for a picture of at most 32 x 32
    std::optional<std::uint32_t> base; ///< 0xRRGGBB: the base colour Vexa copied it with
};

/// The system clipboard.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    /// Puts the glyph there both in Vexa's own form and as a picture of one pixel a dot, with the
    /// base colour it was drawn on.
    virtual void Put(int glyphSize, const std::string &dots,
        const std::vector<std::uint32_t> &pixels, std::uint32_t base)
        = 0;
    /// Puts part of a glyph there as a picture of one pixel a dot, width x height, row by row.
    virtual void PutPicture(
        int width, int height, const std::vector<std::uint32_t> &pixels, std::uint32_t base)
        = 0;
    virtual ClipboardContent Get() = 0;
};

/// The answer to "the glyph has changed: save it first?".
enum class CloseChoice { Save, Discard, Cancel };

} // namespace vexa
