// A long session on the real window, offscreen: 100,000 presses, 1,000 saves and 1,000 loads with
// colour changes in between. Every save must match the grid, and memory must stay flat.
#include "files/c_export.h"
#include "files/dot_file.h"
#include "support/fakes.h"
#include "support/glyphs.h"
#include "window/editor_app.h"
#include "window/tform1.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <fstream>
#include <random>

using namespace vexa;
using namespace vexa::test;

namespace {

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private slots:
    void longSession()
    {
        TempDir dir;
        CountingBeeper beeper;
        ScriptedColorChooser colors;
        ScriptedFileChooser opens, saves;
        CountingPump pump;
        RecordingErrors errors;
        FormServices services;
        static_cast<SessionServices &>(services)
            = {&beeper, &colors, &opens, &saves, &pump, &errors, nullptr, {}, {}, {}, {}, {}, {}};
        services.clock = [] { return std::string("12:00:00"); };
        services.askClose = [](const std::string &) { return CloseChoice::Discard; };
        TForm1 form(kVexa32, vexa32Layout(), services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        std::mt19937 rng(7);
        std::uniform_int_distribution<int> cell(0, 31), color(0, 0xFFFFFF);
        const int presses = 100000, every = 100; // a save and a load after every 100 presses
        long afterFirstThousand = 0;
        int saved = 0, loaded = 0, colorChanges = 0;
        std::array<DotGrid::DotArray, 7> savedUnder {};
        for (int i = 1; i <= presses; ++i) {
            const int c = cell(rng), r = cell(rng);
            QTest::mouseClick(
                form.windowHandle(), Qt::LeftButton, {}, QPoint(55 + 11 * c, 45 + 11 * r));
            if (i % every == 0) {
                const std::string name = dir / ("g" + std::to_string(i / every % 7));
                saves.answers = {name};
                form.Button2Click();
                std::string dots, exported;
                WriteDotFile(dots, form.grid());
                WriteCArrayExport(exported, form.grid(), name + ".C32");
                QVERIFY2(readFile(name + ".L32") == dots, "a saved dot file differs from the grid");
                QVERIFY2(
                    readFile(name + ".C32") == exported, "a saved export differs from the grid");
                ++saved;

                // Load back one of the glyphs saved before, and find it whole in the grid.
                const int save = i / every;
                const int back = save > 3 ? save - 3 : save;
                opens.answers = {dir / ("g" + std::to_string(back % 7) + ".L32")};
                savedUnder[save % 7] = form.grid().Dots;
                const DotGrid::DotArray expected = savedUnder[back % 7];
                form.Button1Click();
                QVERIFY2(errors.messages.empty(),
                    errors.messages.empty() ? "" : errors.messages[0].c_str());
                QVERIFY2(form.grid().Dots == expected, "a load did not give back the saved glyph");
                ++loaded;
            }
            if (i % 50 == 0) {
                colors.answers = {TColor(color(rng))};
                if (i % 1000 == 0)
                    form.Button5Click(); // a new base colour now and then: fills and repaints
                else
                    form.Button4Click();
                ++colorChanges;
            }
            if (i % 10 == 0)
                QCoreApplication::processEvents();
            if (i == 1000)
                afterFirstThousand = residentKiB();
        }
        QCoreApplication::processEvents();
        const long atEnd = residentKiB();
        qInfo("%d presses, %d saves, %d loads, %d colour changes; resident %ld KiB after the first "
              "thousand presses, %ld KiB at the end",
            presses, saved, loaded, colorChanges, afterFirstThousand, atEnd);
        QCOMPARE(saved, 1000);
        QCOMPARE(loaded, 1000);
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer holds freed memory back to catch its use, so resident memory grows by
        // design; there LeakSanitizer checks for leaks at exit instead.
        Q_UNUSED(atEnd);
#else
        QVERIFY2(atEnd <= afterFirstThousand * 11 / 10, "resident memory grew by more than 10 %");
#endif
    }
};

int main(int argc, char **argv)
{
    EditorApplication app(argc, argv);
    // What the editor remembers goes into a configuration folder of the test's own.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    loadResources();
    installFontSubstitutes();
    SoakTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "soak_test.moc"
