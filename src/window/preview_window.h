#pragma once
// The preview (F2): the glyph at 1, 2 and 4 pixels a dot, and as a format or target of the table
// shows it, with round dots for an LED panel; it follows every edit.

#include "grid/dot_grid.h"

#include <optional>

#include <QImage>
#include <QWidget>

class QCheckBox;
class QComboBox;

namespace vexa {

class GlyphPreview : public QWidget
{
public:
    explicit GlyphPreview(QWidget *parent = nullptr);

    /// Draws the glyph again, as the chosen format shows it.
    void Show(const DotGrid &grid);
    /// The picture the preview shows: the glyph at 1, 2, 4 and 8 pixels a dot, side by side, 4
    /// pixels apart, on the window's grey.
    const QImage &picture() const { return m_picture; }
    QComboBox *formats() const { return m_formats; }
    QCheckBox *ledDots() const { return m_led; }
    /// What the last drawing could not show ("indexed holds at most 256 colours"), or empty.
    const QString &problem() const { return m_problem; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QComboBox *m_formats = nullptr;
    QCheckBox *m_led = nullptr;
    QImage m_picture;
    QString m_problem;
    std::optional<DotGrid> m_last;
};

} // namespace vexa
