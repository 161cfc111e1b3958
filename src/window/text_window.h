#pragma once
// The line of text (F3): what is typed, in the glyphs of the folder of the glyph being edited,
// laid out as sheet --text lays it out (the set's advances, bearings, kerning and line height),
// the glyph being edited drawn as it is now; a click on a character opens its glyph.

#include "grid/dot_grid.h"
#include "grid/glyph_kind.h"
#include "outputs/glyph_outputs.h"

#include <QImage>
#include <QWidget>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QSettings;

namespace vexa {

class TextLineWindow : public QWidget
{
public:
    /// settings, when given, keep the text between runs; they must outlive the window.
    TextLineWindow(const GlyphKind &kind, QWidget *parent = nullptr, QSettings *settings = nullptr);

    /// Draws the text again: the glyphs of the current file's folder (read again when the file
    /// or the folder changed), the current one as grid holds it.
    void Show(const std::string &currentFile, const DotGrid &grid);
    /// The text drawn, at the window's scale.
    const QImage &picture() const { return m_picture; }
    /// Where the picture lies in the window.
    QPoint pictureAt() const;
    /// Pixels a dot.
    int scale() const { return m_scale; }
    QPlainTextEdit *text() const { return m_text; }
    /// What the picture lacks: the characters the folder has no glyph for, or why there is no
    /// set.
    QString status() const;
    /// A click on a character of the folder: its dot file.
    std::function<void(const std::string &file)> openGlyph;
    /// The dot file of the character at window pixel (x, y), or empty.
    std::string fileAt(QPoint at) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void readFolder(const std::string &currentFile);
    void draw();

    const GlyphKind &m_kind;
    QSettings *m_settings = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLabel *m_status = nullptr;
    int m_scale = 4;
    GlyphSet m_set;
    std::string m_folder, m_current;
    std::timespec m_folderTime {};
    long m_currentGlyph = -1; ///< the edited glyph's place in the set
    QString m_problem;
    QImage m_picture;
    bool m_sized = false;
    /// Each character's box in dots, for the clicks, and the file it opens.
    struct Hit {
        QRect box;
        long glyph;
    };
    std::vector<Hit> m_hits;
};

} // namespace vexa
