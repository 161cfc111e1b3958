// The toolkit's own floor for the editor's window: the same thirteen controls, with the same
// fonts, colours and texts from vexa32's layout table, shown; after the first 100 ms tick it
// repaints once and ends. Nothing of the editor's own: no grid, no dialogs, no commands.
#include "peak_rss.h"
#include "window/editor_app.h"
#include "window/form_layout.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace {

QColor colorOf(vexa::TColor c)
{
    return QColor(vexa::redOf(c), vexa::greenOf(c), vexa::blueOf(c));
}

/// Ends the program once the window has painted after the first tick.
class PaintWatch : public QObject
{
public:
    // Stays false until the timer's first tick, so paints that come from showing the window do not
    // end the run.
    bool ticked = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the event before the window does, so ending here would leave out the
        // paint itself. The queued call runs from the event loop, after this paint.
        if (ticked && event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(
                this,
                [] {
                    // _exit flushes no stdio buffers, so the report, which flushes stdout itself,
                    // has to come first.
                    reportPeakRss();
                    ::_exit(0);
                },
                Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vexa::installFontSubstitutes();
    const vexa::FormLayout &layout = vexa::vexa32Layout();
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(layout.caption));
    window.move(layout.left, layout.top);
    window.resize(layout.clientWidth, layout.clientHeight);
    QFont font(QString::fromUtf8(layout.font.family));
    // Sized in pixels, so the screen's DPI does not change it. Controls whose row names no family
    // inherit this font.
    font.setPixelSize(layout.font.pixelSize);
    window.setFont(font);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, colorOf(layout.color));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    for (const vexa::ControlSpec &spec : layout.controls) {
        const QString text = QString::fromUtf8(spec.text);
        // Stays null for a kind without a case and is used unchecked below, so a new kind needs a
        // case here. The window owns each control and shows it with itself, as they are added
        // before show().
        QWidget *control = nullptr;
        switch (spec.kind) {
        case vexa::ControlKind::Label: control = new QLabel(text, &window); break;
        case vexa::ControlKind::Button: control = new QPushButton(text, &window); break;
        case vexa::ControlKind::Edit: control = new QLineEdit(text, &window); break;
        case vexa::ControlKind::Memo: control = new QPlainTextEdit(text, &window); break;
        }
        if (spec.font.family) {
            QFont f(QString::fromUtf8(spec.font.family));
            f.setPixelSize(spec.font.pixelSize);
            f.setBold(spec.font.bold);
            control->setFont(f);
        }
        // Labels draw their text with WindowText, the two edit kinds with Text, so both roles are
        // set.
        if (spec.font.color != vexa::clWindowText) {
            QPalette p = control->palette();
            p.setColor(QPalette::WindowText, colorOf(spec.font.color));
            p.setColor(QPalette::Text, colorOf(spec.font.color));
            control->setPalette(p);
        }
        control->move(spec.left, spec.top);
        // Without a positive width the control takes its preferred size, which depends on its
        // font, so the font is set first.
        if (spec.width > 0)
            control->resize(spec.width, spec.height);
        else
            control->adjustSize();
    }
    PaintWatch watch;
    window.installEventFilter(&watch);
    window.show();
    QTimer timer;
    timer.setInterval(layout.timerInterval);
    // update() only queues a paint, which reaches the filter later with ticked already set.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        watch.ticked = true;
        window.update();
    });
    timer.start();
    return app.exec();
}
