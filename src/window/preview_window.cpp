/*
 * Draws a glyph at 1, 2, 4 and 8 times its size, side by side in a tool window, as it is or as a
 * chosen pixel format or library target would show it. Show keeps a copy of the grid, converts
 * another copy and paints every scale into m_picture; paintEvent then copies out the part that the
 * scales on show cover. A change of a choice is saved and runs Show again on the kept grid. The
 * size methods repeat the steps by which Show lays out the picture, so the two must change
 * together. The functions at the end find a place for a window beside a frame.
 */
#include "window/preview_window.h"

#include "formats/pixel_formats.h"
#include "formats/targets.h"
#include "outputs/glyph_outputs.h"
#include "window/image_canvas.h"
#include "window/tform1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QSettings>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <vector>

namespace vexa {

namespace {

// Smallest first: the last scale shown gives the height, and the first few scales always form the
// left part of the picture.
constexpr int kScales[] = {1, 2, 4, 8};
constexpr int kApart = 4;
constexpr int kLabel = 18; ///< the height of the scales' labels, over the picture

/// The group a format's row goes under: what a dot holds.
const char *groupOf(const PixelFormat &format)
{
    // The level is tested first, so a one-bit alpha format goes under Alpha, not Mono. The names
    // returned must match the constructor's list of groups, or a format is left out of the box.
    if (format.level == PixelFormat::Level::Gray)
        return "Grey";
    if (format.level == PixelFormat::Level::Alpha)
        return "Alpha";
    if (format.bitsPerDot == 1 && !format.codes)
        return "Mono";
    return "Colour";
}

/// A row that names the group below it, which cannot be chosen.
void addHeading(QComboBox *box, const QString &text)
{
    box->addItem(text);
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    QStandardItem *item = model->item(box->count() - 1);
    item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
}

} // namespace

// The settings may be null; the choices then start at their defaults and are not kept.
GlyphPreview::GlyphPreview(QWidget *parent, QSettings *settings)
    : QWidget(parent, Qt::Tool)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(tr("Preview"));
    m_formats = new QComboBox(this);
    m_formats->setObjectName(QStringLiteral("PreviewFormat"));
    // As wide as a name of the list needs, not as the longest: the window stays narrow.
    m_formats->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_formats->setMinimumContentsLength(14);
    // This row's data is an empty name, which makes Show skip the conversion.
    m_formats->addItem(tr("the dots as they are"), QString());
    // The formats by what a dot holds, then the targets by library.
    for (const char *group : {"Mono", "Grey", "Alpha", "Colour"}) {
        addHeading(m_formats, tr(group));
        for (const PixelFormat &format : PixelFormats())
            if (std::string(groupOf(format)) == group)
                m_formats->addItem(
                    QString::fromLatin1(format.name), QString::fromLatin1(format.name));
    }
    // Each library once, in the order first met, so its targets share one heading even where they
    // are not adjacent in the table.
    std::vector<std::string> libraries;
    for (const LibraryTarget &target : LibraryTargets())
        if (std::find(libraries.begin(), libraries.end(), target.library) == libraries.end())
            libraries.push_back(target.library);
    for (const std::string &library : libraries) {
        addHeading(m_formats, QString::fromStdString(library));
        for (const LibraryTarget &target : LibraryTargets())
            if (target.library == library)
                m_formats->addItem(
                    QString::fromLatin1(target.name), QString::fromLatin1(target.name));
    }
    m_led = new QCheckBox(tr("LED dots"), this);
    m_led->setToolTip(tr("Round LEDs on a dark board at 4x and 8x, the unlit ones dim"));
    m_led->setObjectName(QStringLiteral("PreviewLedDots"));
    m_own = new QCheckBox(tr("Glyph's colours"), this);
    m_own->setObjectName(QStringLiteral("PreviewOwnColors"));
    m_own->setToolTip(tr("An alpha or mono format shows the drawing colour over the base colour; "
                         "unticked, white over black"));
    m_own->setChecked(true);
    if (m_settings) {
        const int kept
            = m_formats->findData(m_settings->value(QStringLiteral("previewFormat")).toString());
        // A kept name that is no longer in the list gives -1, and the first row stays chosen.
        if (kept >= 0)
            m_formats->setCurrentIndex(kept);
        m_led->setChecked(m_settings->value(QStringLiteral("previewLedDots"), false).toBool());
        m_own->setChecked(m_settings->value(QStringLiteral("previewOwnColors"), true).toBool());
    }
    // The format on one row, the two ways of showing it on the next: as narrow as a 16 x 16
    // glyph's four sizes.
    auto *ways = new QHBoxLayout;
    ways->addWidget(m_led);
    ways->addWidget(m_own);
    ways->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_formats);
    layout->addLayout(ways);
    layout->addStretch();
    // Saves all three choices, then redraws; before the first Show there is no grid and they are
    // just saved.
    const auto redraw = [this] {
        if (m_settings) {
            m_settings->setValue(QStringLiteral("previewFormat"), m_formats->currentData());
            m_settings->setValue(QStringLiteral("previewLedDots"), m_led->isChecked());
            m_settings->setValue(QStringLiteral("previewOwnColors"), m_own->isChecked());
        }
        if (m_last)
            Show(*m_last);
    };
    // Connected only after the kept choices are restored: otherwise restoring the format would run
    // redraw, which would write the still unset LED choice over the kept one before it was read.
    connect(m_formats, &QComboBox::currentIndexChanged, this, redraw);
    connect(m_led, &QCheckBox::toggled, this, redraw);
    connect(m_own, &QCheckBox::toggled, this, redraw);
}

void GlyphPreview::Show(const DotGrid &grid)
{
    // redraw passes *m_last itself, and emplace destroys the old value before it copies, so the
    // kept grid must not be emplaced from itself.
    if (!m_last || &grid != &*m_last)
        m_last.emplace(grid);
    const int n = grid.GridSize;
    DotGrid shown = grid;
    m_problem.clear();
    const std::string name = m_formats->currentData().toString().toStdString();
    TColor unlit = clBlack;
    if (!name.empty()) {
        FormatChoice choice;
        // Targets and formats share one list of names; a target is looked for first and brings its
        // own pixel format.
        choice.target = FindLibraryTarget(name);
        choice.format = choice.target ? &choice.target->pixelFormat() : FindPixelFormat(name);
        const bool mono = choice.format && choice.format->bitsPerDot == 1 && !choice.format->codes;
        // Two colours alike would show nothing: then white over black.
        const bool own = m_own->isChecked() && grid.DrawColor != grid.BaseColor;
        if (own) {
            // The glyph's base colour is what its display leaves dark, its drawing colour lit.
            choice.encode.background = rgbValue(grid.BaseColor);
            choice.encode.foreground = rgbValue(grid.DrawColor);
            unlit = grid.BaseColor;
        }
        std::string error;
        if (!ShowAs(choice, shown, error)) {
            // The glyph is then shown unconverted, with the reason as the window's tool tip.
            m_problem = QString::fromStdString(error);
            shown.Dots = grid.Dots;
        } else if (mono && own) {
            // Leaves exactly two colours: whatever is not the base colour after the conversion
            // takes the drawing colour.
            for (auto &column : shown.Dots)
                for (TColor &dot : column)
                    if (dot != grid.BaseColor)
                        dot = grid.DrawColor;
        }
    }
    // All four scales are painted, however many are on show, so ShowScales need not paint again. A
    // 16 x 16 glyph takes 4 + 20 + 36 + 68 + 132 = 260 pixels across and 128 + 8 = 136 down.
    int width = kApart;
    for (int scale : kScales)
        width += n * scale + kApart;
    m_picture = QImage(width, n * 8 + 2 * kApart, QImage::Format_RGB32);
    m_picture.fill(toRgb(clSilver));
    QPainter painter(&m_picture);
    // An unlit LED: the board's colour a fifth of the way to white.
    const QColor board = toQColor(unlit);
    // A black board gives 255 / 5 = 51 in each channel; a white one stays at 255.
    const QColor dim(
        (board.red() * 4 + 255) / 5, (board.green() * 4 + 255) / 5, (board.blue() * 4 + 255) / 5);
    int left = kApart;
    for (int scale : kScales) {
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                const QColor color = toQColor(shown.Dots[c][r]);
                const QRect dot(left + c * scale, kApart + r * scale, scale, scale);
                if (scale >= 4 && m_led->isChecked()) {
                    // An LED panel's dot: a round light on a dark board, dim where it is unlit.
                    painter.fillRect(dot, Qt::black);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(shown.Dots[c][r] == unlit ? dim : color);
                    // Half a pixel off each side leaves a light 3 across at 4x, where a whole
                    // pixel would leave 2; at 8x a whole pixel leaves 6.
                    painter.drawEllipse(scale == 4 ? QRectF(dot).adjusted(0.5, 0.5, -0.5, -0.5)
                                                   : QRectF(dot.adjusted(1, 1, -1, -1)));
                    painter.setRenderHint(QPainter::Antialiasing, false);
                } else {
                    painter.fillRect(dot, color);
                }
            }
        left += n * scale + kApart;
    }
    painter.end();
    setToolTip(m_problem);
    fitRoom();
    update();
}

// Counts the gap before the first scale and after each one: two scales of a 16 x 16 glyph take 4 +
// 20 + 36 = 60. Before the first Show a glyph of 16 is assumed.
int GlyphPreview::shownWidth() const
{
    const int n = m_last ? m_last->GridSize : 16;
    int width = kApart;
    for (int k = 0; k < m_scalesShown; ++k)
        width += n * kScales[k] + kApart;
    return width;
}

int GlyphPreview::shownHeight() const
{
    const int n = m_last ? m_last->GridSize : 16;
    return n * kScales[m_scalesShown - 1] + 2 * kApart;
}

// Read from the check box's geometry, so it holds only once the layout has been activated.
// bottom() is the last row inside the box, which leaves three blank rows above the labels.
int GlyphPreview::pictureTop() const
{
    return m_own->geometry().bottom() + 4 + kLabel;
}

void GlyphPreview::ShowScales(int count)
{
    // At least 1, since shownHeight indexes kScales with the count less one, and at most the
    // number of scales.
    m_scalesShown = std::clamp(count, 1, 4);
    fitRoom();
    update();
}

// The layout is activated first because pictureTop needs the check box in its final place.
void GlyphPreview::fitRoom()
{
    // Room for the sizes shown side by side, and for the choices above them.
    layout()->activate();
    const QSize room(
        std::max(shownWidth(), layout()->sizeHint().width()), pictureTop() + shownHeight());
    // Resized only when the room needed changes, so a window the user has enlarged keeps its size
    // through each redraw.
    if (minimumSize() != room) {
        setMinimumSize(room);
        resize(room);
    }
}

void GlyphPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(clSilver));
    // Each size's label over its left edge.
    const int n = m_last ? m_last->GridSize : 16;
    const int top = pictureTop();
    int left = kApart;
    painter.setPen(Qt::black);
    for (int k = 0; k < m_scalesShown; ++k) {
        painter.drawText(QRect(left, top - kLabel, n * kScales[k], kLabel - 2),
            Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("%1\u00D7").arg(kScales[k]));
        left += n * kScales[k] + kApart;
    }
    // Cuts the picture to the scales on show: with two of a 16 x 16 glyph, its left 60 by top 40
    // pixels.
    painter.drawImage(QPoint(0, top), m_picture, QRect(0, 0, shownWidth(), shownHeight()));
}

namespace {

// A QRect's right() and bottom() are its last pixels, hence the 1 added: a frame at 100, 200 wide,
// has right() 299, and a window on its right starts at 308, eight pixels clear.
QPoint besideOn(Side side, QRect frame, QSize size)
{
    constexpr int kGap = 8;
    switch (side) {
    case Side::Right: return QPoint(frame.right() + 1 + kGap, frame.top());
    case Side::Left: return QPoint(frame.left() - kGap - size.width(), frame.top());
    case Side::Below: return QPoint(frame.left(), frame.bottom() + 1 + kGap);
    case Side::Above: return QPoint(frame.left(), frame.top() - kGap - size.height());
    }
    return frame.topLeft();
}

} // namespace

// The first side, in the caller's order of preference, where the whole window fits in the
// available area; none if no side does.
std::optional<QPoint> placeWithRoom(
    QRect frame, QSize size, QRect available, std::initializer_list<Side> sides)
{
    for (const Side side : sides)
        if (available.contains(QRect(besideOn(side, frame, size), size)))
            return besideOn(side, frame, size);
    return std::nullopt;
}

QPoint placeBeside(QRect frame, QSize size, QRect available, std::initializer_list<Side> sides)
{
    if (const std::optional<QPoint> place = placeWithRoom(frame, size, available, sides))
        return *place;
    // No side has room: on the screen, over as little of the window as may be.
    QPoint best;
    long least = -1;
    // All four sides are tried here, not just the caller's.
    for (const Side side : {Side::Right, Side::Left, Side::Below, Side::Above}) {
        const QPoint at = fitOnScreen(besideOn(side, frame, size), size, available);
        const QRect over = QRect(at, size).intersected(frame);
        const long area = over.isEmpty() ? 0 : long(over.width()) * over.height();
        // A tie keeps the earlier side; the -1 lets the first candidate in whatever its overlap.
        if (least < 0 || area < least) {
            least = area;
            best = at;
        }
    }
    return best;
}

} // namespace vexa
