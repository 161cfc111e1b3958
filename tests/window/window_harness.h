#pragma once
// The real window of one build with the desktop's services scripted, for the window tests.
#include "support/fakes.h"
#include "window/tform1.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace vexa::test {

inline const QRgb kSilver = qRgb(192, 192, 192);

/// The client pixel in the middle of a cell's hit area.
inline QPoint middleOf(Cell cell)
{
    const CellRectangle rect = CellRect(cell);
    return {rect.X1 + 5, rect.Y2 + 5};
}

/// A colour as a pixel shows it, 0xRRGGBB.
inline QRgb rgbOf(TColor color)
{
    return qRgb(redOf(color), greenOf(color), blueOf(color)) & 0xFFFFFF;
}

/// A window of one build with every desktop service scripted.
struct Harness {
    CountingBeeper beeper;
    ScriptedColorChooser colors;
    ScriptedFileChooser opens, saves;
    CountingPump pump;
    RecordingErrors errors;
    int clockReads = 0;
    std::vector<CloseChoice> closeAnswers;
    int closeQuestions = 0;
    std::string lastQuestion;
    std::unique_ptr<TForm1> form;

    explicit Harness(const BuildConfig &build, bool scriptDialogs = true)
    {
        FormServices services;
        services.beeper = &beeper;
        if (scriptDialogs) {
            services.colorChooser = &colors;
            services.openChooser = &opens;
            services.saveChooser = &saves;
            services.errors = &errors;
        }
        services.pump = &pump;
        services.clock = [this] {
            ++clockReads;
            return std::string("12:34:56");
        };
        services.askClose = [this](const std::string &question) {
            ++closeQuestions;
            lastQuestion = question;
            const CloseChoice answer
                = closeAnswers.empty() ? CloseChoice::Cancel : closeAnswers.front();
            if (!closeAnswers.empty())
                closeAnswers.erase(closeAnswers.begin());
            return answer;
        };
        form = std::make_unique<TForm1>(
            build, build.GridSize == 32 ? vexa32Layout() : vexa16Layout(), services);
    }

    /// Shows the window and lets the first tick draw the grid.
    void start()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The keyboard goes to the active window; with no window manager to make it so (a real
        // X server), the window asks itself.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_VERIFY(form->view().GridShown);
    }

    /// A press at client pixel (x, y), routed by the window system to whatever lies there.
    void pressAt(int x, int y)
    {
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, QPoint(x, y));
    }
    void pressOn(QWidget *control)
    {
        pressAt(control->geometry().center().x(), control->geometry().center().y());
    }
    QRgb shown(int x, int y) { return form->grab().toImage().pixel(x, y); }
};

/// Runs action on the next modal dialog of type Dialog to open, once it is there.
template <typename Dialog> inline void whenDialogOpens(std::function<void(Dialog *)> action)
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(dialog);
        }
    });
    poll->start();
}

} // namespace vexa::test
