#pragma once

#include "edit/edit_session.h"
#include "files/file_commands.h"
#include "grid/color_commands.h"
#include "grid/grid_view.h"

#include <QString>

#include <functional>

class QColorDialog;
class QFileDialog;
class QWidget;

namespace vexa {

/// The desktop's beep.
class QtBeeper : public Beeper
{
public:
    void Beep() override;
};

/// The window's colour dialog, opened on the colour last accepted in it.
class DialogColorChooser : public ColorChooser
{
public:
    explicit DialogColorChooser(std::function<QColorDialog *()> dialog);
    std::optional<TColor> ChooseColor() override;

private:
    std::function<QColorDialog *()> m_dialog;
    TColor m_lastAccepted = clBlack;
};

/// An open or save dialog of the window, built anew for each use (a file dialog run a second
/// time can leave its name-completion list on the screen) and opened in the folder the last one
/// ended in; the chosen path comes back in the file system's bytes.
class DialogFileChooser : public FileChooser
{
public:
    /// currentFile gives the file being edited, whose folder the dialog opens in (and, for a
    /// save, whose name it offers); with none, the folder the last dialog ended in.
    DialogFileChooser(
        std::function<QFileDialog *()> makeDialog, std::function<std::string()> currentFile = {});
    std::optional<std::string> ChooseFile() override;
    /// The folder a dialog opens in before any has ended (the one remembered from the last run).
    void StartIn(const QString &folder)
    {
        if (m_directory.isEmpty())
            m_directory = folder;
    }

private:
    std::function<QFileDialog *()> m_makeDialog;
    std::function<std::string()> m_currentFile;
    QString m_directory;
};

/// Handles every event the application has waiting.
/// The system clipboard: a glyph goes there as Vexa's own form (kGlyphMimeType) and as a
/// picture; a paste takes either.
class QtClipboard : public Clipboard
{
public:
    void Put(int glyphSize, const std::string &dots, const std::vector<std::uint32_t> &pixels,
        std::uint32_t base) override;
    void PutPicture(int width, int height, const std::vector<std::uint32_t> &pixels,
        std::uint32_t base) override;
    ClipboardContent Get() override;
};

/// The clipboard type of Vexa's own form: the grid size as text, a line feed, the dot file.
inline constexpr const char kGlyphMimeType[] = "application/x-vexa-glyph";
/// The clipboard type of the base colour a glyph or a part of one was copied with: #RRGGBB.
inline constexpr const char kBaseMimeType[] = "application/x-vexa-base-color";

class QtEventPump : public EventPump
{
public:
    void PumpEvents() override;
};

/// Shows each failure in a modal warning box over the window.
class MessageBoxReporter : public ErrorReporter
{
public:
    explicit MessageBoxReporter(QWidget *parent);
    void ReportError(const std::string &message) override;

private:
    QWidget *m_parent;
};

/// The title of every box the program shows: its own name.
QString boxTitle();

/// The local time of day in the user's locale, as the C library formats it ("%X").
std::string localTimeOfDay();

/// A message from the core as text: the core speaks UTF-8 and paths in their own bytes.
QString fromCore(const std::string &text);

} // namespace vexa
