/*
 * Draws typed text with the dot glyphs found in one folder and turns clicks back into glyph files.
 * Show runs readFolder, which keeps or reloads the glyph set, then lays the live dots over the
 * edited glyph and calls draw; typing calls draw alone, on the set already held. draw builds the
 * picture in dots, enlarges it by m_scale and records a box per character in m_hits, which fileAt
 * searches. m_currentGlyph and the glyph numbers in m_hits index m_set, so they hold only as long
 * as that set does.
 */
#include "window/text_window.h"

#include "files/dot_file.h"
#include "files/names.h"
#include "formats/glyph_set.h"
#include "window/image_canvas.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSettings>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <algorithm>

namespace vexa {

namespace {

constexpr int kMargin = 8;
constexpr int kMaxCharacters = 400; ///< what the line draws of a longer text
constexpr int kMaxWidth = 8192; ///< pixels: what the window shows of a longer line

} // namespace

// kind is kept by reference and must outlive the window. At scale 4 a cell of 16 dots is 64 pixels
// wide.
TextLineWindow::TextLineWindow(const GlyphKind &kind, QWidget *parent, QSettings *settings)
    : QWidget(parent, Qt::Tool)
    , m_kind(kind)
    , m_settings(settings)
    , m_scale(kind.GridSize == 16 ? 4 : 2)
{
    setObjectName(QStringLiteral("TextLine"));
    setWindowTitle(tr("Line of text"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("TextLineText"));
    m_text->setTabChangesFocus(true);
    m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * 3 + 12);
    m_text->setPlainText(m_settings
            ? m_settings->value(QStringLiteral("textLine"), QStringLiteral("Hamburgefonts"))
                  .toString()
            : QStringLiteral("Hamburgefonts"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("TextLineStatus"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_status);
    layout->addStretch();
    // Connected last, so that the starting text neither writes the settings nor calls draw before
    // the status label exists.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (m_settings)
            m_settings->setValue(QStringLiteral("textLine"), m_text->toPlainText());
        draw();
    });
}

// Brings m_set in line with the file's folder. The folder's path and modification time together
// decide whether the set is still good.
void TextLineWindow::readFolder(const std::string &currentFile)
{
    const std::string folder = currentFile.empty() ? std::string() : directoryOf(currentFile);
    struct stat info {
    };
    const bool seen = !folder.empty() && ::stat(folder.c_str(), &info) == 0;
    // A directory's time moves when entries are added, removed or renamed, not when a file is
    // rewritten in place. With no folder, or one that cannot be read, the time is zero.
    const std::timespec time = seen ? info.st_mtim : std::timespec {};
    if (folder == m_folder && time.tv_sec == m_folderTime.tv_sec
        && time.tv_nsec == m_folderTime.tv_nsec) {
        // Another glyph of the same folder: the one left goes back to its file, which may
        // not hold the edits it was shown with; the folder is not read again.
        if (currentFile != m_current && !m_set.grids.empty()) {
            std::string error;
            if (m_currentGlyph >= 0)
                LoadDotFile(m_set.files[std::size_t(m_currentGlyph)],
                    m_set.grids[std::size_t(m_currentGlyph)], error);
            // A file outside the set, such as one whose name is no character, gives -1, and Show
            // then replaces no glyph.
            const auto at = std::find(m_set.files.begin(), m_set.files.end(), currentFile);
            m_currentGlyph = at == m_set.files.end() ? -1 : long(at - m_set.files.begin());
        }
        m_current = currentFile;
        return;
    }
    m_folder = folder;
    m_folderTime = time;
    m_current = currentFile;
    // Set and index are cleared together before the early returns below, so that no index points
    // into a set that is gone.
    m_set = GlyphSet();
    m_currentGlyph = -1;
    m_problem.clear();
    if (folder.empty()) {
        m_problem = tr("Open or save a glyph: the line is drawn in the glyphs of its folder");
        return;
    }
    // The folder's dot files of this size whose names are characters and which load.
    std::vector<std::string> files;
    const QDir dir(QFile::decodeName(QByteArray::fromStdString(folder)));
    for (const QString &name :
        dir.entryList(QStringList(QStringLiteral("*") + QString::fromLatin1(m_kind.DotExtension)),
            QDir::Files, QDir::Name)) {
        const std::string path = folder + "/" + QFile::encodeName(name).toStdString();
        const std::string base = fileNameOf(path);
        // Each file is loaded once here just to see that it loads; the grid is thrown away, and
        // loadGlyphSet gets only files that passed.
        DotGrid probe(m_kind.GridSize);
        std::string error;
        // Four characters are cut off as the extension, so DotExtension must be four long, its dot
        // included.
        if (CharacterOfName(base.substr(0, base.size() - 4)) && LoadDotFile(path, probe, error))
            files.push_back(path);
    }
    std::vector<std::string> errors;
    // After a failure the set is empty, which draw takes as nothing to lay out. A false return
    // must bring at least one error, as the first becomes the status text.
    if (files.empty() || !loadGlyphSet(files, m_kind.GridSize, m_set, errors)) {
        m_set = GlyphSet();
        m_problem = files.empty() ? tr("The folder holds no glyph named by a character")
                                  : QString::fromStdString(errors.front());
        return;
    }
    // Paths are compared as text, so the current file is found only when spelled as folder, slash
    // and name.
    for (std::size_t i = 0; i < m_set.files.size(); ++i)
        if (m_set.files[i] == currentFile)
            m_currentGlyph = long(i);
}

void TextLineWindow::Show(const std::string &currentFile, const DotGrid &grid)
{
    readFolder(currentFile);
    // Only the dots are taken from the live grid; the rest of the loaded glyph stays as its file
    // gave it.
    if (m_currentGlyph >= 0)
        m_set.grids[std::size_t(m_currentGlyph)].Dots = grid.Dots;
    draw();
}

// Rebuilds the picture, the click boxes, the status text and the window's minimum size, in that
// order, as each rests on the one before or on the set.
void TextLineWindow::draw()
{
    m_hits.clear();
    const int n = m_kind.GridSize;
    std::vector<std::vector<std::uint32_t>> lines;
    std::vector<std::uint32_t> line;
    std::vector<std::uint32_t> all;
    DecodeUtf8(m_text->toPlainText().toStdString(), all);
    // Line feeds count towards the limit too.
    if (all.size() > std::size_t(kMaxCharacters))
        all.resize(std::size_t(kMaxCharacters));
    for (std::uint32_t code : all) {
        if (code == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(code);
        }
    }
    // The last line has no line feed to close it. Empty text thus still gives one empty line, and
    // the picture is never less than a cell high.
    lines.push_back(line);
    const FontSpacing layout;
    const bool boxes = bool(m_set.metrics);
    // Lines are a cell apart unless the set's metrics give a positive line height.
    const int pitch = boxes && m_set.metrics->lineHeight > 0 ? m_set.metrics->lineHeight : n;
    const std::uint32_t ground = boxes ? layout.background : 0;
    std::vector<std::vector<TextPlace>> placed;
    std::vector<std::int64_t> widths;
    std::int64_t wide = 1;
    for (const auto &codes : lines) {
        std::int64_t width = 0;
        // Without glyphs each line still gets an empty entry, so placed, widths and lines keep the
        // same indexes.
        placed.push_back(m_set.grids.empty() ? std::vector<TextPlace>()
                                             : LayOutText(m_set, codes, layout, width));
        widths.push_back(width);
        wide = std::max(wide, width);
    }
    // The limit is in pixels and wide in dots: at scale 4, 8192 pixels are 2048 dots.
    wide = std::min<std::int64_t>(wide, kMaxWidth / m_scale);
    // The last line needs a full cell, not a pitch: three lines at pitch 20 with 16-dot cells are
    // 2 * 20 + 16 = 56 dots high.
    const int high = int(lines.size() - 1) * pitch + n;
    QImage dots(int(wide), high, QImage::Format_RGB32);
    dots.fill(QColor::fromRgb(ground));
    QStringList missing;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (m_set.grids.empty())
            break;
        const int top = int(i) * pitch;
        const std::int64_t width = widths[i];
        const std::vector<std::uint32_t> band = TextLineDots(m_set, placed[i], width, layout);
        // The row stride is the line's own full width, at least 1, even where the picture is cut
        // narrower; indexing by wide would shear the rows.
        const std::size_t bandWide = std::size_t(std::max<std::int64_t>(width, 1));
        for (int r = 0; r < n; ++r)
            for (std::size_t c = 0; c < bandWide && c < std::size_t(wide); ++c) {
                const std::uint32_t v = band[std::size_t(r) * bandWide + c];
                // Lines overlap where the line height is under the cell: only what is drawn.
                if (v != ground || !boxes)
                    dots.setPixel(int(c), top + r, 0xFF000000u | v);
            }
        for (std::size_t k = 0; k < placed[i].size(); ++k) {
            const TextPlace &p = placed[i][k];
            // At least one dot wide, since an empty box would contain no click. Boxes stay in dots
            // and are scaled only for drawing.
            const QRect cell(int(p.pen), top, int(std::max(p.place.advance, 1)), n);
            m_hits.push_back({cell, p.glyph});
            if (p.glyph < 0) {
                // Places and codes share the index k, so LayOutText has to give one place for each
                // code, in order.
                const QString label = QString::fromStdString(CharacterLabel(lines[i][k]));
                if (!missing.contains(label))
                    missing << label;
            }
        }
    }
    // The default scaling does no smoothing, so each dot becomes a sharp square.
    m_picture = dots.scaled(dots.width() * m_scale, dots.height() * m_scale);
    // A character the folder lacks: an outlined empty box of a cell.
    QPainter painter(&m_picture);
    painter.setPen(QColor(128, 128, 128));
    for (const Hit &hit : m_hits)
        if (hit.glyph < 0)
            painter.drawRect(hit.box.left() * m_scale, hit.box.top() * m_scale, n * m_scale - 1,
                n * m_scale - 1);
    painter.end();
    m_status->setText(!m_problem.isEmpty() ? m_problem
            : missing.isEmpty()            ? tr("Click a character to open its glyph")
                                           : tr("No glyph for %1").arg(missing.join(", ")));
    // The new status text may have changed the layout; activating it now lets pictureAt read the
    // label's present place. The local variable layout hides the method, hence the qualified name.
    QWidget::layout()->activate();
    const QPoint at = pictureAt();
    setMinimumSize(
        std::max(320, at.x() + m_picture.width() + kMargin), at.y() + m_picture.height() + kMargin);
    // Later draws only raise the minimum, so a size the user has chosen stays unless the text
    // needs more room.
    if (!m_sized) {
        // As tall as the line at first; wider for a longer text.
        resize(std::max(480, minimumWidth()), minimumHeight());
        m_sized = true;
    }
    update();
}

QPoint TextLineWindow::pictureAt() const
{
    return {kMargin, m_status->geometry().bottom() + kMargin};
}

QString TextLineWindow::status() const
{
    return m_status->text();
}

std::string TextLineWindow::fileAt(QPoint at) const
{
    const QPoint dot = (at - pictureAt()) / m_scale;
    // Tested in pixels, because one pixel left of the picture, -1 / 4, would come out as dot 0 and
    // hit the first character.
    if (at.x() < pictureAt().x() || at.y() < pictureAt().y())
        return {};
    // The last drawn wins where kerned boxes overlap, as it lies on top.
    for (auto hit = m_hits.rbegin(); hit != m_hits.rend(); ++hit)
        if (hit->glyph >= 0 && hit->box.contains(dot))
            return m_set.files[std::size_t(hit->glyph)];
    return {};
}

void TextLineWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(clSilver));
    painter.drawImage(pictureAt(), m_picture);
}

void TextLineWindow::mousePressEvent(QMouseEvent *event)
{
    // fileAt returns a copy, so the path stays good even if openGlyph leads to Show and a new set.
    // It is empty off the text and on a missing character.
    const std::string file = fileAt(event->position().toPoint());
    if (!file.empty() && openGlyph)
        openGlyph(file);
}

} // namespace vexa
