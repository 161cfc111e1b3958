// The window's pixel-editor tools on the offscreen platform: the palette, the mark of a colour
// the C array has no code for, the dot under the pointer, the keyboard cursor, the preview, what
// is remembered between runs and the smallest size.
#include "files/dot_file.h"
#include "support/glyphs.h"
#include "window/preview_window.h"
#include "window/tform1.h"
#include "window_harness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace vexa;
using namespace vexa::test;

class PixelToolTests : public QObject
{
    Q_OBJECT

private slots:
    void builds_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("vexa32") << 32;
        QTest::newRow("vexa16") << 16;
    }

    // The sixteen swatches lie in room the controls leave, in code order; a click gives the
    // drawing colour, Shift+click and right-click the base colour without filling; the two are
    // marked; X swaps them.
    void paletteClicks_data() { builds_data(); }
    void paletteClicks()
    {
        QFETCH(int, size);
        Harness h(size == 32 ? kVexa32 : kVexa16);
        h.start();
        TForm1 &form = *h.form;
        QCOMPARE(int(form.paletteSwatches.size()), 16);
        for (int i = 0; i < 16; ++i) {
            PaletteSwatch *swatch = form.paletteSwatches[std::size_t(i)];
            QCOMPARE(swatch->color(), kCodedColors[i]);
            QVERIFY(form.rect().contains(swatch->geometry()));
            for (QWidget *control : form.findChildren<QWidget *>())
                if (control != swatch && control->parentWidget() == &form && control->isVisible()
                    && !dynamic_cast<PaletteSwatch *>(control))
                    QVERIFY2(!control->geometry().intersects(swatch->geometry()),
                        qPrintable(control->objectName()));
            // and off the grid
            QVERIFY(!swatch->geometry().intersects(
                QRect(GridOriginX, GridOriginY - CellSize, size * CellPitch, size * CellPitch)));
        }
        const DotGrid::DotArray before = form.grid().Dots;
        h.pressOn(form.paletteSwatches[7]); // red
        QCOMPARE(form.grid().DrawColor, clRed);
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::ShiftModifier,
            form.paletteSwatches[12]->geometry().center()); // blue
        QCOMPARE(form.grid().BaseColor, clBlue);
        QCOMPARE(form.grid().Dots, before); // no fill
        QVERIFY(form.paletteSwatches[7]->drawMarked());
        QVERIFY(form.paletteSwatches[12]->baseMarked());
        QVERIFY(!form.paletteSwatches[0]->drawMarked());
        QTest::mouseClick(form.windowHandle(), Qt::RightButton, {},
            form.paletteSwatches[9]->geometry().center()); // lime
        QCOMPARE(form.grid().BaseColor, clLime);
        QTest::keyClick(&form, Qt::Key_X);
        QCOMPARE(form.grid().DrawColor, clLime);
        QCOMPARE(form.grid().BaseColor, clRed);
        // and the next press paints in it
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::ShiftModifier, middleOf({4, 4}));
        QCOMPARE(form.grid().Dots[4][4], clLime);
    }

    // A drawing colour of no code is marked on its swatch, which says what the C array makes of
    // it; after a save that wrote such dots, the status line counts them.
    void uncodedMark()
    {
        TempDir dir;
        Harness h(kVexa16);
        h.start();
        TForm1 &form = *h.form;
        QVERIFY(form.drawSwatch->text().isEmpty());
        h.colors.answers = {rgbColor(0xFF, 0x80, 0x00)};
        h.pressOn(form.drawSwatch); // the swatch beside Flash opens the colour dialog
        QCOMPARE(form.grid().DrawColor, rgbColor(0xFF, 0x80, 0x00));
        QCOMPARE(form.drawSwatch->text(), QString("!"));
        QVERIFY(form.drawSwatch->toolTip().contains("saved as 0 in the C array"));
        h.pressAt(middleOf({1, 1}).x(), middleOf({1, 1}).y());
        h.pressAt(middleOf({2, 1}).x(), middleOf({2, 1}).y());
        h.saves.answers = {dir / "orange"};
        form.Button2->click();
        QVERIFY2(form.Label3->text().contains("2 dots of no coded colour")
                || form.Label3->toolTip().contains("2 dots of no coded colour"),
            qPrintable(form.Label3->text()));
    }

    // Over the grid the status line names the dot under the pointer and the tool, the cursor is a
    // cross, and the grid's pixels stay as they were; off it, the last command's line comes back.
    void hoverReadout()
    {
        Harness h(kVexa32);
        h.start();
        TForm1 &form = *h.form;
        form.grid().Dots[3][5] = clRed;
        form.session().ReWrite();
        const QImage before = form.grab().toImage();
        QTest::mouseMove(form.windowHandle(), middleOf({3, 5}));
        QTRY_COMPARE(
            form.Label3->text(), QString::fromUtf8("Column 3, row 5: #FF0000 (red) — pen"));
        QCOMPARE(form.cursor().shape(), Qt::CrossCursor);
        const QImage over = form.grab().toImage();
        const QRect grid(GridOriginX, GridOriginY - CellSize, 32 * CellPitch, 32 * CellPitch);
        QCOMPARE(over.copy(grid), before.copy(grid));
        QTest::mouseMove(form.windowHandle(), QPoint(5, 5));
        QTRY_VERIFY(!form.Label3->text().startsWith("Column"));
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
    }

    // No keyboard cursor until a key asks for it; then the arrows move it and Space presses.
    void keyboardCursor()
    {
        Harness h(kVexa16);
        h.start();
        TForm1 &form = *h.form;
        h.colors.answers = {clRed};
        form.Button4->click();
        const QImage before = form.grab().toImage();
        QVERIFY(!form.session().KeyCursor());
        form.setFocus();
        QTest::keyClick(&form, Qt::Key_Left);
        QVERIFY(form.session().KeyCursor());
        QCOMPARE(*form.session().KeyCursor(), (Cell {8, 8}));
        QTest::keyClick(&form, Qt::Key_Left);
        QTest::keyClick(&form, Qt::Key_Up);
        QCOMPARE(*form.session().KeyCursor(), (Cell {7, 7}));
        const QImage shown = form.grab().toImage();
        // the cursor's frame on the lattice around the cell, white by the black dot
        const CellRectangle rect = CellRect({7, 7});
        QCOMPARE(shown.pixel(rect.X1 - 1, rect.Y2 + 4) & 0xFFFFFF, 0xFFFFFFu);
        QCOMPARE(shown.pixel(rect.X1, rect.Y2 + 4),
            before.pixel(rect.X1, rect.Y2 + 4)); // the dot as it was
        QCOMPARE(before.pixel(rect.X1 - 1, rect.Y2 + 4) & 0xFFFFFF, kSilver & 0xFFFFFF);
        QTest::keyClick(&form, Qt::Key_Space);
        QCOMPARE(form.grid().Dots[7][7], clRed);
        QCOMPARE(shown.pixel(middleOf({7, 7})) & 0xFFFFFF, 0u); // black before the press
        QCOMPARE(form.grab().toImage().pixel(middleOf({7, 7})) & 0xFFFFFF, rgbOf(clRed) & 0xFFFFFF);
    }

    // F2 shows the preview: the glyph at 1, 2, 4 and 8 pixels a dot; as a format, its levels;
    // round dots for an LED panel; and it follows every edit.
    void previewPixels()
    {
        Harness h(kVexa16);
        h.start();
        TForm1 &form = *h.form;
        form.grid().Dots[2][3] = rgbColor(0x12, 0x9A, 0xFE);
        form.session().ReWrite();
        QTest::keyClick(&form, Qt::Key_F2);
        QVERIFY(form.preview() && form.preview()->isVisible());
        const QImage &picture = form.preview()->picture();
        // 1 pixel a dot from (4, 4), then 2, 4 and 8, 4 pixels apart
        const int left[] = {4, 4 + 16 + 4, 4 + 16 + 4 + 32 + 4, 4 + 16 + 4 + 32 + 4 + 64 + 4};
        const int scale[] = {1, 2, 4, 8};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(picture.pixel(left[i] + 2 * scale[i], 4 + 3 * scale[i]) & 0xFFFFFF, 0x129AFEu);
            QCOMPARE(picture.pixel(left[i], 4) & 0xFFFFFF, 0u);
        }
        // as rgb332: each channel's top bits, widened again
        form.preview()->formats()->setCurrentText("rgb332");
        QCOMPARE(form.preview()->picture().pixel(left[2] + 8, 4 + 12) & 0xFFFFFF,
            qRgb(0x00, 0x92, 0xFF) & 0xFFFFFF);
        // an LED panel's round dots: dark in the corners of each dot
        form.preview()->formats()->setCurrentText("grb888");
        form.preview()->ledDots()->setChecked(true);
        QCOMPARE(form.preview()->picture().pixel(left[3] + 16, 4 + 24) & 0xFFFFFF, 0u);
        QCOMPARE(form.preview()->picture().pixel(left[3] + 20, 4 + 28) & 0xFFFFFF, 0x129AFEu);
        // an edit shows at once
        h.colors.answers = {clRed};
        form.Button4->click();
        h.pressAt(middleOf({0, 0}).x(), middleOf({0, 0}).y());
        QCOMPARE(form.preview()->picture().pixel(left[3] + 4, 4 + 4) & 0xFFFFFF, 0xFF0000u);
        QTest::keyClick(&form, Qt::Key_F2);
        QVERIFY(!form.preview()->isVisible());
    }

    // The last folder and the recent files are kept in the configuration folder between runs.
    void rememberedBetweenRuns()
    {
        TempDir dir;
        writeFile(dir / "a.L16", readFile(dataPath("A1.L16")));
        writeFile(dir / "b.L16", readFile(dataPath("A1.L16")));
        QSettings(QSettings::IniFormat, QSettings::UserScope, "vexa", "vexa16").clear();
        {
            Harness h(kVexa16);
            h.start();
            for (const char *name : {"a.L16", "b.L16"}) {
                h.opens.answers = {dir / name};
                h.form->Button1->click();
            }
            QCOMPARE(h.form->recentFiles(),
                QStringList({QString::fromStdString(dir / "b.L16"),
                    QString::fromStdString(dir / "a.L16")}));
        }
        // a new run's open dialog starts in that folder
        Harness next(kVexa16, false);
        next.start();
        QCOMPARE(next.form->recentFiles().size(), 2);
        QString opened;
        whenDialogOpens<QFileDialog>([&](QFileDialog *dialog) {
            opened = dialog->directory().absolutePath();
            dialog->reject();
        });
        next.form->Button1->click();
        QCOMPARE(opened, QString::fromStdString(dir.path()));
    }

    // Load and Ctrl+O ask before a changed glyph is dropped, naming it, as paging and New do:
    // Cancel keeps it and opens no dialog, Save writes it first, Discard drops it.
    void loadAsksFirst()
    {
        TempDir dir;
        writeFile(dir / "C.L16", readFile(dataPath("A1.L16")));
        writeFile(dir / "D.L16", readFile(dataPath("abc.L16")));
        Harness h(kVexa16);
        h.start();
        h.form->session().Open(dir / "C.L16");
        const TColor drawn = h.form->grid().Dots[5][5] == clRed ? clBlack : clRed;
        h.form->grid().DrawColor = drawn;
        h.pressAt(middleOf({5, 5}).x(), middleOf({5, 5}).y());
        QCOMPARE(h.form->grid().Dots[5][5], drawn);
        h.opens.answers = {dir / "D.L16"};
        h.closeAnswers = {CloseChoice::Cancel};
        QTest::keyClick(h.form.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(h.lastQuestion,
            std::string("C.L16 has changes. Save them before opening another glyph?"));
        QCOMPARE(h.opens.runs, 0);
        QCOMPARE(h.form->grid().Dots[5][5], drawn);
        h.closeAnswers = {CloseChoice::Save};
        h.form->Button1->click();
        QCOMPARE(h.opens.runs, 1);
        QCOMPARE(h.form->session().CurrentName(), dir / "D.L16");
        QVERIFY(readFile(dir / "C.L16") != readFile(dataPath("A1.L16")));
        // nothing changed: no question
        const int questions = h.closeQuestions;
        h.opens.answers = {dir / "C.L16"};
        h.form->Button1->click();
        QCOMPARE(h.closeQuestions, questions);
    }

    // A recent file whose name is not UTF-8 is kept as its bytes, so Ctrl+R opens that file and
    // not the one its name would be as text; the list holds at most eight, whatever the
    // settings file says.
    void recentFilesKeepTheirBytes()
    {
        TempDir dir;
        const std::string odd = dir / "a\xff.L16", lookalike = dir / "a\xef\xbf\xbd.L16";
        writeFile(odd, readFile(dataPath("A1.L16")));
        writeFile(lookalike, readFile(dataPath("abc.L16")));
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "vexa", "vexa16");
        settings.clear();
        settings.sync();
        {
            Harness h(kVexa16);
            h.start();
            h.opens.answers = {odd};
            h.form->Button1->click();
            QCOMPARE(h.form->recentPaths(), std::vector<std::string> {odd});
        }
        Harness next(kVexa16);
        next.start();
        QCOMPARE(next.form->recentPaths(), std::vector<std::string> {odd});
        int shownActions = 0;
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            shownActions = int(menu->actions().size());
            menu->setActiveAction(menu->actions().front());
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::keyClick(next.form.get(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(shownActions, 1);
        QCOMPARE(next.form->session().CurrentName(), odd);
        QCOMPARE(next.form->grid().Dots, [&] {
            DotGrid g(16);
            std::string error;
            LoadDotFile(odd, g, error);
            return g.Dots;
        }());
        // ten thousand entries written by hand: eight shown
        QVariantList many;
        for (int i = 0; i < 10000; ++i)
            many.append(QByteArray::fromStdString(dir / ("g" + std::to_string(i) + ".L16")));
        QSettings(QSettings::IniFormat, QSettings::UserScope, "vexa", "vexa16")
            .setValue("recentPaths", many);
        Harness third(kVexa16);
        third.start();
        QCOMPARE(third.form->recentFiles().size(), 8);
    }

    // Made smaller, the window stops at the size that keeps every control in view.
    void minimumSize_data() { builds_data(); }
    void minimumSize()
    {
        QFETCH(int, size);
        Harness h(size == 32 ? kVexa32 : kVexa16);
        h.start();
        const QSize client = size == 32 ? QSize(571, 455) : QSize(385, 289);
        QCOMPARE(h.form->minimumSize(), client);
        h.form->resize(200, 150);
        QTRY_COMPARE(h.form->size(), client);
    }
};

std::unique_ptr<QObject> pixelToolTests()
{
    return std::make_unique<PixelToolTests>();
}

#include "test_pixel_tools.moc"
