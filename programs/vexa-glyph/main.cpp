// vexa-glyph: the editor's glyph files from the command line, for build systems and batch work.
// Built three times: as vexa-glyph, which loads neither libpng nor Qt and hands the picture
// commands to the others; as vexa-glyph-png (VEXA_GLYPH_PNG), which reads and writes PNG files
// through libpng; and as vexa-glyph-image (VEXA_GLYPH_IMAGES), which draws and reads pictures
// with Qt as well.
#include "commands.h"

#ifdef VEXA_GLYPH_IMAGES
#include <QCoreApplication>
#include <QGuiApplication>
#endif

#include "files/replace_file.h"

#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>

using namespace vexa;
using namespace vexa::tool;

int main(int argc, char **argv)
{
    // A file size limit makes a write fail with EFBIG, reported and cleaned up like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc < 2)
        return usageError("no command given");
    Options options;
    options.command = argv[1];
    if (options.command == "--help" || options.command == "-h" || options.command == "help") {
        std::fputs(UsageText(), stdout);
        return finishOutput(0);
    }
    if (options.command == "--version") {
        std::printf("vexa-glyph %s\n", VEXA_VERSION);
        return finishOutput(0);
    }
    const Command *command = FindCommand(options.command);
    if (!command)
        return usageError("unknown command \"" + options.command + "\"");
    const int parsed = ParseOptions(*command, argc, argv, options);
    if (parsed >= 0)
        return parsed;
    if (!command->takesFiles && !options.files.empty())
        return usageError(options.command + " takes no file");
    if (command->takesFiles && options.files.empty())
        return usageError(options.command + ": no file given");
    if (command->validate) {
        const int invalid = command->validate(options);
        if (invalid != 0)
            return invalid;
    }
#if !defined(VEXA_GLYPH_IMAGES)
    // The image helper runs every command; the PNG helper hands on what needs Qt; vexa-glyph
    // whatever needs a picture library.
    const Helper helper = command->helper(options);
#if defined(VEXA_GLYPH_PNG)
    if (helper == Helper::Image)
#else
    if (helper != Helper::None)
#endif
        return startHelper(helper == Helper::Png ? "vexa-glyph-png" : "vexa-glyph-image", argv);
#endif
#if defined(VEXA_GLYPH_PNG) || defined(VEXA_GLYPH_IMAGES)
    // Pictures of more than a few hundred KiB get pages of their own that go back to the system
    // when freed; otherwise each job's thread would keep its largest picture's memory, and the
    // picture budget would bound nothing.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
#if defined(VEXA_GLYPH_IMAGES)
    // Qt's image formats are found through the application object; no display is needed, and
    // the sheet's labels are drawn offscreen whatever platform the environment names.
    if (command->drawsText)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The tool says what went wrong in its own words; Qt's notes on its set-up are not for users.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtFatalMsg || type == QtCriticalMsg)
            report(text.toLocal8Bit().toStdString());
    });
    std::unique_ptr<QCoreApplication> app(
        command->drawsText ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
#endif

    FolderSync folders;
    WriteRules rules;
    rules.followLinks = options.followLinks;
    rules.anyName = options.anyName;
    rules.keepCurrent = !options.format.force;
    rules.folders = &folders;
    endOnSignalsCleanly();
    // A command that writes dot files checks them and their C arrays itself. Of the others, the
    // header, the C file beside it and a GIF are checked against each other too.
    if (command->output == OutputKind::File && !command->writesDotFiles) {
        std::vector<std::string> outputs {options.outFile};
        if (options.format.source)
            outputs.push_back(FontSourcePath(options.outFile));
        std::vector<std::string> all = outputs;
        if (!options.gif.empty())
            all.push_back(options.gif);
        if (outputsCollide(options.command, all)
            || outputsRefused(options, outputs, rules, false, command->outputHint))
            return finishOutput(1);
    }

    Run run {options, rules};
    int status = command->run(run);
    // Each folder that took new files is flushed once, at the end of the run.
    std::string error;
    if (!folders.SyncAll(error)) {
        report(error);
        status = 1;
    }
    return finishOutput(status);
}
