/*
 * Puts Qt dialogs, the system clipboard, message boxes and the event loop behind the plain
 * interfaces the editor's core calls. Text, paths and colours are converted at this border: paths
 * cross as file system bytes, pixels and base colours as 0xRRGGBB. Put and PutPicture share one
 * helper to fill the clipboard, and Get reads back the same types, so both sides must change
 * together. The choosers carry state from one use to the next, namely the last accepted colour and
 * the last folder.
 */
#include "window/qt_services.h"

#include "window/image_canvas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QColorDialog>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QMimeData>

#include <ctime>
#include <memory>

namespace vexa {

void QtBeeper::Beep()
{
    QApplication::beep();
}

DialogColorChooser::DialogColorChooser(std::function<QColorDialog *()> dialog)
    : m_dialog(std::move(dialog))
{
}

// The dialog function runs on each call and its result is used unchecked, so it must return a
// dialog.
std::optional<TColor> DialogColorChooser::ChooseColor()
{
    // The dialog may have wandered to other colours before a cancel; it opens where the last
    // accepted choice left it.
    QColorDialog *dialog = m_dialog();
    dialog->setCurrentColor(toQColor(m_lastAccepted));
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    // Reached only after an accept, so a cancel leaves the remembered colour alone. Alpha is
    // dropped.
    const QColor chosen = dialog->currentColor();
    m_lastAccepted = rgbColor(chosen.red(), chosen.green(), chosen.blue());
    return m_lastAccepted;
}

DialogFileChooser::DialogFileChooser(
    std::function<QFileDialog *()> makeDialog, std::function<std::string()> currentFile)
    : m_makeDialog(std::move(makeDialog))
    , m_currentFile(std::move(currentFile))
{
}

std::optional<std::string> DialogFileChooser::ChooseFile()
{
    // The dialog may also have a parent widget; Qt takes a deleted child off its parent, so it is
    // not deleted twice.
    const std::unique_ptr<QFileDialog> dialog(m_makeDialog());
    const std::string current = m_currentFile ? m_currentFile() : std::string();
    if (!current.empty()) {
        const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(current)));
        dialog->setDirectory(file.absolutePath());
        if (dialog->acceptMode() == QFileDialog::AcceptSave)
            dialog->selectFile(file.fileName());
    } else if (!m_directory.isEmpty()) {
        dialog->setDirectory(m_directory);
    }
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // Read after a cancel too, so the folder browsed to is kept, though a current file's folder
    // still goes before it.
    m_directory = dialog->directory().absolutePath();
    // Nothing of the dialog may stay on the screen once it has closed.
    for (QCompleter *completer : dialog->findChildren<QCompleter *>())
        if (completer->popup())
            completer->popup()->hide();
    if (!accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog->selectedFiles().constFirst()).toStdString();
}

namespace {

/// Clipboard data holding a picture of one pixel a dot, width x height, row by row, and the
/// base colour it was copied with.
QMimeData *pictureData(
    int width, int height, const std::vector<std::uint32_t> &pixels, std::uint32_t base)
{
    QImage picture(width, height, QImage::Format_RGB32);
    // Row by row: at width 16, row 2, column 3 is entry 2 * 16 + 3 = 35, so pixels needs width *
    // height entries.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            picture.setPixel(c, r, 0xFF000000u | pixels[std::size_t(r * width + c)]);
    auto *data = new QMimeData;
    data->setImageData(picture);
    // Six digits padded with zeros: 0x0000FF becomes "#0000ff", the seven bytes Get asks for.
    data->setData(QString::fromLatin1(kBaseMimeType),
        QStringLiteral("#%1").arg(base & 0xFFFFFF, 6, 16, QLatin1Char('0')).toLatin1());
    return data;
}

} // namespace

void QtClipboard::Put(int glyphSize, const std::string &dots,
    const std::vector<std::uint32_t> &pixels, std::uint32_t base)
{
    QMimeData *data = pictureData(glyphSize, glyphSize, pixels, base);
    data->setData(QString::fromLatin1(kGlyphMimeType),
        QByteArray::number(glyphSize) + '\n' + QByteArray::fromStdString(dots));
    // One object carries all the forms, as setMimeData replaces what was there before; the
    // clipboard then owns it.
    QGuiApplication::clipboard()->setMimeData(data);
}

void QtClipboard::PutPicture(
    int width, int height, const std::vector<std::uint32_t> &pixels, std::uint32_t base)
{
    QGuiApplication::clipboard()->setMimeData(pictureData(width, height, pixels, base));
}

ClipboardContent QtClipboard::Get()
{
    ClipboardContent content;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return content;
    const QByteArray own = data->data(QString::fromLatin1(kGlyphMimeType));
    const int line = own.indexOf('\n');
    // Without this type the array is empty and line is -1. For "16" and a line feed, line is 2 and
    // the dots start at byte 3.
    if (line > 0) {
        content.glyphSize = own.left(line).toInt();
        content.dots = own.mid(line + 1).toStdString();
    }
    const QByteArray base = data->data(QString::fromLatin1(kBaseMimeType));
    bool read = false;
    const unsigned rgb
        = base.startsWith('#') && base.size() == 7 ? base.mid(1).toUInt(&read, 16) : 0;
    if (read)
        content.base = rgb;
    if (data->hasImage()) {
        // The size first, from the picture's own header: a picture too large for Qt to decode
        // is still named by its size.
        for (const QString &format : data->formats()) {
            if (!format.startsWith(QLatin1String("image/")))
                continue;
            // QBuffer only points at bytes, so the array has to outlive the reader.
            QByteArray bytes = data->data(format);
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            if (reader.size().isValid()) {
                content.width = reader.size().width();
                content.height = reader.size().height();
                break;
            }
        }
        // The size goes back without pixels, and the picture is never decoded.
        if (content.width > kMaxGridSize || content.height > kMaxGridSize)
            return content;
        // The decoded size replaces the header's; a picture that fails to decode ends as 0 x 0
        // with no pixels.
        const QImage picture = qvariant_cast<QImage>(data->imageData());
        content.width = picture.width();
        content.height = picture.height();
        // Checked again because there may have been no image/ format to read a size from.
        if (content.width <= kMaxGridSize && content.height <= kMaxGridSize)
            for (int y = 0; y < content.height; ++y)
                for (int x = 0; x < content.width; ++x)
                    content.pixels.push_back(picture.pixel(x, y) & 0xFFFFFFu);
    }
    return content;
}

void QtEventPump::PumpEvents()
{
    // Handlers run before this returns, so a caller must expect its own state to have changed.
    QCoreApplication::processEvents();
}

MessageBoxReporter::MessageBoxReporter(QWidget *parent)
    : m_parent(parent)
{
}

void MessageBoxReporter::ReportError(const std::string &message)
{
    QMessageBox::warning(m_parent, boxTitle(), fromCore(message));
}

QString boxTitle()
{
    return QApplication::applicationDisplayName();
}

std::string localTimeOfDay()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char text[64];
    // strftime gives 0 when the text does not fit, which makes an empty string; the buffer is not
    // read past n.
    const std::size_t n = std::strftime(text, sizeof text, "%X", &local);
    return std::string(text, n);
}

QString fromCore(const std::string &text)
{
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

} // namespace vexa
