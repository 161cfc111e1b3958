// The real window of both editors on the offscreen platform, with the desktop's dialogs scripted.
#include "support/fakes.h"
#include "support/glyphs.h"
#include "support/reference_glyphs.h"
#include "window/editor_app.h"
#include "window/tform1.h"
#include "window_harness.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace vexa;
using namespace vexa::test;

namespace {

// Drives the real TForm1 in its 32 and 16 builds and checks what a press, a button or a tick
// leaves in the grid, on the screen and in the beep count. Most tests go through Harness: they
// queue the dialogs' answers first, act, then compare counters that keep adding up over the whole
// test, so an extra action early on shifts the later numbers. Tests that pass false to Harness
// meet real Qt dialogs, and one builds the form with services of its own. The function at the end
// hands this suite out together with three others.
struct ControlCase {
    const char *name;
    QRect geometry; ///< width 0: a label, sized to its text
    // A null string, written {}, leaves the text unchecked, while "" demands an empty one.
    QString text;
};

} // namespace

// Qt Test runs the private slots as tests and calls the slot with the same name plus _data first
// to get its rows, so each such pair of names must stay matched.
class TForm1Tests : public QObject
{
    Q_OBJECT

private slots:
    // The rows are the dot counts of the two editors; two later tests borrow them through _data
    // slots of their own.
    void layout_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("vexa32") << 32;
        QTest::newRow("vexa16") << 16;
    }

    // Looks at the form as built, without h.start(): the first tick would put the time into Edit1,
    // and the table expects its initial text "Edit1".
    void layout()
    {
        QFETCH(int, size);
        const BuildConfig &build = size == 32 ? kVexa32 : kVexa16;
        Harness h(build);
        TForm1 &form = *h.form;
        // The 16 editor's title ends in a space, and the comparison is exact.
        QCOMPARE(form.windowTitle(), size == 32 ? QString("VEXA32") : QString("VEXA16 "));
        QCOMPARE(form.pos(), QPoint(194, 177));
        QCOMPARE(form.size(), size == 32 ? QSize(571, 455) : QSize(385, 289));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(192, 192, 192));

        const std::vector<ControlCase> controls32 = {
            {"Label2", {24, 8, 0, 0}, QString::fromUtf8("Tavolin Ⅰ ")},
            {"Label4", {213, 8, 0, 0}, QString::fromUtf8("32×32 Dot")},
            {"Label5", {432, 197, 0, 0}, "Memo"},
            {"Label3", {6, 437, 0, 0}, {}},
            {"Button1", {432, 54, 62, 27}, "Load"},
            {"Edit1", {440, 14, 49, 20}, "Edit1"},
            {"Button2", {432, 94, 62, 27}, "Save"},
            {"Button3", {432, 134, 62, 27}, "Flash"},
            {"Memo1", {432, 219, 100, 83}, ""},
            {"Button4", {19, 397, 60, 26}, "Color"},
            {"Button5", {90, 397, 60, 26}, "BaseColor"},
            {"Button6", {160, 397, 60, 26}, "ReWrite"},
            {"Memo2", {230, 398, 104, 33}, ""},
        };
        const std::vector<ControlCase> controls16 = {
            {"Label1", {24, 24, 0, 0}, ""},
            {"Label2", {18, 8, 0, 0}, QString::fromUtf8("Tavolin Ⅰ  ")},
            {"Label4", {264, 8, 0, 0}, QString::fromUtf8("16×16 Dot")},
            {"Label5", {243, 158, 0, 0}, "Memo"},
            {"Label3", {6, 269, 0, 0}, {}},
            {"Button1", {243, 58, 62, 26}, "Load"},
            {"Edit1", {243, 27, 49, 20}, "Edit1"},
            {"Button2", {243, 90, 62, 26}, "Save"},
            {"Button3", {243, 122, 62, 26}, "Flash"},
            {"Memo1", {243, 174, 100, 83}, ""},
            {"Button4", {21, 224, 60, 20}, "Color"},
            {"Button5", {93, 224, 60, 20}, "BaseColor"},
            {"Button6", {165, 224, 60, 20}, "ReWrite"},
        };
        for (const ControlCase &t : size == 32 ? controls32 : controls16) {
            auto *control = form.findChild<QWidget *>(t.name);
            QVERIFY2(control, t.name);
            if (t.geometry.width() > 0)
                QCOMPARE(control->geometry(), t.geometry);
            else
                QCOMPARE(control->pos(), t.geometry.topLeft());
            // A label's width comes from its text and font, so a right position alone would not
            // show a caption running past the form's edge.
            QVERIFY2(form.rect().contains(control->geometry()), t.name);
            QString text;
            if (auto *label = qobject_cast<QLabel *>(control))
                text = label->text();
            else if (auto *button = qobject_cast<QPushButton *>(control))
                text = button->text();
            else if (auto *edit = qobject_cast<QLineEdit *>(control))
                text = edit->text();
            else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
                text = memo->toPlainText();
            // QString("") is empty but not null, so Memo1 is compared here and Label3 is skipped;
            // Label3 only has to be non-empty, which is checked after the loop.
            if (!t.text.isNull())
                QCOMPARE(text, t.text);
        }
        QVERIFY(!form.Label3->text().isEmpty());
        // Memo2 exists in the 32 editor only and is null in the 16 editor; other tests use that
        // pointer to tell the two apart.
        QCOMPARE(form.Memo2 == nullptr, size == 16);
        QCOMPARE(form.Label1 == nullptr, size == 32);
        QCOMPARE(form.Label2->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(form.Label4->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(form.Label5->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        QCOMPARE(form.Label4->font().family(), QString::fromUtf8("ＭＳ ゴシック"));
        QCOMPARE(form.Label4->font().pixelSize(), 15);
        QVERIFY(form.Label3->font().bold());
        QCOMPARE(form.Memo1->font().pixelSize(), 64);
        QVERIFY(QFontInfo(form.Label2->font()).family() != QString());
        // U+2160 is the Roman numeral in Label2 and U+00D7 the multiplication sign in Label4; a
        // font without them could not draw the captions as written.
        QVERIFY(QFontMetrics(form.Label2->font()).inFont(QChar(0x2160)));
        QVERIFY(QFontMetrics(form.Label4->font()).inFont(QChar(0x00D7)));

        // The tab order, read off the focus chain from Button1.
        QList<QWidget *> expected = {form.Button1, form.Edit1, form.Button2, form.Button3,
            form.Memo1, form.Button4, form.Button5, form.Button6};
        // A null entry must stay out of the list: the walk below would never meet it and so would
        // never reach the expected length.
        if (form.Memo2)
            expected << form.Memo2;
        QList<QWidget *> chain;
        // The focus chain is a ring that also holds widgets not listed here, which are passed
        // over. The walk ends once as many controls are collected as expected, so each of them has
        // to be in this window's chain.
        for (QWidget *w = form.Button1; chain.size() < expected.size(); w = w->nextInFocusChain())
            if (expected.contains(w))
                chain << w;
        QCOMPARE(chain, expected);

        QCOMPARE(form.Timer1->interval(), 100);
        QVERIFY(form.Timer1->isActive());
        const QString n = QString::number(size);
        // One arg() call replaces every %1, giving "Font File 16×16(*.L16)" for 16. The save
        // filter differs by having no space after "File".
        QCOMPARE(form.OpenDialog1()->nameFilters(),
            QStringList {QString::fromUtf8("Font File %1×%1(*.L%1)").arg(n)});
        QCOMPARE(form.SaveDialog1()->nameFilters(),
            QStringList {QString::fromUtf8("Font File%1×%1(*.L%1)").arg(n)});
        // AnyFile lets the dialog accept a name that does not exist, so the editor itself reports
        // the failure; errorsAreShownInOneBox relies on this.
        QCOMPARE(form.OpenDialog1()->fileMode(), QFileDialog::AnyFile);
        QVERIFY(form.SaveDialog1()->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(form.SaveDialog1()->defaultSuffix(), QString());
    }

    void theWindowIconIsTheEditorsSetWithTheProgramIconAt32()
    {
        for (const BuildConfig *build : {&kVexa32, &kVexa16}) {
            const QIcon icon = windowIcon(*build);
            // Lists compare in order, so 32×32 has to be the last size and not sit between 24 and
            // 48.
            QCOMPARE(icon.availableSizes(),
                (QList<QSize> {
                    {16, 16}, {24, 24}, {48, 48}, {64, 64}, {128, 128}, {256, 256}, {32, 32}}));
            QCOMPARE(icon.pixmap(32, 32).toImage(), mainIcon().toImage());
        }
        QVERIFY(windowIcon(kVexa32).pixmap(48, 48).toImage()
            != windowIcon(kVexa16).pixmap(48, 48).toImage());
    }

    void iconIsA32By32SixteenColorPicture()
    {
        const QImage icon = mainIcon().toImage();
        QCOMPARE(icon.size(), QSize(32, 32));
        QSet<QRgb> colors;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                colors.insert(icon.pixel(x, y));
        QVERIFY(colors.size() <= 16);
    }

    void clockAndFirstTick()
    {
        Harness h(kVexa32);
        // Set straight in the grid before the first tick, so that a tick which merely painted the
        // existing dots would show red at (55, 45).
        h.form->grid().Dots[0][0] = clRed; // the first tick draws black all the same
        QCOMPARE(h.form->Edit1->text(), QString("Edit1"));
        QCOMPARE(h.form->surface().pixel(55, 45), kSilver);
        h.start();
        QCOMPARE(h.form->Edit1->text(), QString("12:34:56"));
        QCOMPARE(h.shown(55, 45), qRgb(0, 0, 0));
        // Dots are 10 pixels wide at a pitch of 11, starting at (50, 40). The last column starts
        // at 50 + 31 × 11 = 391 and ends at 400, and the last row ends at 390, so this is the
        // final pixel of the last dot and x = 401 is already lattice.
        QCOMPARE(h.shown(400, 390), qRgb(0, 0, 0));
        QCOMPARE(h.shown(60, 45), kSilver);
        QCOMPARE(h.shown(401, 390), kSilver);
        // what the user types is replaced at the next tick
        h.form->Edit1->setText("typed");
        QTRY_COMPARE(h.form->Edit1->text(), QString("12:34:56"));
        QCOMPARE(h.beeper.beeps, 0);
    }

    void pressesReachTheFormOrTheControl_data() { layout_data(); }
    void pressesReachTheFormOrTheControl()
    {
        QFETCH(int, size);
        Harness h(size == 32 ? kVexa32 : kVexa16);
        h.start();
        h.colors.answers = {clRed};
        h.form->Button4->click();
        // An accepted Color gives two beeps; the counts below build on this.
        QCOMPARE(h.beeper.beeps, 2);

        // a press on a control goes to the control, not to the grid's handler
        h.pressOn(h.form->Button3); // "Flash": refills black, no beep
        QCOMPARE(h.beeper.beeps, 2);
        if (h.form->Memo2)
            QCOMPARE(h.form->Memo2->toPlainText(), QString());

        h.pressAt(51, 41);
        QCOMPARE(h.beeper.beeps, 3);
        QCOMPARE(h.form->grid().Dots[0][0], clRed);
        QCOMPARE(h.shown(50, 40), qRgb(255, 0, 0));
        QCOMPARE(h.shown(59, 49), qRgb(255, 0, 0));
        QCOMPARE(h.shown(60, 49), kSilver);
        // The readout is the drawing colour as a decimal number with red in the low byte: red is
        // 255, and blue is 255 × 65536 = 16711680.
        if (h.form->Memo2)
            QCOMPARE(h.form->Memo2->toPlainText(), QString("255"));

        // right button, and a double click as two presses
        QTest::mouseClick(h.form->windowHandle(), Qt::RightButton, {}, QPoint(62, 41));
        QCOMPARE(h.form->grid().Dots[1][0], clRed);
        // x = 73 falls in column 2, since 50 + 2 × 11 = 72. The first press turns the black dot
        // red and the second, finding it already in the drawing colour, turns it back. With the
        // right click before it that makes 3 + 1 + 2 = 6 beeps.
        QTest::mouseDClick(h.form->windowHandle(), Qt::LeftButton, {}, QPoint(73, 41));
        QCOMPARE(h.form->grid().Dots[2][0], clBlack);
        QCOMPARE(h.beeper.beeps, 6);

        // off the cells: no beep, but the readout is written
        h.colors.answers = {clBlue};
        h.form->Button4->click();
        QCOMPARE(h.beeper.beeps, 8);
        if (h.form->Memo2) {
            // Choosing blue does not touch the readout; it changes at the next press, even one
            // that misses the cells.
            QCOMPARE(h.form->Memo2->toPlainText(), QString("255"));
            h.pressAt(20, 300);
            QCOMPARE(h.form->Memo2->toPlainText(), QString("16711680"));
        }
        QCOMPARE(h.beeper.beeps, 8);
    }

    void buttonsRunTheirCommands_data() { layout_data(); }
    void buttonsRunTheirCommands()
    {
        QFETCH(int, size);
        const BuildConfig &build = size == 32 ? kVexa32 : kVexa16;
        Harness h(build);
        h.start();
        TempDir dir;

        h.colors.answers = {clYellow};
        h.pressOn(h.form->Button5); // BaseColor: one beep, fill, repaint
        // BaseColor beeps once where Color beeps twice. The last dot is checked next because the
        // fill has to reach the whole grid.
        QCOMPARE(h.beeper.beeps, 1);
        QCOMPARE(h.form->grid().Dots[size - 1][size - 1], clYellow);
        QCOMPARE(h.shown(55, 45), qRgb(255, 255, 0));

        // The answer has no suffix: one save adds both and writes the .L and .C files side by
        // side.
        h.saves.answers = {dir / "g"};
        h.pressOn(h.form->Button2);
        const std::string n = std::to_string(size);
        QVERIFY(exists(dir / ("g.L" + n)));
        QVERIFY(exists(dir / ("g.C" + n)));
        // The pump runs once for each byte of the chosen path, without suffix, and once more: a
        // path of 10 bytes gives 11 rounds.
        QCOMPARE(h.pump.rounds, int((dir / "g").size()) + 1);

        // Writing to the grid directly changes the dot but not the screen, which leaves the
        // repaint for ReWrite to prove.
        h.form->grid().Dots[0][0] = clRed;
        h.pressOn(h.form->Button6); // ReWrite: the 32 editor beeps first
        QCOMPARE(h.beeper.beeps, size == 32 ? 2 : 1);
        QCOMPARE(h.shown(55, 45), qRgb(255, 0, 0));

        h.opens.answers = {dir / ("g.L" + n)};
        h.closeAnswers = {CloseChoice::Discard}; // Load asks first: the red dot is a change
        h.pressOn(h.form->Button1);
        // The yellow of the earlier save is back, so the red dot was really dropped and replaced
        // from the file.
        QCOMPARE(h.form->grid().Dots[0][0], clYellow);
        QCOMPARE(h.shown(55, 45), qRgb(255, 255, 0));

        h.colors.answers = {clLime};
        h.pressOn(h.form->Button5);
        h.pressOn(h.form->Button3); // Flash with the base colour
        QCOMPARE(h.form->grid().Dots[3][3], clLime);
        // Each dialog ran once per command that needs it: one load, one save and two base colours.
        // ReWrite and Flash opened none.
        QCOMPARE(h.opens.runs, 1);
        QCOMPARE(h.saves.runs, 1);
        QCOMPARE(h.colors.runs, 2);
        QVERIFY(h.errors.messages.empty());
    }

    void theDrawingStaysWhenTheWindowIsHiddenAndShown()
    {
        Harness h(kVexa16);
        h.start();
        h.colors.answers = {clRed};
        h.form->Button4->click();
        h.pressAt(51, 41);
        h.form->showMinimized();
        h.form->hide();
        h.form->showNormal();
        // The window must be exposed again before its pixels are read.
        QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
        QCOMPARE(h.shown(55, 45), qRgb(255, 0, 0));
        QCOMPARE(h.shown(66, 45), qRgb(0, 0, 0));
        QCOMPARE(h.shown(60, 45), kSilver);
    }

    void readoutTakesAtMostTenCharacters()
    {
        Harness h(kVexa32);
        h.start();
        h.form->Memo2->setFocus();
        QTest::keyClicks(h.form->Memo2, "123456789012345");
        QCOMPARE(h.form->Memo2->toPlainText(), QString("1234567890"));
        h.form->Memo2->selectAll();
        // insertPlainText does not pass through key presses, so this checks that the ten-character
        // limit also holds for text put in as a block.
        h.form->Memo2->insertPlainText("abcdefghijklmnop");
        QCOMPARE(h.form->Memo2->toPlainText(), QString("abcdefghij"));

        // what the user typed gives way to the readout at the next press
        h.pressAt(20, 300);
        QCOMPARE(h.form->Memo2->toPlainText(), QString("0"));
        h.form->Memo2->setFocus();
        QTest::keyClicks(h.form->Memo2, "x");
        // The colour is still black and the value still "0", so the readout has to be written at
        // every press and not only when the number changes.
        h.pressAt(20, 300);
        QCOMPARE(h.form->Memo2->toPlainText(), QString("0"));
    }

    void clockTicksWhileTheColorDialogIsOpen()
    {
        Harness h(kVexa32, false);
        h.start();
        int readsWhileOpen = 0;
        QColor openedOn;
        // Set up before the click, because click() does not return until the dialog has closed;
        // the callback runs in the meantime.
        whenDialogOpens<QColorDialog>([&](QColorDialog *colors) {
            const int before = h.clockReads;
            QTest::qWait(600);
            // With a 100 ms timer about six ticks fit into the wait. Asking for only two keeps a
            // slow machine from failing the test.
            readsWhileOpen = h.clockReads - before;
            openedOn = colors->currentColor();
            colors->setCurrentColor(QColor(255, 0, 0));
            colors->accept();
        });
        h.form->Button4->click();
        QVERIFY2(readsWhileOpen >= 2, "the clock stopped while the dialog was open");
        QCOMPARE(openedOn, QColor(0, 0, 0));
        QCOMPARE(h.form->grid().DrawColor, clRed);

        // the next time it opens on the colour last accepted, even after a cancel in between
        whenDialogOpens<QColorDialog>([&](QColorDialog *colors) {
            openedOn = colors->currentColor();
            colors->setCurrentColor(QColor(0, 255, 0));
            colors->reject();
        });
        h.form->Button5->click();
        // Both buttons share the remembered colour: red was accepted through Color, yet BaseColor
        // opens on it.
        QCOMPARE(openedOn, QColor(255, 0, 0));
        QCOMPARE(h.form->grid().BaseColor, clBlack);
        whenDialogOpens<QColorDialog>([&](QColorDialog *colors) {
            openedOn = colors->currentColor();
            colors->reject();
        });
        h.form->Button4->click();
        // Still red: the green set before reject() was not remembered.
        QCOMPARE(openedOn, QColor(255, 0, 0));
        // Color beeps once on the press and again when a colour is accepted, BaseColor once: 2 for
        // the accepted Color, 1 for the cancelled BaseColor and 1 for the cancelled Color.
        QCOMPARE(h.beeper.beeps, 2 + 1 + 1);
    }

    void errorsAreShownInOneBox()
    {
        Harness h(kVexa16, false);
        h.start();
        TempDir dir;
        int boxes = 0;
        QString text;
        whenDialogOpens<QFileDialog>([&](QFileDialog *files) {
            // typed into the name field, as a person would: the name does not exist
            files->findChild<QLineEdit *>("fileNameEdit")
                ->setText(QString::fromStdString(dir / "missing.L16"));
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(files, "accept");
            // Prepared inside the first callback, since the error box comes up only after the file
            // dialog has been accepted.
            whenDialogOpens<QMessageBox>([&](QMessageBox *box) {
                ++boxes;
                text = box->text();
                box->accept();
            });
        });
        h.form->Button1->click();
        QTRY_COMPARE(boxes, 1);
        QCOMPARE(text,
            QString::fromStdString(
                "Cannot open \"" + dir / "missing.L16" + "\": No such file or directory"));
        QTest::qWait(100);
        QCOMPARE(boxes, 1);
    }

    void anExceptionInAHandlerIsShownAndTheWindowStays()
    {
        struct Throwing : ColorChooser {
            std::optional<TColor> ChooseColor() override
            {
                throw std::runtime_error("colour dialog failed");
            }
        } throwing;
        // The form is given pointers to the beeper and the chooser, so both are declared before it
        // and destroyed after it.
        CountingBeeper beeper;
        FormServices services;
        services.beeper = &beeper;
        services.colorChooser = &throwing;
        services.clock = [] { return std::string("t"); };
        TForm1 form(kVexa32, vexa32Layout(), services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList shown;
        EditorApplication::setExceptionDisplay([&](const QString &message) { shown << message; });
        // Sent as a mouse event so that the exception passes through the application's event
        // delivery; a direct click() would throw it into this test.
        QTest::mouseClick(
            form.windowHandle(), Qt::LeftButton, {}, form.Button4->geometry().center());
        // The display function is static and refers to the local list, so it must be taken out
        // before the list goes away.
        EditorApplication::setExceptionDisplay(nullptr);
        QCOMPARE(shown, QStringList {"colour dialog failed"});
        QVERIFY(form.isVisible());
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, QPoint(51, 41));
        // One beep from Color before the chooser threw, and one from the press on the grid, which
        // shows that the form still works.
        QCOMPARE(beeper.beeps, 2);
    }

    void closingAsksOnlyWhenTheGlyphChanged()
    {
        TempDir dir;
        {
            Harness h(kVexa16);
            h.start();
            QVERIFY(h.form->close()); // unchanged: no question
            QCOMPARE(h.closeQuestions, 0);
        }
        Harness h(kVexa16);
        h.start();
        h.colors.answers = {clRed};
        h.form->Button4->click();
        h.pressAt(51, 41);
        QVERIFY(h.form->hasUnsavedChanges());

        h.closeAnswers = {CloseChoice::Cancel};
        QVERIFY(!h.form->close());
        QVERIFY(h.form->isVisible());

        h.closeAnswers = {CloseChoice::Save};
        // The folder "none" does not exist, so the save reports one error and close() is refused
        // as if cancelled.
        h.saves.answers = {dir / "none/a"}; // fails: the window stays
        QVERIFY(!h.form->close());
        QCOMPARE(h.errors.messages.size(), std::size_t(1));

        h.closeAnswers = {CloseChoice::Save};
        h.saves.answers = {dir / "a"};
        QVERIFY(h.form->close());
        // A dot takes three bytes with red last. The explicit length is needed because the string
        // would otherwise end at its first zero byte.
        QCOMPARE(readFile(dir / "a.L16").substr(0, 3), std::string("\0\0\xFF", 3));
        // One question each for the cancel, the failed save and the good save.
        QCOMPARE(h.closeQuestions, 3);

        // saved, then changed back and forth: compared with what was saved
        h.form->show();
        // Two presses take the dot from red to black and back to red. It equals the saved glyph
        // again, so the form reports no changes although it was edited.
        h.pressAt(51, 41);
        h.pressAt(51, 41);
        QVERIFY(!h.form->hasUnsavedChanges());
        h.pressAt(62, 41);
        h.closeAnswers = {CloseChoice::Discard};
        QVERIFY(h.form->close());
        QCOMPARE(h.closeQuestions, 4);
    }
};

// These are defined in the other test sources and declared here by hand, so name and return type
// must match there.
std::unique_ptr<QObject> editingTests();
std::unique_ptr<QObject> pixelToolTests();
std::unique_ptr<QObject> fontDesignTests();

// The caller receives ownership of the suites, in the order they are added here. A new suite has
// to be declared above and added here to be included.
std::vector<std::unique_ptr<QObject>> windowTestSuites()
{
    std::vector<std::unique_ptr<QObject>> suites;
    suites.push_back(std::make_unique<TForm1Tests>());
    suites.push_back(editingTests());
    suites.push_back(pixelToolTests());
    suites.push_back(fontDesignTests());
    return suites;
}

#include "test_tform1.moc"
