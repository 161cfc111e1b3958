// Runs the window tests in one application, as the editors do.
#include "window/editor_app.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

std::vector<std::unique_ptr<QObject>> windowTestSuites();
int runImageCanvasTests(int argc, char **argv);

int main(int argc, char **argv)
{
    vexa::EditorApplication app(argc, argv);
    // What the editors remember goes into a configuration folder of the tests' own.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    vexa::loadResources();
    vexa::installFontSubstitutes();
    int failures = runImageCanvasTests(argc, argv);
    for (const auto &suite : windowTestSuites())
        failures += QTest::qExec(suite.get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
