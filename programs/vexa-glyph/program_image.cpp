// vexa-glyph-image: every command, with Qt, FreeType and giflib for the labels, the fonts and
// pictures of any format.
#include "program.h"

#include "image_tool.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <malloc.h>
#include <memory>

namespace vexa::tool {

namespace {

std::shared_ptr<void> startImages(const Command &command, int &argc, char **argv)
{
    // As in vexa-glyph-png: large pictures' memory goes back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Qt's image formats are found through the application object; no display is needed, and
    // the sheet's labels are drawn offscreen whatever platform the environment names.
    if (command.drawsText)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The tool says what went wrong in its own words; Qt's notes on its set-up are not for users.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtFatalMsg || type == QtCriticalMsg)
            report(text.toLocal8Bit().toStdString());
    });
    return std::shared_ptr<QCoreApplication>(
        command.drawsText ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
}

} // namespace

const Program &ThisProgram()
{
    static const Program program {
        Helper::Image, startImages, {pngOne, importOne, splitSheet, sheetOne, gifOne, renderFont}};
    return program;
}

} // namespace vexa::tool
