#include "window/image_canvas.h"

#include <algorithm>
#include <limits>

namespace vexa {

QRgb toRgb(TColor color)
{
    return qRgb(redOf(color), greenOf(color), blueOf(color));
}

QColor toQColor(TColor color)
{
    return QColor(toRgb(color));
}

ImageCanvas::ImageCanvas(QImage &surface)
    : m_surface(surface)
{
}

void ImageCanvas::SetPenColor(TColor color)
{
    m_penColor = color;
    m_pen = toRgb(color);
}

void ImageCanvas::SetBrushColor(TColor color)
{
    // Cells are painted with one colour for both, set one after the other.
    m_brush = color == m_penColor ? m_pen : toRgb(color);
}

inline void ImageCanvas::fill(int x0, int y0, int x1, int y1, QRgb pixel)
{
    // Clip to the surface; straight stores into the scan lines, no painter to set up per cell.
    // In a paint session the surface's bits and sizes are the session's, taken once: each
    // QImage::bits() checks whether the image is shared, and its sizes are calls into Qt.
    const bool held = m_bits != nullptr;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, held ? m_width : m_surface.width());
    y1 = std::min(y1, held ? m_height : m_surface.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const qsizetype stride = held ? m_stride : m_surface.bytesPerLine();
    uchar *row = (held ? m_bits : m_surface.bits()) + qsizetype(y0) * stride;
    for (int y = y0; y < y1; ++y, row += stride) {
        auto *line = reinterpret_cast<QRgb *>(row);
        std::fill(line + x0, line + x1, pixel);
    }
}

void ImageCanvas::Rectangle(int X1, int Y1, int X2, int Y2)
{
    // The pixels covered: [left, right) x [top, bottom) of the ordered corners.
    const int left = std::min(X1, X2), right = std::max(X1, X2);
    const int top = std::min(Y1, Y2), bottom = std::max(Y1, Y2);
    if (right - left < 1 || bottom - top < 1)
        return;
    fill(left, top, right, bottom, m_pen);
    if (m_brush != m_pen)
        fill(left + 1, top + 1, right - 1, bottom - 1, m_brush);
    // The bounds of what was painted, as plain numbers: a QRect union a cell costs more than
    // the cell's stores.
    m_dirtyLeft = std::min(m_dirtyLeft, left);
    m_dirtyTop = std::min(m_dirtyTop, top);
    m_dirtyRight = std::max(m_dirtyRight, right);
    m_dirtyBottom = std::max(m_dirtyBottom, bottom);
}

void ImageCanvas::BeginPaint()
{
    if (m_sessions++ == 0) {
        m_bits = m_surface.bits();
        m_width = m_surface.width();
        m_height = m_surface.height();
        m_stride = m_surface.bytesPerLine();
    }
}

void ImageCanvas::EndPaint()
{
    if (--m_sessions == 0)
        m_bits = nullptr;
}

QRect ImageCanvas::takeDirty()
{
    if (m_dirtyRight <= m_dirtyLeft)
        return QRect();
    const QRect dirty(
        m_dirtyLeft, m_dirtyTop, m_dirtyRight - m_dirtyLeft, m_dirtyBottom - m_dirtyTop);
    m_dirtyLeft = m_dirtyTop = std::numeric_limits<int>::max();
    m_dirtyRight = m_dirtyBottom = std::numeric_limits<int>::min();
    return dirty;
}

} // namespace vexa
