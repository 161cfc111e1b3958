#include "window/qt_services.h"

#include "window/image_canvas.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <ctime>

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

DialogFileChooser::DialogFileChooser(std::function<QFileDialog *()> dialog)
    : m_dialog(std::move(dialog))
{
}

std::optional<std::string> DialogFileChooser::ChooseFile()
{
    QFileDialog *dialog = m_dialog();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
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
    QMessageBox::warning(m_parent, QApplication::applicationDisplayName(), fromCore(message));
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
