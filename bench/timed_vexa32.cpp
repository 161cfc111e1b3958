// vexa32 exactly as users start it, made to end itself for measuring: once the first tick's black
// grid has been painted onto the window, or after that and 1000 presses on the grid with
// "toggles" as the one argument.
#include "peak_rss.h"
#include "window/editor_app.h"
#include "window/tform1.h"

#include <QEvent>

#include <cstring>
#include <unistd.h>

namespace {

class FirstGridWatch : public QObject
{
public:
    FirstGridWatch(vexa::TForm1 &form, bool toggle)
        : m_form(form)
        , m_toggle(toggle)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_form.view().GridShown) {
            // The grid is drawn once this paint is done; end right after it.
            QMetaObject::invokeMethod(
                this, [this] { finish(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void finish()
    {
        if (m_toggle) {
            for (int i = 0; i < 1000; ++i) {
                const int c = i % 32, r = (i / 32) % 32;
                const vexa::CellRectangle cell = vexa::CellRect(r, c);
                m_form.FormMouseDown(
                    &m_form, Qt::LeftButton, {}, (cell.X1 + cell.X2) / 2, (cell.Y1 + cell.Y2) / 2);
            }
        }
        reportPeakRss();
        ::_exit(0);
    }

    vexa::TForm1 &m_form;
    bool m_toggle;
};

} // namespace

int main(int argc, char **argv)
{
    const bool toggle = argc > 1 && std::strcmp(argv[1], "toggles") == 0;
    return vexa::runEditor(
        argc, argv, vexa::kVexa32, vexa::vexa32Layout(), [toggle](vexa::TForm1 &form) {
            form.installEventFilter(new FirstGridWatch(form, toggle));
        });
}
