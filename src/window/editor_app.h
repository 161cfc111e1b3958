#pragma once

#include "edit/build_config.h"
#include "window/form_layout.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <exception>
#include <functional>

namespace vexa {

/// The application object: shows an exception that escapes an event handler, and goes on.
class EditorApplication : public QApplication
{
public:
    EditorApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    /// How an escaped exception is shown; a modal critical box unless replaced.
    static void setExceptionDisplay(std::function<void(const QString &)> display);
    static void showException(const QString &message);
};

/// The message of an exception, for the error box.
QString describeException(std::exception_ptr error);

/// Runs an event handler. Qt cannot unwind through its own code, so a handler's exception is
/// caught here and shown; the window goes on.
template <typename Handler> void guarded(Handler &&handler)
{
    try {
        handler();
    } catch (...) {
        EditorApplication::showException(describeException(std::current_exception()));
    }
}

/// Makes the window's resources (the icon) available.
void loadResources();

/// The 32 x 32 program icon, from the resources.
QPixmap mainIcon();

/// The editor's icon at every size its desktop icon comes in, with the program icon at 32 x 32.
QIcon windowIcon(const BuildConfig &build);

/// Maps the fonts the layouts ask for onto installed ones that hold the captions' characters.
void installFontSubstitutes();

/// The whole life of an editor: start-up, the window until it is closed, and exit code 0.
int runEditor(int argc, char **argv, const BuildConfig &build, const FormLayout &layout);

class TForm1;
/// The same, with a look at the window once it is built and before it is shown; for builds made
/// to measure the editor.
int runEditor(int argc, char **argv, const BuildConfig &build, const FormLayout &layout,
    const std::function<void(TForm1 &)> &built);

} // namespace vexa
