// What a font designer reaches for, in the real window on the offscreen platform: the tools'
// keys, the onion skin, the cursor on every dot, the recent files and the open dialog's order.
#include "files/dot_file.h"
#include "formats/decode.h"
#include "support/glyphs.h"
#include "support/processes.h"
#include "window/preview_window.h"
#include "window/text_window.h"
#include "window/tform1.h"
#include "window_harness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTest>

#include <memory>

using namespace vexa;
using namespace vexa::test;

namespace {

/// A glyph of 16 x 16 of one colour with one dot of another, written as a dot file.
void writeGlyph(const std::string &path, TColor background, Cell lit, TColor color)
{
    DotGrid g(16);
    for (auto &column : g.Dots)
        column.fill(background);
    g.at(lit) = color;
    std::string dots;
    WriteDotFile(dots, g);
    writeFile(path, dots);
}

void clearSettings()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "vexa", "vexa16");
    settings.clear();
    settings.sync();
}

} // namespace

class FontDesignTests : public QObject
{
    Q_OBJECT

private slots:
    // Each key, pressed in the window, gives its tool or colour; the dots they draw are saved.
    void keysOfTheTools()
    {
        TempDir dir;
        Harness h(kVexa16);
        h.start();
        TForm1 &form = *h.form;
        form.setFocus();
        const struct {
            int key;
            Qt::KeyboardModifiers modifiers;
            DrawTool tool;
            bool erasing;
        } tools[] = {
            {Qt::Key_E, {}, DrawTool::Pen, true},
            {Qt::Key_G, {}, DrawTool::Bucket, false},
            {Qt::Key_I, {}, DrawTool::Eyedropper, false},
            {Qt::Key_L, {}, DrawTool::Line, false},
            {Qt::Key_E, Qt::ShiftModifier, DrawTool::Line, true},
            {Qt::Key_B, {}, DrawTool::Pen, false},
        };
        for (const auto &t : tools) {
            QTest::keyClick(&form, t.key, t.modifiers);
            QCOMPARE(form.session().ActiveTool(), t.tool);
            QCOMPARE(form.session().Erasing(), t.erasing);
        }
        // ] and [ step the drawing colour, Shift+] and Shift+[ the base colour
        form.session().SetDrawColor(kCodedColors[0]);
        form.session().SetBaseColor(kCodedColors[0]);
        QTest::keyClick(&form, Qt::Key_BracketRight);
        QTest::keyClick(&form, Qt::Key_BracketRight);
        QTest::keyClick(&form, Qt::Key_BracketLeft);
        QCOMPARE(form.grid().DrawColor, kCodedColors[1]);
        QTest::keyClick(&form, Qt::Key_BraceRight, Qt::ShiftModifier);
        QCOMPARE(form.grid().BaseColor, kCodedColors[1]);
        QTest::keyClick(&form, Qt::Key_BraceLeft, Qt::ShiftModifier);
        QTest::keyClick(&form, Qt::Key_BraceLeft, Qt::ShiftModifier);
        QCOMPARE(form.grid().BaseColor, kCodedColors[15]);

        // a frame of the grid in eight keys: the rectangle, Ctrl+arrows, Space twice; then a
        // cross bar with Shift+arrows
        form.session().SetBaseColor(clBlack);
        form.session().SetDrawColor(clRed);
        QTest::keyClick(&form, Qt::Key_R);
        QTest::keyClick(&form, Qt::Key_Left); // the first arrow shows the cursor
        QTest::keyClick(&form, Qt::Key_Left, Qt::ControlModifier);
        QTest::keyClick(&form, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(&form, Qt::Key_Space);
        QTest::keyClick(&form, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(&form, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(&form, Qt::Key_Space);
        QTest::keyClick(&form, Qt::Key_L);
        QTest::keyClick(&form, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(&form, Qt::Key_Up, Qt::ShiftModifier); // row 7
        QTest::keyClick(&form, Qt::Key_Space);
        QTest::keyClick(&form, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&form, Qt::Key_Left, Qt::ShiftModifier); // column 7
        QTest::keyClick(&form, Qt::Key_Space);
        h.saves.answers = {dir / "frame"};
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
        DotGrid expected(16);
        for (int c = 0; c < 16; ++c)
            for (int r = 0; r < 16; ++r)
                expected.Dots[c][r]
                    = c == 0 || r == 0 || c == 15 || r == 15 || (r == 7 && c >= 7 && c <= 15)
                    ? clRed
                    : clBlack;
        DotGrid saved(16);
        std::string error;
        QVERIFY(LoadDotFile(dir / "frame.L16", saved, error));
        QCOMPARE(saved.Dots, expected.Dots);

        // the bucket fills the inside yellow (] from red), the eraser clears a dot, the
        // eyedropper takes red back from the frame, and Ctrl+Shift+click with the line fills
        // the inside with it: every dot red but the erased one
        const auto clickOn = [&](Cell cell, Qt::KeyboardModifiers modifiers = {}) {
            QTest::mouseClick(form.windowHandle(), Qt::LeftButton, modifiers, middleOf(cell));
        };
        QTest::keyClick(&form, Qt::Key_BracketRight);
        QCOMPARE(form.grid().DrawColor, clYellow);
        QTest::keyClick(&form, Qt::Key_G);
        clickOn({3, 3});
        QCOMPARE(form.grid().Dots[12][12], clYellow);
        QTest::keyClick(&form, Qt::Key_E);
        clickOn({3, 3});
        QTest::keyClick(&form, Qt::Key_I);
        clickOn({0, 0});
        QCOMPARE(form.grid().DrawColor, clRed);
        QTest::keyClick(&form, Qt::Key_L);
        clickOn({5, 5}, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
        for (int c = 0; c < 16; ++c)
            for (int r = 0; r < 16; ++r)
                expected.Dots[c][r] = c == 3 && r == 3 ? clBlack : clRed;
        QVERIFY(LoadDotFile(dir / "frame.L16", saved, error));
        QCOMPARE(saved.Dots, expected.Dots);

        // a transparent paste over it through the clipboard: the copy's black stays out
        Harness other(kVexa16);
        other.start();
        other.form->grid().Dots[3][3] = clLime;
        other.form->session().Copy();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.setFocus();
        QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(form.grid().Dots[3][3], clLime);
        QCOMPARE(form.grid().Dots[0][5], clRed);
        QCOMPARE(form.grid().Dots[8][7], clRed);
    }

    // The onion skin shows the folder's neighbours faintly in the empty cells and not at all
    // when off; it changes no dot and no saved byte, and the next run remembers it.
    void onionSkin()
    {
        clearSettings();
        TempDir dir, elsewhere;
        writeGlyph(dir / "a.L16", clBlack, {2, 2}, clWhite);
        writeGlyph(dir / "b.L16", clBlack, {9, 9}, clRed);
        writeGlyph(dir / "c.L16", clBlack, {4, 12}, clLime);
        QImage off, on;
        std::string savedOff, savedOn;
        {
            Harness h(kVexa16);
            h.start();
            TForm1 &form = *h.form;
            form.session().Open(dir / "b.L16");
            form.setFocus();
            off = form.grab().toImage();
            h.saves.answers = {elsewhere / "off"};
            form.Button2->click();
            form.session().Open(dir / "b.L16");
            QTest::keyClick(&form, Qt::Key_O);
            QVERIFY(form.session().OnionSkin());
            on = form.grab().toImage();
            h.saves.answers = {elsewhere / "on"};
            form.Button2->click();
            QCOMPARE(readFile(elsewhere / "on.L16"), readFile(elsewhere / "off.L16"));
            const auto values = [](const std::string &c) { return c.substr(c.find('{')); };
            QCOMPARE(
                values(readFile(elsewhere / "on.C16")), values(readFile(elsewhere / "off.C16")));
            QCOMPARE(readFile(elsewhere / "on.L16"), readFile(dir / "b.L16"));
        }
        const QPoint previous = middleOf({2, 2}), next = middleOf({4, 12}), own = middleOf({9, 9});
        QCOMPARE(off.pixel(previous) & 0xFFFFFF, 0u);
        QCOMPARE(off.pixel(next) & 0xFFFFFF, 0u);
        // faint: a third of the way from the black base to the neighbour's colour
        QCOMPARE(on.pixel(previous) & 0xFFFFFF, qRgb(0x55, 0x55, 0x55) & 0xFFFFFF);
        QCOMPARE(on.pixel(next) & 0xFFFFFF, qRgb(0, 0x55, 0) & 0xFFFFFF);
        QCOMPARE(on.pixel(own), off.pixel(own));
        // the cell's edge and the lattice stay as they were
        const CellRectangle rect = CellRect({2, 2});
        QCOMPARE(on.pixel(rect.X1, rect.Y2), off.pixel(rect.X1, rect.Y2));
        QCOMPARE(on.pixel(rect.X1 - 1, rect.Y2), off.pixel(rect.X1 - 1, rect.Y2));
        Harness next_(kVexa16);
        next_.start();
        QVERIFY(next_.form->session().OnionSkin());
        QTest::keyClick(next_.form.get(), Qt::Key_O);
        Harness third(kVexa16);
        third.start();
        QVERIFY(!third.form->session().OnionSkin());
    }

    // The keyboard cursor shows on every dot: black by a light one, white by a dark one, and the
    // other colour outside that; the dot itself is drawn as it is.
    void cursorOnEveryDot()
    {
        for (const TColor dot : {clYellow, clWhite, clBlack, clNavy}) {
            Harness h(kVexa16);
            h.start();
            TForm1 &form = *h.form;
            form.grid().Dots[8][8] = dot;
            form.session().ReWrite();
            form.setFocus();
            QTest::keyClick(&form, Qt::Key_Left); // the first arrow shows it on (8, 8)
            const QImage shown = form.grab().toImage();
            const CellRectangle rect = CellRect({8, 8});
            const bool light = dot == clYellow || dot == clWhite;
            const QRgb inner = light ? 0u : 0xFFFFFFu, outer = light ? 0xFFFFFFu : 0u;
            for (const QPoint &p : {QPoint(rect.X1 - 1, rect.Y2 + 4), QPoint(rect.X2, rect.Y1 - 3),
                     QPoint(rect.X1 + 3, rect.Y2 - 1), QPoint(rect.X1 + 6, rect.Y1)}) {
                QVERIFY2((shown.pixel(p) & 0xFFFFFF) == inner,
                    qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
            }
            QCOMPARE(shown.pixel(rect.X1 - 2, rect.Y2 + 4) & 0xFFFFFF, outer);
            QCOMPARE(shown.pixel(rect.X1, rect.Y2 + 4) & 0xFFFFFF, rgbOf(dot));
            QCOMPARE(shown.pixel(middleOf({8, 8})) & 0xFFFFFF, rgbOf(dot));
        }
    }

    // Only what the user opened or saved joins the recent files; paging passes through. After
    // a restart the first Page Down pages through the remembered folder.
    void recentFilesAndTheRememberedFolder()
    {
        clearSettings();
        TempDir dir;
        for (const char *name : {"B.L16", "a.L16", "c.L16", "d.L16"})
            writeFile(dir / name, readFile(dataPath("A1.L16")));
        {
            Harness h(kVexa16);
            h.start();
            h.opens.answers = {dir / "a.L16"};
            h.form->Button1->click();
            h.form->setFocus();
            QTest::keyClick(h.form.get(), Qt::Key_PageDown);
            QTest::keyClick(h.form.get(), Qt::Key_PageDown);
            QCOMPARE(h.form->session().CurrentName(), dir / "d.L16");
            QCOMPARE(h.form->recentPaths(), std::vector<std::string> {dir / "a.L16"});
            QTest::keyClick(h.form.get(), Qt::Key_X); // nor anything else
            QTest::keyClick(h.form.get(), Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(
                h.form->recentPaths(), (std::vector<std::string> {dir / "d.L16", dir / "a.L16"}));
        }
        Harness next(kVexa16);
        next.start();
        next.form->setFocus();
        QTest::keyClick(next.form.get(), Qt::Key_PageDown);
        QCOMPARE(next.form->session().CurrentName(), dir / "B.L16");
        QCOMPARE(next.beeper.beeps, 0);
    }

    // The open dialog lists the names as paging goes through them: A ... Z before a ... z.
    void openDialogSortsAsPagingDoes()
    {
        TempDir dir;
        for (const char *name : {"b.L16", "A.L16", "a.L16", "B.L16", "_.L16"})
            writeFile(dir / name, readFile(dataPath("A1.L16")));
        Harness h(kVexa16, false);
        h.start();
        std::unique_ptr<QFileDialog> dialog(h.form->OpenDialog1());
        dialog->setDirectory(QString::fromStdString(dir.path()));
        auto *order = dialog->proxyModel();
        QVERIFY(order);
        auto *files = qobject_cast<QFileSystemModel *>(order->sourceModel());
        QVERIFY(files);
        const auto folderIndex = [&] {
            return order->mapFromSource(files->index(QString::fromStdString(dir.path())));
        };
        QTRY_COMPARE(order->rowCount(folderIndex()), 5);
        const QModelIndex folder = folderIndex();
        QStringList names;
        for (int row = 0; row < order->rowCount(folder); ++row)
            names << order->index(row, 0, folder).data().toString();
        QCOMPARE(names, QStringList({"A.L16", "B.L16", "_.L16", "a.L16", "b.L16"}));
    }

    // The preview goes beside its editor where the screen has room (right, left, below) and
    // never over it.
    void previewBesideTheEditor()
    {
        const QRect screen(0, 0, 1280, 800);
        const QSize preview(580, 330);
        const struct {
            QRect editor;
            QPoint place;
        } cases[] = {
            {{100, 100, 385, 289}, {100 + 385 + 8, 100}}, // to the right
            {{800, 100, 385, 289}, {800 - 8 - 580, 100}}, // no room right: left
            {{400, 60, 450, 300}, {400, 60 + 300 + 8}}, // neither: below
        };
        for (const auto &c : cases) {
            const QPoint at = placeBeside(c.editor, preview, screen);
            QCOMPARE(at, c.place);
            QVERIFY(!QRect(at, preview).intersects(c.editor));
        }
        // vexa16 at x = 800 as the users had it: the preview opens left of it and follows it
        Harness h(kVexa16);
        h.form->move(800, 100);
        h.start();
        QTest::keyClick(h.form.get(), Qt::Key_F2);
        GlyphPreview *p = h.form->preview();
        QVERIFY(p && p->isVisible());
        QVERIFY(!p->frameGeometry().intersects(h.form->frameGeometry()));
        const QPoint before = p->pos();
        h.form->move(200, 150);
        QTRY_VERIFY(p->pos() != before);
        QVERIFY(!p->frameGeometry().intersects(h.form->frameGeometry()));
        QCOMPARE(p->pos(),
            placeBeside(h.form->frameGeometry(), p->frameGeometry().size(),
                h.form->screen()->availableGeometry()));
    }

    // An alpha or mono format shows the glyph's own colours: its drawing colour lit over its
    // base colour (gold over navy), unless unticked; the scales are labelled; unlit LEDs are
    // dim; the list is grouped and its headings cannot be chosen; the choices are kept.
    void previewColoursAndChoices()
    {
        clearSettings();
        Harness h(kVexa16);
        h.start();
        TForm1 &form = *h.form;
        const TColor gold = rgbColor(0xFF, 0xD7, 0x00);
        form.session().SetBaseColor(clNavy);
        form.session().SetDrawColor(gold);
        FillGrid(form.grid(), clNavy);
        form.grid().Dots[2][3] = gold;
        form.session().ReWrite();
        QTest::keyClick(&form, Qt::Key_F2);
        GlyphPreview *p = form.preview();
        const int at4 = 4 + 16 + 4 + 32 + 4; // the 4x picture's left
        const auto pixel = [&](Cell cell) {
            return p->picture().pixel(at4 + cell.c * 4 + 2, 4 + cell.r * 4 + 2) & 0xFFFFFF;
        };
        for (const char *format : {"alpha4", "mono", "lvgl-a8", "ssd1306"}) {
            p->formats()->setCurrentText(format);
            QCOMPARE(p->formats()->currentText(), QString(format));
            QCOMPARE(pixel({2, 3}), rgbOf(gold));
            QCOMPARE(pixel({0, 0}), rgbOf(clNavy));
        }
        // unticked, white over black: mono lights every dot that is not black
        p->formats()->setCurrentText("mono");
        p->ownColors()->setChecked(false);
        QCOMPARE(pixel({2, 3}), 0xFFFFFFu);
        QCOMPARE(pixel({0, 0}), 0xFFFFFFu);
        p->ownColors()->setChecked(true);
        // round LEDs at 4x too, the unlit ones dim: navy a fifth of the way to white
        p->ledDots()->setChecked(true);
        QCOMPARE(pixel({0, 0}), qRgb(51, 51, (128 * 4 + 255) / 5) & 0xFFFFFF);
        QVERIFY(qGray(p->picture().pixel(at4, 4)) < 16); // the dark board in the corner
        // labels over the scales: something other than the grey above each
        const QImage window = p->grab().toImage();
        for (const int left : {4, 4 + 16 + 4, at4, at4 + 64 + 4}) {
            bool drawn = false;
            for (int x = left; x < left + 14; ++x)
                for (int y = p->pictureTop() - 16; y < p->pictureTop(); ++y)
                    drawn = drawn || (window.pixel(x, y) & 0xFFFFFF) != kSilver;
            QVERIFY2(drawn, qPrintable(QString::number(left)));
        }
        // the headings: Mono before mono, LVGL 9 before lvgl-a4, not to be chosen
        QStringList headings;
        auto *model = p->formats()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (!(model->flags(model->index(row, 0)) & Qt::ItemIsEnabled))
                headings << model->index(row, 0).data().toString();
        QVERIFY(headings.contains("Mono") && headings.contains("Alpha")
            && headings.contains("LVGL 9") && headings.contains("u8g2"));
        QVERIFY(p->formats()->findText("Mono") < p->formats()->findText("mono"));
        p->formats()->setCurrentText("rgb565");
        Harness next(kVexa16);
        next.start();
        QTest::keyClick(next.form.get(), Qt::Key_F2);
        QCOMPARE(next.form->preview()->formats()->currentText(), QString("rgb565"));
        QVERIFY(next.form->preview()->ledDots()->isChecked());
    }

    // F3: the line of text in the folder's glyphs, laid out by its metrics as sheet --text lays
    // it out (pixel for pixel), a missing character an outlined box, the glyph being edited
    // shown as it changes, a second line a line height lower; a click opens a character's glyph.
    void lineOfText()
    {
        clearSettings();
        TempDir dir;
        writeGlyph(dir / "A.L16", clBlack, {1, 5}, clWhite);
        writeGlyph(dir / "B.L16", clBlack, {0, 6}, clRed);
        writeFile(dir / "font.metrics",
            "vexa font metrics\n# by hand\nascent 12\ndescent 2\nline-height 14\nbaseline 12\n"
            "origin 0\nadvance A 4\nadvance B 3\nkern A B -1\n");
        QCOMPARE(vexaGlyph({"sheet", "--text", "ABAZ", "--scale", "4", "-o", dir / "sheet.png",
                               dir / "A.L16", dir / "B.L16"})
                     .status,
            0);
        Harness h(kVexa16);
        h.start();
        TForm1 &form = *h.form;
        form.session().Open(dir / "A.L16");
        form.setFocus();
        QTest::keyClick(&form, Qt::Key_F3);
        TextLineWindow *line = form.textLine();
        QVERIFY(line && line->isVisible());
        QVERIFY(!line->frameGeometry().intersects(form.frameGeometry()));
        line->text()->setPlainText("ABAZ");
        const QImage sheet(QString::fromStdString(dir / "sheet.png"));
        QCOMPARE(line->picture().convertToFormat(QImage::Format_RGB32),
            sheet.convertToFormat(QImage::Format_RGB32));
        // by the metrics, worked out here: A's dot at column 1, B's pen at 4 - 1 = 3, the next A
        // at 6, its dot at 7; Z missing at 10
        const auto dot
            = [&](int c, int r) { return line->picture().pixel(c * 4 + 2, r * 4 + 2) & 0xFFFFFF; };
        QCOMPARE(dot(1, 5), 0xFFFFFFu);
        QCOMPARE(dot(3, 6), 0xFF0000u);
        QCOMPARE(dot(7, 5), 0xFFFFFFu);
        QCOMPARE(line->picture().pixel(10 * 4, 8 * 4) & 0xFFFFFF, qRgb(128, 128, 128) & 0xFFFFFF);
        QVERIFY(line->status().contains("Z"));
        // an edit of A shows in both As at once, unsaved
        form.session().SetDrawColor(clLime);
        QCOMPARE(dot(2, 9), 0u);
        h.pressAt(middleOf({2, 9}).x(), middleOf({2, 9}).y());
        QCOMPARE(form.grid().Dots[2][9], clLime);
        QCOMPARE(dot(2, 9), rgbOf(clLime));
        QCOMPARE(dot(8, 9), rgbOf(clLime));
        QCOMPARE(readFile(dir / "A.L16").size(), DotFileSize(16));
        // a second line, a line height (14 dots) lower
        line->text()->setPlainText("AB\nB");
        QCOMPARE(line->picture().height(), (14 + 16) * 4);
        QCOMPARE(dot(0, 14 + 6), 0xFF0000u);
        // a click on B opens it, after asking about A's change
        h.closeAnswers = {CloseChoice::Discard};
        const QPoint onB = line->pictureAt() + QPoint(3 * 4 + 2, 6 * 4 + 2);
        QCOMPARE(line->fileAt(onB), dir / "B.L16");
        QTest::mouseClick(line, Qt::LeftButton, {}, onB);
        QCOMPARE(h.closeQuestions, 1);
        QCOMPARE(form.session().CurrentName(), dir / "B.L16");
        QCOMPARE(dot(2, 9), 0u); // A as its file holds it: its change was discarded
        Harness next(kVexa16);
        next.start();
        QTest::keyClick(next.form.get(), Qt::Key_F3);
        QCOMPARE(next.form->textLine()->text()->toPlainText(), QString("AB\nB"));
    }
};

std::unique_ptr<QObject> fontDesignTests()
{
    return std::make_unique<FontDesignTests>();
}

#include "test_font_design.moc"
