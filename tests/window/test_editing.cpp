// Editing as people do it: undo and redo, drag painting, the keyboard, the colours the export
// keeps, and a window that fits its screen and its theme.
#include "files/c_export.h"
#include "files/dot_file.h"
#include "support/glyphs.h"
#include "support/reference_glyphs.h"
#include "window/qt_services.h"
#include "window/tform1.h"
#include "window_harness.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vexa;
using namespace vexa::test;

namespace {

/// The client pixel in the middle of the hit area of the cell in row r, column c.
QPoint cellAt(int r, int c)
{
    // CellRect takes the column first, so the pair is swapped here.
    const CellRectangle rect = CellRect({c, r});
    return {rect.X1 + 5, rect.Y2 + 5};
}

double luminance(const QColor &c)
{
    // The weights add up to 1: black gives 0 and white 1. They are applied to the channel values
    // as stored, with no gamma step, which is enough to tell light from dark.
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

/// A press at one cell, a drag through the others in turn, and the release at the last.
void drag(Harness &h, const std::vector<QPoint> &points)
{
    // Events go to the QWindow, so Qt itself finds the widget under the pointer. Cells between two
    // listed points get no event of their own, which lets a test see whether the form fills the
    // gap. The list must not be empty.
    QWindow *window = h.form->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        QTest::mouseMove(window, points[i]);
    QTest::mouseRelease(window, Qt::LeftButton, {}, points.back());
}

/// The glyph as the window shows it, cell by cell: true where it matches the dots.
bool showsTheDots(Harness &h)
{
    // One pixel per cell is compared, with the alpha byte masked off on both sides. Cell positions
    // are used as image coordinates, which holds at a device pixel ratio of 1.
    const QImage shown = h.form->grab().toImage();
    const DotGrid &grid = h.form->grid();
    for (int r = 0; r < grid.GridSize; ++r)
        for (int c = 0; c < grid.GridSize; ++c) {
            const QPoint p = cellAt(r, c);
            if ((shown.pixel(p) & 0xFFFFFF) != (rgbOf(grid.Dots[c][r]) & 0xFFFFFF))
                return false;
        }
    return true;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. The tests share no members: one that needs a window builds its own,
// scripts the answers first, sends clicks and keys, then compares grid, texts and files. Beeps,
// dialogs and close questions are counted too, so a command that does too much is noticed.
class EditingTests : public QObject
{
    Q_OBJECT

private slots:
    // The row's name is also its value, and the test branches on it; a word added here without a
    // branch of its own would run as a load, the final else.
    void undoAndRedoEveryKindOfChange_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *change : {"toggle", "drag", "Flash", "BaseColor", "Load"})
            QTest::newRow(change) << QString(change);
    }
    // Each row starts from the same saved grid, makes one change, undoes it, then redoes and
    // undoes it with both redo shortcuts, and ends with a fresh change that must cut the redo off.
    void undoAndRedoEveryKindOfChange()
    {
        QFETCH(QString, change);
        TempDir dir;
        writeFile(dir / "a.L16", readFile(dataPath("A1.L16")));
        Harness h(kVexa16);
        h.start();
        h.colors.answers = {clRed, clBlue};
        h.form->Button4->click(); // draw in red
        h.pressAt(cellAt(2, 2).x(), cellAt(2, 2).y()); // something to come back to
        h.form->Button5->click(); // base colour blue, filled
        h.pressAt(cellAt(1, 1).x(), cellAt(1, 1).y());
        const DotGrid before = h.form->grid();
        h.saves.answers = {dir / "saved"};
        h.form->Button2->click();
        QVERIFY(!h.form->hasUnsavedChanges());

        if (change == "toggle") {
            h.pressAt(cellAt(0, 0).x(), cellAt(0, 0).y());
        } else if (change == "drag") {
            drag(h, {cellAt(0, 0), cellAt(0, 1), cellAt(0, 2)});
        } else if (change == "Flash") {
            h.form->Button3->click();
        } else if (change == "BaseColor") {
            h.colors.answers = {clYellow};
            h.form->Button5->click();
        } else {
            h.opens.answers = {dir / "a.L16"};
            h.form->Button1->click();
        }
        const DotGrid after = h.form->grid();
        // A change that altered no dot would let the undo checks pass without proving anything.
        QVERIFY(after.Dots != before.Dots);
        // A load may leave the grid equal to its file, so just the other four changes must count
        // as unsaved.
        QVERIFY(h.form->hasUnsavedChanges() || change == "Load");

        QTest::keyClick(h.form.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.form->grid().Dots, before.Dots);
        QCOMPARE(h.form->grid().BaseColor, before.BaseColor);
        QVERIFY(showsTheDots(h));
        // back to what is in "saved", the file the undone load left too
        QVERIFY(!h.form->hasUnsavedChanges());
        // rfind with position 0 tests for a prefix. The dash right after the name also shows that
        // "(changed)" is absent, and in the Load row that the name went back from a.L16 to
        // saved.L16.
        QVERIFY(h.form->session().StatusLine().rfind("saved.L16 \u2014", 0) == 0);
        // Cancel is there in case the question comes up; the count of 0 shows that it did not. The
        // window is then shown again for the keys below.
        h.closeAnswers = {CloseChoice::Cancel};
        h.form->close();
        QCOMPARE(h.closeQuestions, 0);
        h.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));

        // Each round ends with an undo, so the second shortcut starts where the first did, and a
        // redo is still waiting when the loop ends.
        for (const QKeySequence &redo :
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
            QTest::keySequence(h.form.get(), redo);
            QCOMPARE(h.form->grid().Dots, after.Dots);
            QCOMPARE(h.form->grid().BaseColor, after.BaseColor);
            QVERIFY(showsTheDots(h));
            QTest::keyClick(h.form.get(), Qt::Key_Z, Qt::ControlModifier);
        }

        // a new change drops what could be redone; undo steps back past it
        h.pressAt(cellAt(5, 5).x(), cellAt(5, 5).y());
        const DotGrid changedAgain = h.form->grid();
        QTest::keySequence(h.form.get(), QKeySequence(Qt::CTRL | Qt::Key_Y));
        QCOMPARE(h.form->grid().Dots, changedAgain.Dots);
        // The first undo takes back the dot at row 5, the second the press at row 1, column 1 made
        // before the save, so saving is no undo step of its own. If that dot was red in before, it
        // must now be blue.
        QTest::keyClick(h.form.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(h.form.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.form->grid().Dots[1][1], before.Dots[1][1] == clRed ? clBlue : clRed);
        QVERIFY(h.errors.messages.empty());
    }

    // With Memo1 focused, Ctrl+Z must shorten the typed text and leave the red dot alone.
    void aTextBoxKeepsItsOwnUndo()
    {
        Harness h(kVexa32);
        h.start();
        h.colors.answers = {clRed};
        h.form->Button4->click();
        h.pressAt(cellAt(0, 0).x(), cellAt(0, 0).y());
        h.form->Memo1->setFocus();
        QTest::keyClicks(h.form->Memo1, "ab");
        QTest::keyClick(h.form->Memo1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.form->grid().Dots[0][0], clRed);
        // Qt may take back one letter or the whole run of typing, so lengths 0 and 1 both pass.
        QVERIFY(h.form->Memo1->toPlainText().size() < 2);
    }

    void dragPaintsTheCellsItEnters()
    {
        Harness h(kVexa32);
        h.start();
        h.colors.answers = {clRed};
        h.form->Button4->click();
        const int beeps = h.beeper.beeps;
        h.form->grid().Dots[3][0] = clRed; // already the stroke's colour: it stays
        h.form->Button6->click();
        // Beeps of the Button6 click are counted apart, so that the stroke can be held to exactly
        // one.
        const int rewriteBeeps = h.beeper.beeps - beeps;

        // along row 0, off the grid to the left and back in on row 2, fast: one stroke, one beep
        drag(h, {cellAt(0, 0), cellAt(0, 4), QPoint(10, 62), cellAt(2, 0), cellAt(2, 2)});
        QCOMPARE(h.beeper.beeps, beeps + rewriteBeeps + 1);
        // Columns 1 to 3 got no event of their own: the form has to fill in the line from column 0
        // to column 4.
        for (int c = 0; c <= 4; ++c)
            QCOMPARE(h.form->grid().Dots[c][0], clRed);
        for (int c = 0; c <= 2; ++c)
            QCOMPARE(h.form->grid().Dots[c][2], clRed);
        QCOMPARE(h.form->grid().Dots[5][0], clBlack);
        QVERIFY(showsTheDots(h));

        // a press on a red dot toggles it back to the base colour, and the drag erases
        drag(h, {cellAt(0, 1), cellAt(0, 3)});
        // Column 1 was red, so the press turns it to the black base colour, and the whole stroke
        // takes that colour: columns 2 and 3 turn black too, while 4, past the release, stays red.
        QCOMPARE(h.form->grid().Dots[1][0], clBlack);
        QCOMPARE(h.form->grid().Dots[2][0], clBlack);
        QCOMPARE(h.form->grid().Dots[3][0], clBlack);
        QCOMPARE(h.form->grid().Dots[4][0], clRed);

        // one undo step per stroke
        QTest::keyClick(h.form.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(h.form->grid().Dots[2][0], clRed);
        QTest::keyClick(h.form.get(), Qt::Key_Z, Qt::ControlModifier);
        // The painting stroke goes in one step, row 2 included, although the pointer left the grid
        // midway. Column 3 stays red because it was red before the stroke: undo restores earlier
        // colours, not the base colour.
        QCOMPARE(h.form->grid().Dots[1][0], clBlack);
        QCOMPARE(h.form->grid().Dots[3][0], clRed);
        QCOMPARE(h.form->grid().Dots[1][2], clBlack);

        // a press outside the grid starts no stroke
        drag(h, {QPoint(20, 300), cellAt(0, 6), cellAt(0, 7)});
        // Passing over cells with the button down is not enough; the place of the press decides.
        QCOMPARE(h.form->grid().Dots[6][0], clBlack);
        QCOMPARE(h.form->grid().Dots[7][0], clBlack);
    }

    void keyboardCommands()
    {
        TempDir dir;
        Harness h(kVexa16);
        h.start();
        h.colors.answers = {clRed};
        h.form->Button4->click();
        h.pressAt(cellAt(0, 0).x(), cellAt(0, 0).y());

        // Ctrl+S with no name yet: the Save dialog
        h.saves.answers = {dir / "k"};
        QTest::keyClick(h.form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(h.saves.runs, 1);
        QCOMPARE(h.form->currentName(), dir / "k.L16");
        // The red first dot is stored blue, green, red. The length 3 is needed, as a string built
        // from the literal alone would end at its first zero byte.
        QCOMPARE(readFile(dir / "k.L16").substr(0, 3), std::string("\0\0\xFF", 3));

        // then under that name, no dialog, the same bytes as the button writes
        h.pressAt(cellAt(1, 1).x(), cellAt(1, 1).y());
        QTest::keyClick(h.form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(h.saves.runs, 1);
        QVERIFY(!h.form->hasUnsavedChanges());
        const std::string dots = readFile(dir / "k.L16");
        std::string exported = readFile(dir / "k.C16");
        h.saves.answers = {dir / "b"};
        h.form->Button2->click();
        QCOMPARE(readFile(dir / "b.L16"), dots);
        // Position 14 of the exported text is where the name k stands; with b put there the two
        // exports must match byte for byte. One-letter names keep everything after it in place.
        QCOMPARE(readFile(dir / "b.C16"), exported.replace(14, 1, "b"));

        // Ctrl+Shift+S always asks; Ctrl+O loads, and the name follows
        h.saves.answers = {};
        QTest::keyClick(h.form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // The first Ctrl+S, the Button2 click and this one make three; the second Ctrl+S added
        // none.
        QCOMPARE(h.saves.runs, 3);
        writeFile(dir / "other.L16", readFile(dataPath("A1.L16")));
        h.opens.answers = {dir / "other.L16"};
        QTest::keyClick(h.form.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(h.form->currentName(), dir / "other.L16");
        QCOMPARE(h.form->grid().Dots[15][15], clBlue);

        // Ctrl+Q and Ctrl+W go through the close question
        for (const Qt::Key key : {Qt::Key_Q, Qt::Key_W}) {
            // Each round presses another cell: pressing the same one twice would toggle it back
            // and could leave nothing to ask about.
            const int cell = key == Qt::Key_Q ? 3 : 4;
            h.pressAt(cellAt(cell, cell).x(), cellAt(cell, cell).y());
            h.closeAnswers = {CloseChoice::Cancel};
            const int asked = h.closeQuestions;
            QTest::keyClick(h.form.get(), key, Qt::ControlModifier);
            QCOMPARE(h.closeQuestions, asked + 1);
            QVERIFY(h.form->isVisible());
        }
        h.closeAnswers = {CloseChoice::Discard};
        QTest::keyClick(h.form.get(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!h.form->isVisible());
    }

    void pageDownAndUpGoThroughTheFolder()
    {
        TempDir dir;
        // byte order: "B" before "a"; other extensions and the other size play no part
        const std::vector<std::string> glyphs {"B.L16", "a.L16", "c.L16"};
        // Glyph i gets its red dot in column i, so content and name can be checked against each
        // other.
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            DotGrid grid(16);
            grid.Dots[i][0] = clRed;
            std::string dots;
            WriteDotFile(dots, grid);
            writeFile(dir / glyphs[i], dots);
        }
        writeFile(dir / "b.txt", "x");
        writeFile(dir / "bb.L32", readFile(dataPath("red.L32")));
        Harness h(kVexa16);
        h.start();
        const auto atGlyph = [&](std::size_t i) {
            return h.form->grid().Dots[i][0] == clRed && h.form->currentName() == dir / glyphs[i];
        };
        QTest::keyClick(h.form.get(), Qt::Key_PageDown); // nothing loaded yet: no folder
        QCOMPARE(h.beeper.beeps, 1);

        h.opens.answers = {dir / "a.L16"};
        h.form->Button1->click();
        QTest::keyClick(h.form.get(), Qt::Key_PageDown);
        QVERIFY(atGlyph(2));
        QVERIFY(showsTheDots(h));
        QTest::keyClick(h.form.get(), Qt::Key_PageDown); // the end: a beep, nothing else
        QVERIFY(atGlyph(2));
        QCOMPARE(h.beeper.beeps, 2);
        QTest::keyClick(h.form.get(), Qt::Key_PageUp);
        QVERIFY(atGlyph(1));
        QTest::keyClick(h.form.get(), Qt::Key_PageUp);
        QVERIFY(atGlyph(0));
        QTest::keyClick(h.form.get(), Qt::Key_PageUp);
        QVERIFY(atGlyph(0));
        QCOMPARE(h.beeper.beeps, 3);
        QCOMPARE(h.closeQuestions, 0);

        // changed: the close question first
        h.colors.answers = {clBlue};
        h.form->Button4->click();
        h.pressAt(cellAt(5, 5).x(), cellAt(5, 5).y());
        // Cancel keeps B.L16 in place; Discard then goes on to a.L16, the next in order.
        h.closeAnswers = {CloseChoice::Cancel};
        QTest::keyClick(h.form.get(), Qt::Key_PageDown);
        QCOMPARE(h.closeQuestions, 1);
        QVERIFY(h.form->currentName() == dir / "B.L16");
        h.closeAnswers = {CloseChoice::Discard};
        QTest::keyClick(h.form.get(), Qt::Key_PageDown);
        QVERIFY(atGlyph(1));
        // undoable as a load
        QTest::keyClick(h.form.get(), Qt::Key_Z, Qt::ControlModifier);
        // Undo brings back even the discarded edit, since it restores the grid as it was before
        // the load.
        QCOMPARE(h.form->grid().Dots[5][5], clBlue);
        QCOMPARE(h.opens.runs, 1);
        QVERIFY(h.errors.messages.empty());
    }

    // Between the two good files lie a folder, a pipe, a link to itself and a file of 9 bytes
    // where 16 x 16 dots take 16 * 16 * 3 = 768. A plain blocking open of a pipe with no writer
    // would wait, so getting to f.L16 at all shows that paging does not hang on it.
    void pagingPassesOverWhatCannotBeLoaded()
    {
        TempDir dir;
        std::string dots;
        WriteDotFile(dots, glyph(16, {"R"}));
        writeFile(dir / "a.L16", dots);
        ::mkdir((dir / "b.L16").c_str(), 0755);
        ::mkfifo((dir / "c.L16").c_str(), 0600);
        ::symlink("d.L16", (dir / "d.L16").c_str());
        writeFile(dir / "e.L16", "too short");
        writeFile(dir / "f.L16", dots);
        Harness h(kVexa16);
        h.start();
        h.opens.answers = {dir / "a.L16"};
        h.form->Button1->click();
        QTest::keyClick(h.form.get(), Qt::Key_PageDown);
        QCOMPARE(h.form->currentName(), dir / "f.L16");
        QCOMPARE(h.form->grid().Dots[0][0], clRed);
        QVERIFY(h.errors.messages.empty());
        const std::string said = h.form->session().StatusLine();
        // Four were skipped: three are named and the rest counted, 4 - 3 = 1. The status line
        // itself is printed if the check fails.
        QVERIFY2(said.find("skipped b.L16, c.L16, d.L16 and 1 more, which cannot be loaded")
                != std::string::npos,
            said.c_str());
        // shown in the label's room, cut in the middle, the first reason in its tooltip
        QVERIFY(h.form->Label3->text().startsWith("f.L16"));
        QVERIFY(h.form->Label3->x() + h.form->Label3->width() <= h.form->width());
        QVERIFY(h.form->Label3->toolTip().contains("b.L16"));
        QCOMPARE(h.beeper.beeps, 0);
        // and back, over the same; at the end a beep
        QTest::keyClick(h.form.get(), Qt::Key_PageUp);
        QCOMPARE(h.form->currentName(), dir / "a.L16");
        // The first press returns to f.L16; the second finds nothing after it and beeps.
        QTest::keyClick(h.form.get(), Qt::Key_PageDown);
        QTest::keyClick(h.form.get(), Qt::Key_PageDown);
        QCOMPARE(h.form->currentName(), dir / "f.L16");
        QCOMPARE(h.beeper.beeps, 1);
    }

    // Follows Label3 through a run of commands. Its text is the file's name, "(changed)" while
    // there are unsaved edits, a dash, and what the last command did.
    void theWindowSaysItsFileItsColorsAndWhatItDid()
    {
        TempDir dir;
        Harness h(kVexa32);
        h.start();
        const QString caption = h.form->Label3->text();
        QVERIFY(!caption.isEmpty()); // the layout's own text until the first command
        h.colors.answers = {clRed};
        h.form->Button4->click();
        QCOMPARE(
            h.form->Label3->text(), QString("No file yet \u2014 Drawing colour #FF0000 (red)"));
        QCOMPARE(h.form->drawSwatch->palette().color(QPalette::Window), QColor(255, 0, 0));
        QCOMPARE(h.form->baseSwatch->palette().color(QPalette::Window), QColor(0, 0, 0));
        QVERIFY(h.form->Memo2->toolTip().contains("#FF0000 (red)"));
        // the swatches sit where no control is
        for (QWidget *control : h.form->findChildren<QWidget *>())
            if (control != h.form->drawSwatch && control != h.form->baseSwatch
                && control->isVisible() && control->parentWidget() == h.form.get())
                for (QLabel *swatch : {h.form->drawSwatch, h.form->baseSwatch})
                    QVERIFY2(!control->geometry().intersects(swatch->geometry()),
                        qPrintable(control->objectName()));
        h.pressAt(cellAt(0, 0).x(), cellAt(0, 0).y());
        QCOMPARE(h.form->Label3->text(),
            QString("No file yet (changed) \u2014 Toggled column 0, row 0"));
        h.saves.answers = {dir / "heart"};
        QTest::keyClick(h.form.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(h.form->Label3->text(), QString("heart.L32 \u2014 Saved heart.L32 and heart.C32"));
        h.pressAt(cellAt(1, 0).x(), cellAt(1, 0).y());
        QTest::keyClick(h.form.get(), Qt::Key_Z, Qt::ControlModifier);
        // No "(changed)" here: the undo led back to the state that was saved.
        QCOMPARE(h.form->Label3->text(), QString("heart.L32 \u2014 Undid a toggle"));
        writeFile(dir / "palette.L32", readFile(dataPath("palette.L32")));
        h.opens.answers = {dir / "palette.L32"};
        h.form->Button1->click();
        QCOMPARE(h.form->Label3->text(), QString("palette.L32 \u2014 Loaded palette.L32"));
        // every button says what it does and its key
        QCOMPARE(h.form->Button1->toolTip(), QString("Load a dot file (Ctrl+O)"));
        for (QPushButton *button : h.form->findChildren<QPushButton *>())
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
        // the question before closing names the file, and its Save writes it without a dialog
        h.pressAt(cellAt(5, 5).x(), cellAt(5, 5).y());
        h.closeAnswers = {CloseChoice::Save};
        const int dialogs = h.saves.runs;
        h.form->close();
        QCOMPARE(h.lastQuestion, std::string("palette.L32 has changes. Save them before closing?"));
        QCOMPARE(h.saves.runs, dialogs);
        QVERIFY(!h.form->isVisible());
        QVERIFY(readFile(dir / "palette.L32") != readFile(dataPath("palette.L32")));
    }

    void theDialogsOpenWhereTheGlyphIs()
    {
        TempDir dir;
        writeFile(dir / "sun.L32", readFile(dataPath("red.L32")));
        // With false, the buttons open Qt's file dialogs instead of taking scripted answers.
        Harness h(kVexa32, false);
        h.start();
        h.form->session().Open(dir / "sun.L32");
        for (QPushButton *button : {h.form->Button1, h.form->Button2}) {
            QString folder, name;
            // Set up before the click, so that folder and name are filled by the time click
            // returns. Rejecting closes the dialog with nothing loaded or saved.
            whenDialogOpens<QFileDialog>([&](QFileDialog *dialog) {
                folder = dialog->directory().absolutePath();
                if (auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit"))
                    name = edit->text();
                dialog->reject();
            });
            button->click();
            QCOMPARE(folder, QString::fromStdString(dir.path()));
            if (button == h.form->Button2) {
                QCOMPARE(name, QString("sun.L32"));
            }
        }
    }

    void aFileNamedAtStartIsLoadedAfterTheFirstTick()
    {
        Harness h(kVexa32);
        h.form->openAtStart(dataPath("palette.L32"));
        h.start();
        // The load comes later from the event loop, so the check is retried until it holds or
        // times out. Red sits at column 7 of the palette drawn along row 0.
        QTRY_COMPARE(h.form->grid().Dots[7][0], clRed);
        QVERIFY(showsTheDots(h));
        QCOMPARE(h.form->currentName(), dataPath("palette.L32"));
        QVERIFY(!h.form->hasUnsavedChanges());

        // a bad file leaves the black grid and says why, in the same words as the button's Load
        Harness bad(kVexa32);
        bad.form->openAtStart(dataPath("A1.L16"));
        bad.start();
        QTRY_COMPARE(bad.errors.messages.size(), std::size_t(1));
        // The sizes are three bytes a dot: 16 * 16 * 3 = 768 in the file against 32 * 32 * 3 =
        // 3072 for this grid.
        QCOMPARE(bad.errors.messages[0],
            "\"" + dataPath("A1.L16") + "\" holds 768 bytes; a 32×32 dot file holds 3072.");
        QCOMPARE(bad.shown(55, 45), qRgb(0, 0, 0));
        QCOMPARE(bad.opens.runs, 0);
    }

    void tabLeavesTheMemosAndEnterClicksAButton()
    {
        Harness h(kVexa32);
        h.start();
        h.form->activateWindow();
        h.form->Memo1->setFocus();
        QTest::keyClick(h.form->Memo1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), h.form->Button4);
        QCOMPARE(h.form->Memo1->toPlainText(), QString());
        h.form->Memo1->setFocus();
        // Qt reports Shift+Tab as Key_Backtab, so the test sends that key.
        QTest::keyClick(h.form->Memo1, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), h.form->Button3);
        h.form->Memo2->setFocus();
        QTest::keyClick(h.form->Memo2, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != h.form->Memo2);
        QCOMPARE(h.form->Memo2->toPlainText(), QString());

        // The colour chooser's run count stands for a click. Return and Enter are tried beside
        // Space because a QPushButton outside a dialog is not autoDefault unless told so.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            const int runs = h.colors.runs;
            h.form->Button5->setFocus();
            QTest::keyClick(h.form->Button5, key);
            QCOMPARE(h.colors.runs, runs + 1);
        }
    }

    // The expected points move the 587 x 493 frame no further than needed. "scaled by 2" ends at
    // 640 - 587 = 53 and 512 - 493 = 19; "too narrow" changes x alone, to 700 - 587 = 113; "a
    // second screen" starts at x = 1280 and moves up to 600 - 493 = 107.
    void theWindowFitsTheScreenItOpensOn_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("expected");
        const QPoint stored(194, 177);
        const QSize frame(587, 493);
        (void)frame;
        QTest::newRow("fits") << QRect(0, 0, 1280, 1024) << stored;
        // 194 + 587 and 177 + 493 leave no pixel over: touching the far edges still counts as
        // fitting.
        QTest::newRow("exactly") << QRect(0, 0, 194 + 587, 177 + 493) << stored;
        QTest::newRow("scaled by 2") << QRect(0, 0, 640, 512) << QPoint(53, 19);
        QTest::newRow("too narrow") << QRect(0, 0, 700, 1024) << QPoint(113, 177);
        QTest::newRow("a panel at the top") << QRect(0, 200, 1280, 824) << QPoint(194, 200);
        // The room left is negative both ways, 500 - 587 and 400 - 493, so the top left corner
        // wins and the frame runs out at the right and bottom.
        QTest::newRow("smaller than the window") << QRect(0, 0, 500, 400) << QPoint(0, 0);
        QTest::newRow("a second screen") << QRect(1280, 0, 800, 600) << QPoint(1280, 107);
    }
    void theWindowFitsTheScreenItOpensOn()
    {
        QFETCH(QRect, screen);
        QFETCH(QPoint, expected);
        QCOMPARE(fitOnScreen(QPoint(194, 177), QSize(587, 493), screen), expected);
    }

    void theRealWindowOpensWhereItFits()
    {
        for (const BuildConfig *build : {&kVexa32, &kVexa16}) {
            Harness h(*build);
            const FormLayout &layout = build->GridSize == 32 ? vexa32Layout() : vexa16Layout();
            const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
            const QPoint expected = fitOnScreen(QPoint(layout.left, layout.top),
                QSize(layout.frameWidth, layout.frameHeight), available);
            QCOMPARE(h.form->pos(), expected);
            // A screen narrower or lower than the frame cannot contain it, so the check then
            // passes on size alone.
            QVERIFY(
                available.contains(QRect(expected, QSize(layout.frameWidth, layout.frameHeight)))
                || available.width() < layout.frameWidth
                || available.height() < layout.frameHeight);
        }
    }

    void theTextStaysReadableUnderADarkTheme()
    {
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            dark.setColor(group, QPalette::Window, QColor(40, 40, 40));
            dark.setColor(group, QPalette::WindowText, QColor(230, 230, 230));
            dark.setColor(group, QPalette::Base, QColor(25, 25, 25));
            dark.setColor(group, QPalette::Text, QColor(230, 230, 230));
        }
        // Order matters: lit is built while the light palette is in force and h after the dark one
        // is set, so their labels can be compared.
        Harness lit(kVexa32);
        QApplication::setPalette(dark);
        Harness h(kVexa32);
        h.start();
        // The application palette is shared by the whole process, and a failed check returns from
        // the test at once, so it is put back before the comparisons below.
        QApplication::setPalette(light);
        // The labels and the window keep the layout's colours, whatever the theme.
        for (QLabel *label : {h.form->Label2, h.form->Label3, h.form->Label4, h.form->Label5}) {
            QLabel *same = lit.form->findChild<QLabel *>(label->objectName());
            QCOMPARE(label->palette().color(QPalette::WindowText),
                same->palette().color(QPalette::WindowText));
            QCOMPARE(label->palette().color(QPalette::Window), QColor(192, 192, 192));
        }
        struct Pair {
            QWidget *widget;
            QPalette::ColorRole text, background;
        };
        const std::vector<Pair> pairs = {{h.form->Memo1, QPalette::Text, QPalette::Base},
            {h.form->Memo2, QPalette::Text, QPalette::Base},
            {h.form->Edit1, QPalette::Text, QPalette::Base}};
        for (const Pair &p : pairs) {
            const QPalette &palette = p.widget->palette();
            const double contrast = std::abs(
                luminance(palette.color(p.text)) - luminance(palette.color(p.background)));
            // The theme's light text on its dark base gives about 0.90 - 0.10 = 0.80; black text
            // left on that base would give 0.10 and fail.
            QVERIFY2(contrast > 0.4, qPrintable(p.widget->objectName()));
        }
    }

    // No Harness here: FormServices gets a beeper and two choosers but nothing for errors or the
    // close question, so the form shows real message boxes for those.
    void oneTitleForEveryBox()
    {
        TempDir dir;
        // The form is given pointers to these objects, which are declared before it and so outlive
        // it.
        FormServices services;
        CountingBeeper beeper;
        ScriptedFileChooser opens;
        opens.answers = {dir / "missing.L32"};
        ScriptedColorChooser colors;
        colors.answers = {clRed};
        services.beeper = &beeper;
        services.openChooser = &opens;
        services.colorChooser = &colors;
        TForm1 form(kVexa32, vexa32Layout(), services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList titles;
        whenDialogOpens<QMessageBox>([&](QMessageBox *box) {
            titles << box->windowTitle();
            box->accept();
        });
        form.Button1->click();
        form.Button4->click();
        // An edit, so that closing has something to ask.
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, cellAt(0, 0));
        whenDialogOpens<QMessageBox>([&](QMessageBox *box) {
            titles << box->windowTitle();
            box->reject();
        });
        form.close();
        // Comparing the whole list also fixes the count at two boxes, one error and one question.
        QCOMPARE(titles, (QStringList {boxTitle(), boxTitle()}));
        QVERIFY(!boxTitle().isEmpty());
    }

    void theColorsTheExportKeepsAreTheCustomColors()
    {
        Harness h(kVexa32, false);
        h.form->ColorDialog1();
        // QColorDialog keeps its custom colours statically, so they can be read without an open
        // dialog.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(QColorDialog::customColor(i), QColor(rgbOf(kCodedColors[i])));
        QVERIFY(h.form->Label3->text().contains("Color"));
        QVERIFY(h.form->rect().contains(h.form->Label3->geometry()));
    }
};

// The class is visible in this source file alone, so callers get it as a plain QObject.
std::unique_ptr<QObject> editingTests()
{
    return std::make_unique<EditingTests>();
}

#include "test_editing.moc"
