#include "window/qt_services.h"

#include "window/image_canvas.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QColorDialog>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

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

std::optional<TColor> DialogColorChooser::ChooseColor()
{
    // The dialog may have wandered to other colours before a cancel; it opens where the last
    // accepted choice left it.
    QColorDialog *dialog = m_dialog();
    dialog->setCurrentColor(toQColor(m_lastAccepted));
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = dialog->currentColor();
    m_lastAccepted = rgbColor(chosen.red(), chosen.green(), chosen.blue());
    return m_lastAccepted;
}

DialogFileChooser::DialogFileChooser(std::function<QFileDialog *()> makeDialog)
    : m_makeDialog(std::move(makeDialog))
{
}

std::optional<std::string> DialogFileChooser::ChooseFile()
{
    const std::unique_ptr<QFileDialog> dialog(m_makeDialog());
    if (!m_directory.isEmpty())
        dialog->setDirectory(m_directory);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    m_directory = dialog->directory().absolutePath();
    // Nothing of the dialog may stay on the screen once it has closed.
    for (QCompleter *completer : dialog->findChildren<QCompleter *>())
        if (completer->popup())
            completer->popup()->hide();
    if (!accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog->selectedFiles().constFirst()).toStdString();
}

void QtEventPump::PumpEvents()
{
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
    const std::size_t n = std::strftime(text, sizeof text, "%X", &local);
    return std::string(text, n);
}

QString fromCore(const std::string &text)
{
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

} // namespace vexa
