#pragma once

#include "grid/grid_view.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <limits>

namespace vexa {

/// The grid canvas on a QImage that stands for the window's client area. Rectangles cover the
/// pixels a Windows-style canvas would: corners put in order, right column and bottom row left out.
class ImageCanvas : public GridCanvas
{
public:
    explicit ImageCanvas(QImage &surface);

    void SetPenColor(TColor color) override;
    void SetBrushColor(TColor color) override;
    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    /// The surface's bits are taken once for the whole session: each QImage::bits() checks
    /// whether the image is shared (and detaches it if so), which a cell need not pay again.
    void BeginPaint() override;
    void EndPaint() override;

    /// The area painted since the last call, for the window to show.
    QRect takeDirty();

private:
    inline void fill(int x0, int y0, int x1, int y1, QRgb pixel);

    QImage &m_surface;
    TColor m_penColor = clBlack;
    QRgb m_pen = qRgb(0, 0, 0);
    QRgb m_brush = qRgb(255, 255, 255);
    int m_dirtyLeft = std::numeric_limits<int>::max(), m_dirtyTop = std::numeric_limits<int>::max();
    int m_dirtyRight = std::numeric_limits<int>::min(),
        m_dirtyBottom = std::numeric_limits<int>::min();
    uchar *m_bits = nullptr; ///< during a paint session, with the surface's sizes
    int m_width = 0, m_height = 0;
    qsizetype m_stride = 0;
    int m_sessions = 0;
};

/// The pixel a colour shows as: its red, green and blue bytes.
QRgb toRgb(TColor color);
/// The same as a QColor, for palettes and dialogs.
QColor toQColor(TColor color);

} // namespace vexa
