// Runs the window tests in one application, as the editors do.
#include "window/editor_app.h"

#include <QSettings>
#include <QStringList>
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
    // VEXA_WINDOW_SUITES="FontDesignTests ...": those suites only (the real X server runs them).
    const QStringList only
        = qEnvironmentVariable("VEXA_WINDOW_SUITES").split(' ', Qt::SkipEmptyParts);
    for (const auto &suite : windowTestSuites())
        if (only.isEmpty() || only.contains(QString::fromLatin1(suite->metaObject()->className())))
            failures += QTest::qExec(suite.get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
