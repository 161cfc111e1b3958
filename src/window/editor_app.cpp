#include "window/editor_app.h"

#include "window/qt_services.h"
#include "window/tform1.h"

#include "files/file_errors.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// The icon lives in this static library; its resources are registered by hand, since nothing
// else would pull them into a program.
static void registerWindowResources()
{
    Q_INIT_RESOURCE(window);
}

namespace vexa {

void loadResources()
{
    registerWindowResources();
}

namespace {

std::function<void(const QString &)> &exceptionDisplay()
{
    static std::function<void(const QString &)> display;
    return display;
}

} // namespace

QString describeException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QObject::tr("An unknown error occurred.");
    }
}

namespace {

/// The first installed family, in the database's order, that holds every one of the characters.
QString familyHolding(const QString &characters)
{
    for (const QString &family : QFontDatabase::families()) {
        const QFontMetrics metrics {QFont(family)};
        if (std::all_of(
                characters.begin(), characters.end(), [&](QChar ch) { return metrics.inFont(ch); }))
            return family;
    }
    return {};
}

} // namespace

QPixmap mainIcon()
{
    // Read as PNG and nothing else: guessing the format would load every image format plugin,
    // which costs start-up time and memory.
    QImageReader reader(QStringLiteral(":/vexa/mainicon.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon windowIcon(const BuildConfig &build)
{
    QIcon icon;
    const QString name = QStringLiteral("vexa%1").arg(build.GridSize);
    for (int size : {16, 24, 48, 64, 128, 256}) {
        QImageReader reader(QStringLiteral(":/vexa/icons/%1-%2.png").arg(name).arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    icon.addPixmap(mainIcon());
    return icon;
}

EditorApplication::EditorApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool EditorApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showException(describeException(std::current_exception()));
        return false;
    }
}

void EditorApplication::setExceptionDisplay(std::function<void(const QString &)> display)
{
    exceptionDisplay() = std::move(display);
}

void EditorApplication::showException(const QString &message)
{
    if (exceptionDisplay())
        exceptionDisplay()(message);
    else
        QMessageBox::critical(nullptr, boxTitle(), message);
}

void installFontSubstitutes()
{
    const QString proportional = QStringLiteral("ＭＳ Ｐゴシック");
    const QString fixed = QStringLiteral("ＭＳ ゴシック");
    QStringList forProportional {QStringLiteral("IPAPGothic")};
    QStringList forFixed {QStringLiteral("IPAGothic")};
    const QStringList installed = QFontDatabase::families();
    if (!installed.contains(forProportional.front()) || !installed.contains(forFixed.front())) {
        // The captions need "Ⅰ" and "×"; look for any family that has both.
        const QString fallback = familyHolding(QStringLiteral("\u2160\u00D7"));
        if (!fallback.isEmpty()) {
            forProportional << fallback;
            forFixed << fallback;
        }
    }
    QFont::insertSubstitutions(proportional, forProportional);
    QFont::insertSubstitutions(fixed, forFixed);
}

namespace {

/// Qt ends a program whose display cannot be opened with abort(), after a few lines of its own;
/// the editor says so in one line and exits 1 instead. Qt's messages while the application object
/// is made are held back and shown only if it is made after all.
class DisplayCheck
{
public:
    /// platform: what the user asked Qt to start (-platform or QT_QPA_PLATFORM), or empty.
    DisplayCheck(const char *program, std::string platform)
    {
        s_program = program;
        s_platform = std::move(platform);
        s_previous = qInstallMessageHandler(&DisplayCheck::handle);
    }
    ~DisplayCheck()
    {
        qInstallMessageHandler(s_previous);
        for (const auto &[type, context, text] : s_held)
            qt_message_output(type, context.toContext(), text);
        s_held.clear();
    }

private:
    struct Context {
        QByteArray file, function, category;
        int line;
        QMessageLogContext toContext() const
        {
            return QMessageLogContext(
                file.constData(), line, function.constData(), category.constData());
        }
    };
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtFatalMsg) {
            const std::string name = s_platform.substr(0, s_platform.find(':'));
            if (!name.empty() && name != "xcb")
                std::fprintf(stderr,
                    "%s: the display platform \"%s\" could not be started; it is named by "
                    "QT_QPA_PLATFORM or -platform: unset it, or name one that Qt has (xcb, "
                    "wayland, offscreen)\n",
                    s_program, TerminalSafe(name).c_str());
            else
                std::fprintf(stderr,
                    "%s: no display could be opened; run it in a desktop session, or set DISPLAY "
                    "to the X display to use\n",
                    s_program);
            std::_Exit(1);
        }
        s_held.push_back(
            {type, Context {context.file, context.function, context.category, context.line}, text});
    }
    static inline const char *s_program = "";
    static inline std::string s_platform;
    static inline QtMessageHandler s_previous = nullptr;
    static inline std::vector<std::tuple<QtMsgType, Context, QString>> s_held;
};

} // namespace

int runEditor(int argc, char **argv, const BuildConfig &build, const FormLayout &layout)
{
    return runEditor(argc, argv, build, layout, nullptr);
}

namespace {

/// --help and --version, answered before anything of the desktop is needed; -1 to go on.
int answerInfoOptions(int argc, char **argv, const char *program, const BuildConfig &build)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h") {
            const std::string n = std::to_string(build.GridSize);
            std::printf("usage: %s [FILE%s]\n\n"
                        "Edits a %sx%s colour dot-matrix glyph. With FILE, opens with that dot "
                        "file loaded.\nThe window's keys and buttons are described in the "
                        "manual page and the README.\n\n"
                        "  -h, --help     print this help and exit\n"
                        "  --version      print the version and exit\n",
                program, build.DotExtension, n.c_str(), n.c_str());
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        if (arg == "--version") {
            std::printf("%s %s\n", program, VEXA_VERSION);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
    }
    return -1;
}

/// Options are looked at before the display is opened, so that a mistyped one is said as such
/// even where no display could be: Qt's own options (with one dash or two, a value after them
/// or after =) are let through for Qt, any other is a usage error. Returns 2 after saying so,
/// or -1 to go on, with platform set to what -platform names.
int refuseUnknownOptions(int argc, char **argv, const char *program, std::string &platform)
{
    static const char *const withValue[] = {"platform", "platformpluginpath", "platformtheme",
        "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display",
        "geometry", "style", "stylesheet", "name", "title", "qmljsdebugger"};
    static const char *const flags[]
        = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
    const auto among = [](const std::string &name, const auto &list) {
        return std::find(std::begin(list), std::end(list), name) != std::end(list);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            break;
        if (arg.size() < 2 || arg[0] != '-')
            continue;
        std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
        const std::size_t equals = name.find('=');
        const bool valueHere = equals != std::string::npos;
        const std::string value = valueHere ? name.substr(equals + 1)
            : i + 1 < argc                  ? std::string(argv[i + 1])
                                            : std::string();
        name = name.substr(0, equals);
        if (among(name, withValue)) {
            if (name == "platform")
                platform = value;
            if (!valueHere)
                ++i;
            continue;
        }
        if (among(name, flags) && !valueHere)
            continue;
        std::fprintf(stderr, "%s: unknown option \"%s\" (\"%s --help\" tells more)\n", program,
            TerminalSafe(arg).c_str(), program);
        return 2;
    }
    return -1;
}

} // namespace

int runEditor(int argc, char **argv, const BuildConfig &build, const FormLayout &layout,
    const std::function<void(TForm1 &)> &built)
{
    // A file size limit makes a write fail with EFBIG, reported like a full disk, instead of
    // ending the editor with its glyph unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    const char *slash = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
    const char *program = slash ? slash + 1 : argc > 0 ? argv[0] : "vexa";
    const int answered = answerInfoOptions(argc, argv, program, build);
    if (answered >= 0)
        return answered;
    std::string platform;
    if (refuseUnknownOptions(argc, argv, program, platform) >= 0)
        return 2;
    if (platform.empty() && std::getenv("QT_QPA_PLATFORM"))
        platform = std::getenv("QT_QPA_PLATFORM");
    std::optional<DisplayCheck> displayCheck(std::in_place, program, platform);
    EditorApplication app(argc, argv);
    displayCheck.reset();
    // What is left once Qt has taken its own options: at most one dot file.
    std::string fileAtStart;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool option = !arg.empty() && arg[0] == '-' && arg != "-" && arg != "--";
        if (arg == "--" && i + 1 == argc - 1) {
            fileAtStart = argv[++i];
        } else if (option || arg == "--" || i + 1 < argc) {
            std::fprintf(stderr, "%s: give at most one dot file (\"%s --help\" tells more)\n",
                program, program);
            return 2;
        } else {
            fileAtStart = arg;
        }
    }
    // Qt has set the locale from the environment; the clock wants the user's time format.
    std::setlocale(LC_TIME, "");
    try {
        loadResources();
        app.setWindowIcon(windowIcon(build));
        installFontSubstitutes();
        TForm1 form(build, layout);
        if (!fileAtStart.empty())
            form.openAtStart(fileAtStart);
        if (built)
            built(form);
        form.show();
        app.exec();
    } catch (...) {
        EditorApplication::showException(describeException(std::current_exception()));
    }
    return 0;
}

} // namespace vexa
