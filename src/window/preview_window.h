#pragma once
// The preview (F2): the glyph at 1, 2, 4 and 8 pixels a dot, and as a format or target of the
// table shows it, with round dots for an LED panel; it follows every edit and stays beside its
// editor.

#include "grid/dot_grid.h"

#include <optional>

#include <QImage>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QSettings;

namespace vexa {

class GlyphPreview : public QWidget
{
public:
    /// settings, when given, keep the choices between runs; they must outlive the preview.
    explicit GlyphPreview(QWidget *parent = nullptr, QSettings *settings = nullptr);

    /// Draws the glyph again, as the chosen format shows it.
    void Show(const DotGrid &grid);
    /// The picture the preview shows: the glyph at 1, 2, 4 and 8 pixels a dot, side by side, 4
    /// pixels apart, on the window's grey.
    const QImage &picture() const { return m_picture; }
    QComboBox *formats() const { return m_formats; }
    QCheckBox *ledDots() const { return m_led; }
    /// Whether an alpha or mono format shows in the glyph's own colours (its drawing colour lit
    /// over its base colour) rather than white over black.
    QCheckBox *ownColors() const { return m_own; }
    /// What the last drawing could not show ("indexed holds at most 256 colours"), or empty.
    const QString &problem() const { return m_problem; }
    /// How many of the sizes the window shows, from the smallest: 4, or fewer where the screen
    /// has no room for all of them beside the editor. The picture keeps all four.
    void ShowScales(int count);
    int scalesShown() const { return m_scalesShown; }
    /// Where the picture lies in the window, under the choices and the sizes' labels.
    int pictureTop() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QComboBox *m_formats = nullptr;
    QCheckBox *m_led = nullptr;
    QCheckBox *m_own = nullptr;
    QSettings *m_settings = nullptr;
    QImage m_picture;
    QString m_problem;
    int m_scalesShown = 4;
    int shownWidth() const;
    int shownHeight() const;
    void fitRoom();
    std::optional<DotGrid> m_last;
};

/// A side of a window that another may go to.
enum class Side { Right, Left, Below, Above };

/// Where a window of the given size goes beside another's frame: on the first of the sides
/// (to its right, else its left, else below it), 8 pixels off, where the available part of the
/// screen holds it whole; else where it covers the least of the frame, kept on the screen.
QPoint placeBeside(QRect frame, QSize size, QRect available,
    std::initializer_list<Side> sides = {Side::Right, Side::Left, Side::Below});
/// The same place where a side has room, else none.
std::optional<QPoint> placeWithRoom(QRect frame, QSize size, QRect available,
    std::initializer_list<Side> sides = {Side::Right, Side::Left, Side::Below});

} // namespace vexa
