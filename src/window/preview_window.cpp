#include "window/preview_window.h"

#include "formats/pixel_formats.h"
#include "formats/targets.h"
#include "outputs/glyph_outputs.h"
#include "window/image_canvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vexa {

namespace {

constexpr int kScales[] = {1, 2, 4, 8};
constexpr int kApart = 4;
constexpr int kTop = 40; ///< below the choices

} // namespace

GlyphPreview::GlyphPreview(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(tr("Preview"));
    m_formats = new QComboBox(this);
    m_formats->setObjectName(QStringLiteral("PreviewFormat"));
    m_formats->addItem(tr("the dots as they are"), QString());
    for (const PixelFormat &format : PixelFormats())
        m_formats->addItem(QString::fromLatin1(format.name), QString::fromLatin1(format.name));
    for (const LibraryTarget &target : LibraryTargets())
        m_formats->addItem(QString::fromLatin1(target.name), QString::fromLatin1(target.name));
    m_led = new QCheckBox(tr("Round LED dots"), this);
    m_led->setObjectName(QStringLiteral("PreviewLedDots"));
    auto *choices = new QHBoxLayout;
    choices->addWidget(m_formats);
    choices->addWidget(m_led);
    choices->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addStretch();
    const auto redraw = [this] {
        if (m_last)
            Show(*m_last);
    };
    connect(m_formats, &QComboBox::currentIndexChanged, this, redraw);
    connect(m_led, &QCheckBox::toggled, this, redraw);
}

void GlyphPreview::Show(const DotGrid &grid)
{
    if (!m_last || &grid != &*m_last)
        m_last.emplace(grid);
    const int n = grid.GridSize;
    DotGrid shown = grid;
    m_problem.clear();
    const std::string name = m_formats->currentData().toString().toStdString();
    if (!name.empty()) {
        FormatChoice choice;
        choice.target = FindLibraryTarget(name);
        choice.format = choice.target ? &choice.target->pixelFormat() : FindPixelFormat(name);
        std::string error;
        if (!ShowAs(choice, shown, error)) {
            m_problem = QString::fromStdString(error);
            shown.Dots = grid.Dots;
        }
    }
    int width = kApart;
    for (int scale : kScales)
        width += n * scale + kApart;
    m_picture = QImage(width, n * 8 + 2 * kApart, QImage::Format_RGB32);
    m_picture.fill(toRgb(clSilver));
    QPainter painter(&m_picture);
    int left = kApart;
    for (int scale : kScales) {
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                const QColor color = toQColor(shown.Dots[c][r]);
                const QRect dot(left + c * scale, kApart + r * scale, scale, scale);
                if (scale == 8 && m_led->isChecked()) {
                    // An LED panel's dot: a round light on a dark board.
                    painter.fillRect(dot, Qt::black);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(color);
                    painter.drawEllipse(dot.adjusted(1, 1, -1, -1));
                    painter.setRenderHint(QPainter::Antialiasing, false);
                } else {
                    painter.fillRect(dot, color);
                }
            }
        left += n * scale + kApart;
    }
    painter.end();
    setToolTip(m_problem);
    // Room for every size side by side, and for the choices above them.
    const QSize room(
        std::max(m_picture.width(), layout()->sizeHint().width()), kTop + m_picture.height());
    if (minimumSize() != room) {
        setMinimumSize(room);
        resize(room);
    }
    update();
}

void GlyphPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(clSilver));
    painter.drawImage(0, kTop, m_picture);
}

} // namespace vexa
