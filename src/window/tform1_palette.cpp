// The palette under the grid: a swatch for each colour, marked where it is the drawing or the
// base colour; a click sets the one, a right click the other.
#include "window/tform1.h"

#include "window/editor_app.h"
#include "window/qt_services.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace vexa {

// Builds the two swatches for the drawing and base colours and the palette's sixteen coloured
// squares, and turns a press on a square into a colour change. Each square knows its own colour
// and its two marks and reports a press through its callback, which createPalette sets. That
// callback changes the session first and then refreshes the window, so what is shown follows the
// new colour.
void TForm1::createSwatches(const FormLayout &layout)
{
    int left = layout.swatches.left;
    for (QLabel **swatch : {&drawSwatch, &baseSwatch}) {
        *swatch = new QLabel(this);
        (*swatch)->setObjectName(
            swatch == &drawSwatch ? QStringLiteral("DrawSwatch") : QStringLiteral("BaseSwatch"));
        (*swatch)->setGeometry(
            left, layout.swatches.top, layout.swatches.size, layout.swatches.size);
        (*swatch)->setFrameStyle(QFrame::Box | QFrame::Plain);
        (*swatch)->setAutoFillBackground(true);
        (*swatch)->setAlignment(Qt::AlignCenter);
        (*swatch)->setCursor(Qt::PointingHandCursor);
        (*swatch)->installEventFilter(this); // a click opens the colour dialog for it
        left += layout.swatches.step;
    }
}

PaletteSwatch::PaletteSwatch(TColor color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString::fromLatin1("%1: click for the drawing colour; Shift+click or right-click "
                                   "for the base colour")
                   .arg(fromCore(ColorDescription(color))));
}

void PaletteSwatch::mark(bool draw, bool base)
{
    // A repaint is asked for only when a mark changes, so repeated calls with the same state cost
    // nothing.
    if (draw == m_draw && base == m_base)
        return;
    m_draw = draw;
    m_base = base;
    update();
}

void PaletteSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect all = rect();
    painter.fillRect(all, toQColor(m_color));
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so without the
    // -1 the right and bottom edges would fall outside the widget.
    painter.drawRect(all.adjusted(0, 0, -1, -1));
    // Black and white together show on any colour.
    if (m_draw) {
        painter.setPen(QPen(Qt::white, 2));
        painter.drawRect(all.adjusted(2, 2, -2, -2));
        painter.setPen(Qt::black);
        painter.drawRect(all.adjusted(3, 3, -4, -4));
    }
    if (m_base) {
        const QPolygon corner({QPoint(all.right() - 8, all.bottom()),
            QPoint(all.right(), all.bottom()), QPoint(all.right(), all.bottom() - 8)});
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawPolygon(corner);
    }
}

void PaletteSwatch::mousePressEvent(QMouseEvent *event)
{
    // True asks for the base colour. Any button other than the right one, pressed without Shift,
    // gives false.
    if (picked)
        picked(event->button() == Qt::RightButton || (event->modifiers() & Qt::ShiftModifier));
}

void TForm1::createPalette(const FormLayout &layout)
{
    const auto &p = layout.palette;
    for (int i = 0; i < 16; ++i) {
        auto *swatch = new PaletteSwatch(kCodedColors[i], this);
        swatch->setObjectName(QStringLiteral("Palette%1").arg(i));
        // Fills row by row: with 8 columns, square 11 would stand in column 3 of row 1.
        swatch->setGeometry(
            p.left + (i % p.columns) * p.step, p.top + (i / p.columns) * p.step, p.size, p.size);
        // The colour is captured by value, so each square keeps its own after the loop moves on.
        swatch->picked = [this, color = kCodedColors[i]](bool base) {
            guarded([&] {
                if (base)
                    m_session->SetBaseColor(color);
                else
                    m_session->SetDrawColor(color);
            });
            if (m_build.HasReadout)
                ShowDrawColor();
            showState();
        };
        paletteSwatches.push_back(swatch);
    }
}

} // namespace vexa
