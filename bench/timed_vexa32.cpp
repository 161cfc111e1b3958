// vexa32 exactly as users start it, made to end itself for measuring: once the first tick's black
// grid has been painted onto the window, or after that and 1000 presses on the grid with
// "toggles" as the one argument, or with "undo", after 1000 fills that each change the whole grid
// (each an undo step), telling how much the resident memory grew over them.
#include "peak_rss.h"
#include "window/editor_app.h"
#include "window/tform1.h"

#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

class FirstGridWatch : public QObject
{
public:
    FirstGridWatch(vexa::TForm1 &form, const std::string &mode)
        : m_form(form)
        , m_mode(mode)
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
        if (m_mode == "undo") {
            const long before = statusKiB("VmRSS:");
            // Ctrl+Shift+click fills the glyph, all of one colour, with the other: every dot
            // changes, every time.
            const vexa::CellRectangle cell = vexa::CellRect({0, 0});
            for (int i = 0; i < 1000; ++i) {
                m_form.grid().DrawColor = i % 2 ? vexa::clBlack : vexa::clRed;
                m_form.FormMouseDown(&m_form, Qt::LeftButton,
                    Qt::ControlModifier | Qt::ShiftModifier, (cell.X1 + cell.X2) / 2,
                    (cell.Y1 + cell.Y2) / 2);
                m_form.session().FinishStroke();
            }
            std::printf("%ld\n", statusKiB("VmRSS:") - before);
            std::fflush(stdout);
            ::_exit(0);
        }
        if (m_mode == "toggles") {
            for (int i = 0; i < 1000; ++i) {
                const int c = i % 32, r = (i / 32) % 32;
                const vexa::CellRectangle cell = vexa::CellRect({c, r});
                m_form.FormMouseDown(
                    &m_form, Qt::LeftButton, {}, (cell.X1 + cell.X2) / 2, (cell.Y1 + cell.Y2) / 2);
            }
        }
        reportPeakRss();
        ::_exit(0);
    }

    vexa::TForm1 &m_form;
    std::string m_mode;
};

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    // The mode is the measurement's, not an option of the editor's.
    argc = std::min(argc, 1);
    return vexa::runEditor(argc, argv, vexa::kVexa32, vexa::vexa32Layout(),
        [mode](vexa::TForm1 &form) { form.installEventFilter(new FirstGridWatch(form, mode)); });
}
