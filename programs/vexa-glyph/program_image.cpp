// vexa-glyph-image: every command, with Qt, FreeType, fontconfig and giflib for the sheet's
// labels, the fonts and pictures of any format.
#include "program.h"

#include "image_tool.h"

#include <QCoreApplication>

#include <malloc.h>
#include <memory>

namespace vexa::tool {

namespace {

std::shared_ptr<void> startImages(const Command &, int &argc, char **argv)
{
    // As in vexa-glyph-png: large pictures' memory goes back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Qt's image formats are found through the application object; no display is needed (the
    // sheet's labels are drawn with FreeType, not Qt's fonts).
    // The tool says what went wrong in its own words; Qt's notes on its set-up are not for users.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtFatalMsg || type == QtCriticalMsg)
            report(text.toLocal8Bit().toStdString());
    });
    return std::make_shared<QCoreApplication>(argc, argv);
}

} // namespace

const Program &ThisProgram()
{
    static const Program program {
        Helper::Image, startImages, {pngOne, importOne, splitSheet, sheetOne, gifOne, renderFont}};
    return program;
}

} // namespace vexa::tool
