// How fast the editor and vexa-glyph do their work, each figure beside a floor that does the least
// possible version of the same work, measured in the same run, the two taken in turn. Prints one
// table of figures with their goals and one of how the costs grow with the work, and writes both
// as JSON.
#include "files/c_export.h"
#include "files/dot_file.h"
#include "files/replace_file.h"
#include "grid/grid_view.h"
#include "window/editor_app.h"
#include "window/image_canvas.h"
#include "window/tform1.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves the declaration of environ to the program. Both spawning helpers pass it on, so
// every child process sees the variables main sets before the parts run, the offscreen Qt platform
// and the bench's own configuration folder among them.
extern char **environ;

namespace {

using namespace vexa;

// The one folder under which the parts keep their files, set in main before any part runs and
// removed by the report. A bench that stops early leaves it behind, and the next run with the same
// JSON path clears it first. Batches may run in a folder in memory instead, which batchRoot picks.
std::string g_workDir;

// A beeper that does nothing, so that no sound falls within a timed press or repaint. The views
// and forms are given its address or a reference to it, which is why it is declared ahead of them
// in each function and so destroyed after them.
struct NullBeeper : Beeper {
    void Beep() override { }
};

// A fixed glyph, the same on each call, so that output made in different places can be compared
// byte for byte. Every third diagonal is red: column 0, row 0 gives 0 % 3 and is red, column 1,
// row 0 gives 1 and is black.
DotGrid sampleGlyph()
{
    DotGrid grid(32);
    for (int c = 0; c < 32; ++c)
        for (int r = 0; r < 32; ++r)
            grid.Dots[c][r] = (c + r) % 3 ? clBlack : clRed;
    return grid;
}

/// The pixels of a cell: [left, right) x [top, bottom).
QRect cellPixels(int r, int c)
{
    // CellRect takes the column first, while this function takes the row first as its callers'
    // loops do. Swapping the two would transpose the cells without any error from the compiler.
    const CellRectangle cell = CellRect({c, r});
    // The smaller of the two corners and the absolute differences give a rectangle of positive
    // size whichever corner CellRect names first. QRect's right() and bottom() are then the last
    // pixel inside: left 10 with width 8 gives right() 17, hence the "<=" and "+ 1" in the loops
    // that fill cells.
    const int left = std::min(cell.X1, cell.X2), top = std::min(cell.Y1, cell.Y2);
    return QRect(left, top, std::abs(cell.X2 - cell.X1), std::abs(cell.Y2 - cell.Y1));
}

// --- full repaint -------------------------------------------------------------------------------

void RedrawGridOnSurface(benchmark::State &state)
{
    // The three repaint benchmarks use a surface of the same size, format and starting colour, so
    // that their times differ by the way the cells are drawn and by nothing else. The surface
    // comes before the canvas and the view, which draw on it and so must go first.
    QImage surface(571, 455, QImage::Format_RGB32);
    surface.fill(qRgb(192, 192, 192));
    ImageCanvas canvas(surface);
    DotGrid grid = sampleGlyph();
    NullBeeper beeper;
    GridView view(grid, canvas, beeper);
    for (auto _ : state) {
        // The whole path of a repaint is timed here: the view walks the grid and draws through the
        // canvas's interface into the image. The grid stays the same, so each iteration does equal
        // work.
        view.RedrawGrid();
        // Handing the pixels' address to the library makes the compiler treat them as used, so
        // that the drawing can't be dropped as work without a result.
        benchmark::DoNotOptimize(surface.constBits());
        // Called within the loop, so its cost is part of the repaint's figure.
        canvas.takeDirty();
    }
}

/// The same pixels stored straight into the same kind of surface: each cell's rows filled.
void RawStoresOnSurface(benchmark::State &state)
{
    QImage surface(571, 455, QImage::Format_RGB32);
    surface.fill(qRgb(192, 192, 192));
    const DotGrid grid = sampleGlyph();
    // The step from one line to the next, in bytes and not in pixels, since QImage may pad its
    // lines. It is therefore added to the byte pointer before the cast to QRgb.
    const qsizetype stride = surface.bytesPerLine();
    for (auto _ : state) {
        // Taken anew in each iteration, as bits() is where QImage makes a copy of its own if its
        // data are shared. Here nothing shares them, so this costs a check and the stores go to
        // the same memory each time.
        uchar *bits = surface.bits();
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 32; ++c) {
                const QRect cell = cellPixels(r, c);
                const QRgb pixel = toRgb(grid.Dots[c][r]);
                for (int y = cell.top(); y <= cell.bottom(); ++y) {
                    auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
                    // The end of the range is one past the last pixel while right() is the last
                    // pixel itself, so without the + 1 each cell would lose its right column and
                    // the floor would do less work than the repaint it stands beside.
                    std::fill(line + cell.left(), line + cell.right() + 1, pixel);
                }
            }
        benchmark::DoNotOptimize(surface.constBits());
        // Each iteration stores the same pixels over the last ones. Telling the compiler that
        // memory may be read here keeps it from dropping the stores of all iterations but the
        // last.
        benchmark::ClobberMemory();
    }
}

// The same 1,024 cells drawn by Qt's own painter, as a second measure for the repaint. The colours
// and rectangles are worked out inside the loop, as they are in the floor of raw stores.
void FillRect1024(benchmark::State &state)
{
    QImage image(571, 455, QImage::Format_RGB32);
    image.fill(qRgb(192, 192, 192));
    const DotGrid grid = sampleGlyph();
    // Made once, outside the timing, so that the figure holds the fills and not the painter's
    // setup. It is declared after the image and so ends before it, as Qt requires of a painter and
    // its device.
    QPainter painter(&image);
    for (auto _ : state) {
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 32; ++c)
                painter.fillRect(cellPixels(r, c), QColor(toRgb(grid.Dots[c][r])));
        benchmark::DoNotOptimize(image.constBits());
    }
}

// --- one press ----------------------------------------------------------------------------------

/// A press and a release at the middle of a cell, delivered to the widget as the window system
/// delivers them, and the paint they call for.
void pressAndRelease(QWidget &widget, int r, int c)
{
    // QRectF keeps the half pixel of an odd width: a cell from 10 with width 9 has its centre at
    // 14.5. Either way the point lies well inside the cell, so rounding in the receiver can't move
    // it to a neighbour.
    const QPointF at = QRectF(cellPixels(r, c)).center();
    const QPointF global = widget.mapToGlobal(at);
    // A mouse event names the button that changed and then the buttons held after the change. The
    // press therefore has left in both places, and the release below has left as its button and
    // none held.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(&widget, &release);
    // sendEvent runs the handlers at once, but a widget's update() leaves the paint in the event
    // queue. Running the queue here brings that paint into the timed step; without it the figure
    // would lack it and the paints would merge.
    QCoreApplication::processEvents();
}

/// Each press on the next cell: the first 1024 draw, the next 1024 take the dots back, so that
/// the glyph is changed (as after any press of a session) but for one press in 2048.
void PressAndReleaseOnTheWindow(benchmark::State &state)
{
    // The services hold a pointer to the beeper and the form is given the services, so the order
    // beeper, services, form lets each outlive what uses it.
    NullBeeper beeper;
    FormServices services;
    services.beeper = &beeper;
    TForm1 form(kVexa32, vexa32Layout(), services);
    form.show();
    // The colour the presses draw with. It differs from the fresh grid's dots, so the first press
    // on each cell is a change and not a repeat of what is there.
    form.grid().DrawColor = clRed;
    // Called by hand in place of waiting for the timer, so that the grid has been drawn before the
    // timing starts. The processEvents after it clears the paints of show() and of this tick out
    // of the first timed press.
    form.Timer1Timer(); // the first tick's grid
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // The column runs fastest: i = 33 is row 1, column 1, and i = 1024 is row 0, column 0
        // again, where the second pass over the cells begins.
        pressAndRelease(form, (i / 32) % 32, i % 32);
        ++i;
    }
}

/// The least a press can do: a widget that, on a press, finds the cell, stores its pixels,
/// records the step for undo, asks for the cell to be painted and says what it did in a label,
/// as the window's status line does; its paint copies the cell.
class PressFloor : public QWidget
{
public:
    // The label is made a child of the widget, so it is shown and painted with it. As a member it
    // is destroyed before the QWidget base and takes itself off the parent's list of children, so
    // the parent doesn't delete it a second time.
    PressFloor()
        : m_surface(571, 455, QImage::Format_RGB32)
        , m_status(this)
    {
        m_surface.fill(qRgb(0, 0, 0));
        m_dots.fill(0);
        // Room for 1,048,576 steps, 12 MiB at 12 bytes a step, so that the vector doesn't grow and
        // copy itself in the middle of a timed press until that many have been recorded.
        m_steps.reserve(1 << 20);
        resize(m_surface.size());
        // A fixed place for the text. Setting the text then costs its layout and the label's
        // repaint, and no layout of the window around it.
        m_status.setGeometry(8, 370, 555, 16);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The position arrives as a fraction of a pixel and is rounded here. The events sent by
        // pressAndRelease aim at a cell's middle, so the rounding doesn't change the cell that is
        // found.
        const QPoint at = event->position().toPoint();
        // From pixel to cell by arithmetic alone: the gap before the first cell is taken off and
        // the rest divided by the distance between cells. A point just inside the cell after three
        // pitches gives 3. Columns and rows are alike in this.
        const int c = (at.x() - CellGap) / CellPitch, r = (at.y() - CellGap) / CellPitch;
        // Checked before the dots are indexed: a point right of or below the grid gives 32 or
        // more, which would reach past the 1,024 dots or into the next row.
        if (c < 0 || c >= 32 || r < 0 || r >= 32)
            return;
        // A reference, so that the assignment of the new value below goes into the array. Dots are
        // stored row by row: row 2, column 5 is index 69.
        std::uint32_t &dot = m_dots[std::size_t(r * 32 + c)];
        // A press turns a black dot red and a dot of any other value black. The value from before
        // is read first, since the undo record needs both and the next line overwrites it.
        const std::uint32_t before = dot, after = dot ? 0 : 0xFF0000;
        dot = after;
        m_steps.push_back({std::uint16_t(c), std::uint16_t(r), before, after});
        const QRect cell = cellPixels(r, c);
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            // The dots hold a colour without alpha, 0 or 0xFF0000, while a pixel of the surface
            // gets its top byte set to 0xFF. It is added at the store, so the undo record keeps
            // the plain colour.
            auto *line = reinterpret_cast<QRgb *>(m_surface.scanLine(y));
            std::fill(line + cell.left(), line + cell.right() + 1, QRgb(0xFF000000u | after));
        }
        // Marks the one cell for painting and returns. The paint itself comes from the
        // processEvents at the end of pressAndRelease, once for the press.
        update(cell);
        // Formatting the sentence and giving it to a label is part of the floor on purpose of
        // comparison: the window's line of text changes with each press too, and here the row and
        // column make each text differ from the last.
        m_status.setText(
            QString::asprintf("No file yet (changed) \u2014 Toggled column %d, row %d", c, r));
    }
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        // Source and target are the same rectangle, so the pixels are copied without scaling, and
        // no more of them than the event asks for.
        painter.drawImage(event->rect(), m_surface, event->rect());
    }

private:
    // What undoing a press would need: the cell and its colour on both sides of the change. It is
    // recorded and not read back, so the floor pays for the storing alone.
    struct Step {
        std::uint16_t c, r;
        std::uint32_t before, after;
    };
    QImage m_surface;
    QLabel m_status;
    // The dots by row * 32 + column, filled with 0 in the constructor. A std::array member has no
    // starting values of its own, and the toggle tests the value it finds.
    std::array<std::uint32_t, 1024> m_dots;
    std::vector<Step> m_steps;
};

// Driven by the same helper, over the same cells in the same order, as the real window. The
// widget's own work is the difference between the two figures.
void PressAndReleaseOnTheFloor(benchmark::State &state)
{
    PressFloor floor;
    floor.show();
    // Lets the first show and paint happen before the timing, as the window's benchmark does.
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        pressAndRelease(floor, (i / 32) % 32, i % 32);
        ++i;
    }
}

// --- hover ---------------------------------------------------------------------------------------

/// The pointer moved with no button onto the middle of a cell, as the window system delivers it.
void moveOnto(QWidget &widget, int r, int c)
{
    const QPointF at = QRectF(cellPixels(r, c)).center();
    // No button is held, so this is a hover and not a drag. Qt passes such a move on to a widget's
    // handler if the widget has mouse tracking on, which HoverFloor sets for itself.
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(&widget, &move);
    // The move's handler has run by now. This runs the repaint it asked for, so that the new
    // text's drawing counts within the same step.
    QCoreApplication::processEvents();
}

/// Each move onto the next cell of the real window: its dot named in the status line.
void HoverOverTheWindow(benchmark::State &state)
{
    NullBeeper beeper;
    FormServices services;
    services.beeper = &beeper;
    TForm1 form(kVexa32, vexa32Layout(), services);
    form.show();
    // Draws the grid ahead of the timing, for the same reason as in the press benchmark: the first
    // hover should not pay for the window's start.
    form.Timer1Timer();
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // Each step lands on another cell than the one before, at the row's end and at the wrap
        // from the last cell to the first too, so no timed move is a repeat on the same cell.
        moveOnto(form, (i / 32) % 32, i % 32);
        ++i;
    }
}

/// The least a hover can do: a widget that, on a move, finds the cell and names it and its
/// colour in a label.
class HoverFloor : public QWidget
{
public:
    HoverFloor()
        : m_status(this)
    {
        // Without tracking, Qt drops a move that comes with no button held before it reaches
        // mouseMoveEvent, and the floor would time events that do nothing.
        setMouseTracking(true);
        resize(571, 455);
        m_status.setGeometry(6, 437, 555, 16);
        m_dots.fill(0);
    }

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPoint at = event->position().toPoint();
        const int c = (at.x() - CellGap) / CellPitch, r = (at.y() - CellGap) / CellPitch;
        // Besides points outside the grid, a move within the cell already named is ignored, as its
        // text wouldn't change. The bounds come first, so the remembered cell is one of the grid's
        // once a move has been taken.
        if (c < 0 || c >= 32 || r < 0 || r >= 32 || (c == m_c && r == m_r))
            return;
        m_c = c;
        m_r = r;
        // The dot's colour is read from the array and written as six hex digits, 0 as #000000. The
        // text differs from cell to cell by its column or row, so the label has something new to
        // lay out each time.
        m_status.setText(QString::asprintf("Column %d, row %d: #%06X \u2014 pen", c, r,
            unsigned(m_dots[std::size_t(r * 32 + c)])));
    }

private:
    QLabel m_status;
    std::array<std::uint32_t, 1024> m_dots;
    // No cell has the number -1, so the first move onto the grid is taken whichever cell it meets.
    int m_c = -1, m_r = -1;
};

// The same moves over the same cells as in the window's benchmark, sent by the same helper, so
// that the event delivery is paid on both sides.
void HoverOverTheFloor(benchmark::State &state)
{
    HoverFloor floor;
    floor.show();
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        moveOnto(floor, (i / 32) % 32, i % 32);
        ++i;
    }
}

// --- Page Down -----------------------------------------------------------------------------------

/// A folder as a real one holds it: each glyph's dot file beside its C array, entries in all.
/// The dot files are hard links to two glyphs (a file system caps an inode's links), the arrays
/// empty, so that even 100,000 entries cost little disk.
std::string pagesFolder(int entries)
{
    // The count is part of the name, so the folders of 100 and of 100,000 entries stand side by
    // side and each is found again by its count.
    const std::string folder = g_workDir + "/pages" + std::to_string(entries);
    // The registering code builds the folders ahead of the runs, and this return keeps a
    // benchmark's own call from touching them. Changing the folder again would renew its times,
    // which the wait before the runs is meant to let settle.
    if (std::filesystem::exists(folder))
        return folder;
    std::filesystem::create_directories(folder);
    std::string bytes;
    WriteDotFile(bytes, sampleGlyph());
    // The two originals have names that start with a dot and no .L32 extension, which sets them
    // apart from the dot files that are linked to them.
    const std::string glyphs[] = {folder + "/.first", folder + "/.second"};
    for (const std::string &glyph : glyphs)
        std::ofstream(glyph, std::ios::binary) << bytes;
    char name[32];
    for (int i = 0; i < entries / 2; ++i) {
        // Even numbers link to the first glyph and odd ones to the second, so 100,000 entries make
        // 50,000 dot files of 25,000 links to each. Six digits with leading zeros make the order
        // of names the order of numbers.
        std::snprintf(name, sizeof name, "/g%06d", i);
        ::link(glyphs[i % 2].c_str(), (folder + name + ".L32").c_str());
        // Opening the stream creates an empty file, and the temporary closes it at the end of the
        // statement.
        std::ofstream(folder + name + ".C32");
    }
    return folder;
}

/// Page Down and Page Up in turn in the middle of the folder, through the editing session of
/// the real window: each press after the first finds the neighbour in the list it keeps, loads
/// it and repaints the grid.
void PageThroughTheFolder(benchmark::State &state)
{
    const int entries = int(state.range(0));
    const std::string folder = pagesFolder(entries);
    NullBeeper beeper;
    FormServices services;
    services.beeper = &beeper;
    TForm1 form(kVexa32, vexa32Layout(), services);
    form.show();
    char name[32];
    // Half of the entries are dot files, so a quarter of the count is the middle of them: 100
    // entries give g000000 to g000049, and g000025 is opened. It has neighbours on both sides, so
    // a page either way stays inside the folder.
    std::snprintf(name, sizeof name, "/g%06d.L32", entries / 4);
    form.session().Open(folder + name);
    // The first press reads the folder; the figure is each press after it.
    form.session().Page(1);
    // Goes back to the glyph that was opened, so the timed loop starts at the middle too.
    form.session().Page(-1);
    QCoreApplication::processEvents();
    // The sign turns after each press, so the session moves between two neighbouring glyphs and
    // doesn't reach the folder's end however many iterations the library asks for.
    int step = 1;
    for (auto _ : state) {
        form.session().Page(step);
        step = -step;
    }
    // The loop handles no events, so what the presses left in the queue is worked off here, after
    // the last timed press. The figure is the cost of Page itself.
    QCoreApplication::processEvents();
}

// --- dot file and export in memory --------------------------------------------------------------

void WriteBothInMemory(benchmark::State &state)
{
    const DotGrid grid = sampleGlyph();
    std::string out;
    // Room made ahead of the timing. clear() in the loop empties the string and keeps its memory,
    // so an iteration pays for writing the bytes and not for allocating them as long as they fit.
    out.reserve(8192);
    for (auto _ : state) {
        out.clear();
        WriteDotFile(out, grid);
        // Both writers append to the string they are given, so the export's text follows the dot
        // bytes. PlainLoopSameBytes relies on the same order for its comparison.
        WriteCArrayExport(out, grid, "/glyphs/sample.C32");
        benchmark::DoNotOptimize(out.data());
    }
    // The size left by the last iteration, printed in the library's table beside the time. It is
    // set after the loop and costs nothing in the figure.
    state.counters["bytes"] = double(out.size());
}

/// The same bytes from the same grid by a plain loop: three bytes a dot, then the array's text
/// with each dot's code looked up.
void PlainLoopSameBytes(benchmark::State &state)
{
    const DotGrid grid = sampleGlyph();
    std::string both;
    WriteDotFile(both, grid);
    WriteCArrayExport(both, grid, "/glyphs/sample.C32");
    // The real writers' output gives the size, so the loop can store through a bare pointer with
    // no check for room. That holds as long as the loop writes exactly the same bytes, which the
    // comparison at the end confirms.
    std::string out(both.size(), '\0');
    // The name in this text is the stem of the path given to WriteCArrayExport above. The two
    // belong together: another path there would need another name here.
    static const char head[] = "unsigned char sample[]={\r\n";
    for (auto _ : state) {
        char *p = &out[0];
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 32; ++c) {
                // The dot's three bytes go out from the highest to the lowest, row by row, which
                // is the order the load's floor reads them back in. 32 x 32 dots make 3,072 bytes.
                const TColor v = grid.Dots[c][r];
                *p++ = char(v >> 16);
                *p++ = char(v >> 8);
                *p++ = char(v);
            }
        std::memcpy(p, head, sizeof head - 1);
        // sizeof counts the literal's closing zero, which is not part of the file, so one is taken
        // off in the copy and in the step alike.
        p += sizeof head - 1;
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 32; ++c) {
                // The code is text and its length is not assumed: the characters are copied up to
                // the closing zero, and the pointer carries on from wherever that leaves it.
                const char *code = ColorCode(grid.Dots[c][r]);
                while (*code)
                    *p++ = *code++;
                // What follows a dot depends on its place: a comma inside a row, a comma and a
                // line end after column 31, and the closing brace with its semicolon after the
                // last dot of row 31. copy_n returns the end of what it wrote, which keeps p in
                // step.
                if (c < 31)
                    *p++ = ',';
                else if (r < 31)
                    p = std::copy_n(",\r\n", 3, p);
                else
                    p = std::copy_n("};\r\n", 4, p);
            }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Compared once, after the timing. A floor that wrote other bytes would be no measure for the
    // writers, so the benchmark is then marked as failed.
    if (out != both)
        state.SkipWithError("the plain loop wrote other bytes");
}

// --- save to disk -------------------------------------------------------------------------------

/// Both files as the editor's Save writes them: each replaced through a flushed copy, the folder
/// flushed once after both.
void SaveBothFiles(benchmark::State &state)
{
    const DotGrid grid = sampleGlyph();
    // The two files are replaced again in each iteration. The first one creates them and the rest
    // write over what the iteration before left.
    const std::string dot = g_workDir + "/save.L32", exp = g_workDir + "/save.C32";
    std::string bytes, error;
    for (auto _ : state) {
        // A new one for each save. Both calls of ReplaceFile are given its address through the
        // options, and SyncAll then does the folder's flush once for the pair. It has to live
        // until that call, and it must not be carried over to the next save.
        FolderSync folders;
        SaveOptions options;
        options.folders = &folders;
        bytes.clear();
        WriteDotFile(bytes, grid);
        if (!ReplaceFile(dot, bytes, error, options))
            state.SkipWithError(error.c_str());
        bytes.clear();
        // The path is passed as well, since the exported array takes its name from it.
        WriteCArrayExport(bytes, grid, exp);
        if (!ReplaceFile(exp, bytes, error, options))
            state.SkipWithError(error.c_str());
        if (!folders.SyncAll(error))
            state.SkipWithError(error.c_str());
    }
}

void WriteFsyncRenameTwice(benchmark::State &state)
{
    const DotGrid grid = sampleGlyph();
    // Both contents are made ahead of the loop, so the floor's time is that of the system calls.
    // The save it is compared with formats its bytes within the timing.
    std::string dotBytes, expBytes;
    WriteDotFile(dotBytes, grid);
    WriteCArrayExport(expBytes, grid, "base.C32");
    // Each pair is the temporary name and the final one. Both are in the same folder, as rename
    // replaces a file in one step only within one file system.
    const std::string names[2][2] = {{g_workDir + "/.base.L32.tmp", g_workDir + "/base.L32"},
        {g_workDir + "/.base.C32.tmp", g_workDir + "/base.C32"}};
    const std::string *contents[2] = {&dotBytes, &expBytes};
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            // O_TRUNC lets the same temporary name serve again, whether or not a file of that name
            // is there. The order that follows is what makes the save durable: the bytes are
            // flushed before the rename gives them the final name, so that name doesn't come to
            // stand for a half-written file.
            const int fd = ::open(names[i][0].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (::write(fd, contents[i]->data(), contents[i]->size()) < 0)
                state.SkipWithError("write");
            ::fsync(fd);
            ::close(fd);
            ::rename(names[i][0].c_str(), names[i][1].c_str());
        }
        // the folder once, as a durable save of the pair must
        const int dir = ::open(g_workDir.c_str(), O_RDONLY | O_DIRECTORY);
        ::fsync(dir);
        ::close(dir);
    }
}

// --- load ---------------------------------------------------------------------------------------

void LoadDotFileOf3072(benchmark::State &state)
{
    // The file is written by inProcess before the benchmarks run, and the floor below reads the
    // same one. It has been read many times by then, so both sides time the page cache and the
    // system calls rather than the disk.
    const std::string path = g_workDir + "/load.L32";
    DotGrid grid(32);
    std::string error;
    for (auto _ : state) {
        if (!LoadDotFile(path, grid, error))
            state.SkipWithError(error.c_str());
        // One dot handed to the library is enough to keep the decoding: the load fills the grid as
        // a whole.
        benchmark::DoNotOptimize(grid.Dots[0][0]);
    }
}

/// The least a load can do: open, ask the size, read, close, and turn the bytes into dots.
void OpenFstatReadDecode(benchmark::State &state)
{
    const std::string path = g_workDir + "/load.L32";
    // The exact size of a 32 x 32 dot file, 32 * 32 * 3 bytes. The buffer lies on the stack, so
    // the floor allocates nothing in the loop.
    unsigned char buffer[3072];
    DotGrid grid(32);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st = {};
        // The conditions are tested from left to right and stop at the first that fails, so fstat
        // is asked about an open file and the read happens once the size is known to be 3,072.
        if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size != 3072
            || ::read(fd, buffer, sizeof buffer) != 3072)
            state.SkipWithError("read");
        ::close(fd);
        // k follows the dots at three bytes each, row by row: row 1, column 0 starts at byte 96.
        // The three bytes are put together with the first as the highest, the reverse of what
        // PlainLoopSameBytes writes.
        for (int r = 0, k = 0; r < 32; ++r)
            for (int c = 0; c < 32; ++c, k += 3)
                grid.Dots[c][r] = TColor(buffer[k] << 16 | buffer[k + 1] << 8 | buffer[k + 2]);
        benchmark::DoNotOptimize(grid.Dots[0][0]);
    }
}

// --- whole processes ----------------------------------------------------------------------------

struct ProcessRun {
    // From just before the start of the process to the return of waitpid, so the cost of starting
    // and ending it is in the figure.
    double seconds;
    long printed; ///< the first number the process printed (a peak, in KiB), or 0
};

// Runs one program to its end and returns its time and the number it printed. Any failure, be it
// of the pipe, the start or the program's exit status, ends the whole bench, since a figure from a
// failed run would mislead. args[0] must be a path, as posix_spawn does not search PATH.
ProcessRun runProcess(const std::vector<std::string> &args, const std::string &folder = {})
{
    // The pointers lead into the caller's strings, which stay alive for the whole call. The cast
    // is there because the interface asks for char *, though the arguments are not written to
    // here.
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    // The list of arguments ends with a null pointer; without it the system would read on past the
    // vector.
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's writing end, and the reading end is closed
    // there since the parent alone reads. Standard error is left as it is, so messages of a
    // failing program reach the terminal.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The child changes folder before it starts the program, so relative file names in args are
    // found there and the bench itself stays where it is. This is also why main makes the
    // programs' paths absolute.
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    timespec start = {}, end = {};
    // The monotonic clock doesn't jump when the time of day is set, so the difference of two
    // readings is a duration.
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent waits first and reads afterwards, so what a program prints must fit the pipe's
    // buffer: a program that wrote more would wait for a reader while the parent waited for its
    // end. The programs run here are expected to print a number or a few lines.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Read before the pipe is, so that taking the output doesn't count in the time.
    clock_gettime(CLOCK_MONOTONIC, &end);
    // Filled with zeros and read one byte short of its size, so the text ends with a zero whatever
    // arrives. 63 characters are enough for the number that is wanted.
    char text[64] = {};
    const ssize_t n = ::read(out[0], text, sizeof text - 1);
    ::close(out[0]);
    // A signal counts as a failure just as a status other than 0 does. Programs whose status has a
    // meaning of its own, such as cmp, must therefore be run on input for which they return 0.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not end cleanly\n", argv[0]);
        std::exit(1);
    }
    // The nanoseconds' difference may be negative and corrects the seconds': from 1 s 900,000,000
    // ns to 3 s 100,000,000 ns is 2 - 0.8 = 1.2 s. strtol gives 0 for text that doesn't begin with
    // a number, and an empty output gives 0 as well.
    return {double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9,
        n > 0 ? std::strtol(text, nullptr, 10) : 0};
}

/// Processes started together in one folder and waited for: the seconds until the last ends.
double runTogether(const std::vector<std::vector<std::string>> &commands, const std::string &folder)
{
    // One set of actions serves all the processes, as they start in the same folder. Standard
    // output isn't redirected here, since no printed number is wanted from them.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    timespec start = {}, end = {};
    // Starts before the first process, so the time to start them all is included, just as
    // runProcess includes the start of its one.
    clock_gettime(CLOCK_MONOTONIC, &start);
    std::vector<pid_t> pids;
    for (const std::vector<std::string> &args : commands) {
        // Built anew for each command. It may go at the end of the loop's step, as the child has
        // its own copy of the arguments once posix_spawn has returned.
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            std::perror(argv[0]);
            std::exit(1);
        }
        pids.push_back(pid);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Waited for in the order they were started, whichever ends first: one that has already ended
    // is collected at once. When the loop is through, the last has ended, and the clock read after
    // it gives the time of the slowest.
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s did not end cleanly\n", commands.front().front().c_str());
            std::exit(1);
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
}

// Takes a copy, so that sorting doesn't disturb the caller's order. With an even count it is the
// mean of the middle two: 1, 2, 4, 10 give 3. At least one value is needed.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// The spread of values about their median: the half-width of their middle half (of fewer than
/// four values, of them all), relative to the median (0.05: within 5 % of it).
double spread(std::vector<double> values)
{
    // With seven values the quarters are the sorted places 1 and 5. For 10, 11, 12, 13, 14, 15, 16
    // that is 11 and 15 about a median of 13, so the spread is 4 / 2 / 13, about 0.15. One slow
    // repetition at the end of the row doesn't change it.
    std::sort(values.begin(), values.end());
    const double m = median(values);
    if (values.empty() || m == 0)
        return 0;
    // of fewer than four, the half-width of them all
    const double q1 = values.size() < 4 ? values.front() : values[values.size() / 4],
                 q3 = values.size() < 4 ? values.back() : values[values.size() * 3 / 4];
    // Halved, to give the distance to either side, then divided by the median, which makes it free
    // of the unit: figures in nanoseconds and in MiB can be compared by it.
    return (q3 - q1) / 2 / m;
}

// --- the report ---------------------------------------------------------------------------------

struct Figure {
    // Figures are made from a plain list in braces, so the order of the fields is part of the
    // interface: the four texts, the two values, the goal, what bounds it, then the spreads. A
    // field put in the middle would shift the meaning of the lists in all the parts.
    std::string name, work, baseline, unit;
    // Most lists give 0 for both, as paired and process fill them in afterwards. The figures from
    // the simulator and of the LVGL fonts put their numbers in directly.
    double workValue = 0, baselineValue = 0;
    double goal = 0; ///< 0: report only
    std::string bound; ///< what the figure is made of, in a few words
    // Left at 0 for figures that come from one measurement, where there is nothing to spread.
    double workSpread = 0, baselineSpread = 0;
};

// How one cost changes with the amount of work. The points are printed and written in the order
// they were added, and carry no floor and no goal.
struct Growth {
    std::string name, unit;
    std::vector<std::pair<std::string, double>> points; ///< the work's size, its figure
};

/// Collects the median and spread of each benchmark's repetitions, in nanoseconds.
class MedianCollector : public benchmark::ConsoleReporter
{
public:
    // Keyed by the function's name, with the argument after a slash if it has one, as
    // "PageThroughTheFolder/100000". The figures look them up by these same strings.
    std::map<std::string, double> medians, spreads;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Gathers the runs of this call by name first. The results below are assigned and not
        // merged, so the repetitions of a benchmark must arrive in one call: a second call with
        // the same name would replace the first one's median.
        std::map<std::string, std::vector<double>> times;
        for (const Run &run : runs) {
            // Built from the parts of the run's name and not from its full text, which would also
            // carry the repetitions and the minimum time and so wouldn't match the names used for
            // the lookups.
            const std::string name = run.run_name.function_name
                + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            // The library also hands over runs that are summaries of others, such as a mean.
            // Taking those in as if they were measurements would count the repetitions twice.
            if (run.run_type == Run::RT_Iteration)
                times[name].push_back(run.GetAdjustedRealTime());
        }
        for (const auto &[name, values] : times) {
            medians[name] = median(values);
            spreads[name] = spread(values);
        }
        // The base class still prints its usual table, so the collecting is an addition to the
        // console's output.
        ConsoleReporter::ReportRuns(runs);
    }
};

// Puts a backslash before quotes and backslashes and copies the rest as it is. Control characters,
// which JSON doesn't allow inside a string, are not turned into escapes, so the names and texts
// given must hold none.
std::string jsonEscape(const std::string &s)
{
    std::string out;
    for (char ch : s) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out;
}

/// A folder for batches of thousands of files: in memory (/dev/shm) when it has room, so that
/// the batch figures measure the programs and not the disk, else under the work folder.
std::string batchRoot(std::string &where)
{
    // The free room for ordinary users, in blocks times their size. The product is formed in
    // double, so that it can't overflow, and must exceed 1.5 GiB, since the batches of up to
    // 100,000 files and their exports all go there.
    struct statvfs fs = {};
    if (::statvfs("/dev/shm", &fs) == 0
        && double(fs.f_bavail) * double(fs.f_frsize) > 1.5 * double(1u << 30)) {
        // mkdtemp replaces the six X in this array, which is why it is an array and not a
        // constant, and creates a new folder open to its owner alone. If that fails, the function
        // goes on to the work folder as if there were no room.
        char name[] = "/dev/shm/vexa-bench-XXXXXX";
        if (::mkdtemp(name)) {
            where = "in memory (/dev/shm)";
            // The array is turned into a string before the function returns, so the caller holds a
            // copy. The text put in where tells the report which of the two places was used.
            return name;
        }
    }
    where = "on disk";
    // On this path the folder lies in g_workDir and would go with it; the caller removes it after
    // the batches in either case.
    const std::string folder = g_workDir + "/batches";
    std::filesystem::create_directories(folder);
    return folder;
}

/// count dot files named g0.L32 ... in folder, hard links to one glyph of the sample's kind; their
/// names as the programs are given them, run in the folder.
std::vector<std::string> batchOf(const std::string &folder, int count, const std::string &dotBytes)
{
    std::filesystem::create_directories(folder);
    std::vector<std::string> files;
    std::string first;
    for (int i = 0; i < count; ++i) {
        // The bare name, without the folder: with 100,000 of them the list of arguments would be
        // much longer with full paths. The programs must then be run in that folder to find them.
        files.push_back("g" + std::to_string(i) + ".L32");
        const std::string path = folder + "/" + files.back();
        // a new inode every 30,000 links, as a file system caps them
        if (i % 30000 == 0) {
            // The file that is written here is the one the next links point to. For 100,000 files
            // that happens at 0, 30,000, 60,000 and 90,000, so four files hold the content for all
            // of them.
            first = path;
            std::ofstream(first, std::ios::binary) << dotBytes;
        } else {
            ::link(first.c_str(), path.c_str());
        }
    }
    // In the order of their numbers, which is the order the programs get them in and the order by
    // which the parallel floors divide them.
    return files;
}

// head is taken by value, so a list in braces can be given and is extended in place. tail is
// copied and stays usable for the next round.
std::vector<std::string> concat(std::vector<std::string> head, const std::vector<std::string> &tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

/// A font header of count glyphs of 32 x 32 and a C file that uses its lookup; and the floor:
/// the same number of bytes as string-literal rows, and a function that hands them out.
void fontSources(const std::string &vexaGlyph, const std::string &folder, int count)
{
    std::filesystem::create_directories(folder + "/glyphs");
    // The command line is built up along with the files: the output first, then one path for each
    // glyph as it is written.
    std::vector<std::string> args {vexaGlyph, "font", "-o", folder + "/font.h"};
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        DotGrid grid(32);
        // The number of the glyph goes into the pattern and the colour, so neighbours differ. The
        // pattern repeats after 5 glyphs and the colour after 2, so there are ten glyphs in turn.
        for (int c = 0; c < 32; ++c)
            for (int r = 0; r < 32; ++r)
                grid.Dots[c][r] = (c * 7 + r * 3 + i) % 5 ? clBlack : (i % 2 ? clRed : clYellow);
        char name[32];
        // The names carry the code the glyph stands for, from U+4E00 on. 10,000 glyphs end at
        // U+750F, so four digits hold them all and the names are of one length.
        std::snprintf(name, sizeof name, "/glyphs/U+%04X.L32", 0x4E00 + i);
        bytes.clear();
        WriteDotFile(bytes, grid);
        std::ofstream(folder + name, std::ios::binary) << bytes;
        args.push_back(folder + name);
    }
    // Makes font.h from the glyphs just written. Each stream above was a temporary and is closed
    // by now, so the program finds the files complete.
    runProcess(args);
    // A function that other files could call, so the compiler can't drop the lookup and the data
    // it reads as unused.
    std::ofstream(folder + "/use.c") << "#include \"font.h\"\n"
                                        "const unsigned char *find(uint32_t code) { return "
                                        "font_glyph(code); }\n";
    std::ofstream floor(folder + "/floor.c");
    // One more than the bytes, as the literal ends with a zero of its own: 1,000 glyphs of 1,024
    // bytes make an array of 1,024,001.
    floor << "static const unsigned char data[" << std::size_t(count) * 1024 + 1 << "] =\n";
    static const char digits[] = "0123456789ABCDEF";
    std::string row;
    // One row of source for each 32 bytes. The compiler joins neighbouring literals into one, so
    // the rows make a single array.
    for (std::size_t k = 0; k < std::size_t(count) * 1024; k += 32) {
        row = "    \"";
        for (std::size_t j = 0; j < 32; ++j) {
            // Every seventh byte is the letter's value and the others are 0. Counting by k + j and
            // not by j alone carries the pattern on over the ends of the rows, so the rows are not
            // all alike.
            const unsigned v = unsigned((k + j) % 7 ? 0 : 'C');
            // Each byte becomes a backslash, an x and two hex digits, 'C' as \x43. A hex escape
            // takes in as many digits as follow it, and here another backslash or the closing
            // quote comes next and ends it.
            row += {'\\', 'x', digits[v >> 4], digits[v & 15]};
        }
        floor << row << "\"\n";
    }
    // Gives out an address into the array, so the data have to be kept in the object file, as the
    // glyphs of the font header do.
    floor << ";\nconst unsigned char *find(unsigned i) { return data + i; }\n";
}

} // namespace

/// A figure of whole processes: the medians and spreads of its work and its floor.
Figure process(Figure f, const std::vector<double> &work, const std::vector<double> &floor)
{
    // The figure comes in with its texts and goal, and the numbers are added to the copy that is
    // returned. A list of one value is allowed: its median is the value and its spread 0, which is
    // how fixed bounds and single runs are given.
    f.workValue = median(work);
    f.baselineValue = median(floor);
    f.workSpread = spread(work);
    f.baselineSpread = spread(floor);
    return f;
}

/// What the bench's parts share: the programs they time, the glyph they work on, the arguments
/// left for Google Benchmark, and the figures and growth they add.
struct Bench {
    // All of them but the JSON path are absolute, as the programs may be started in other folders.
    // Each floor is a program of its own, kept beside the bench.
    std::string jsonPath, vexaGlyph, timedVexa, minimalQt, layoutFloor, exportFloor, peakOf,
        flushFloor;
    // The arguments after the bench's own three, with the program's name at the front as usual.
    // QApplication and Google Benchmark both read them, and inProcess puts another flag in.
    int argc = 0;
    char **argv = nullptr;
    // Taken early in main, so the total in the report includes the setup of Qt and all parts.
    std::chrono::steady_clock::time_point started;
    // Filled by inProcess and used by the single-file and batch parts, so inProcess must have run
    // before them.
    std::string dotBytes;
    std::vector<Figure> figures;
    std::vector<Growth> growth;
    // Stays 1 until batchExports finds the number; the report prints it.
    unsigned cores = 1; ///< that this process may run on
    std::string where; ///< where the batches ran: a memory file system, or the disk
};

namespace {

/// The figures in this process, by Google Benchmark: the repaint, a press, a hover, the files in
/// memory and on the disk, a load, a page through a folder; each against its floor.
int inProcess(Bench &b)
{
    std::vector<Figure> &figures = b.figures;
    std::vector<Growth> &growth = b.growth;
    std::string &dotBytes = b.dotBytes;
    int &argc = b.argc;
    char **&argv = b.argv;
    // The writer appends, and dotBytes is empty at this point, so it holds one glyph's file
    // afterwards. Calling this part twice would make it hold two.
    WriteDotFile(dotBytes, sampleGlyph());
    std::ofstream(g_workDir + "/load.L32", std::ios::binary) << dotBytes;

    // An odd number, so the median is one of the measured values and not the mean of two.
    const int repetitions = 7;
    for (auto [name, fn] :
        std::initializer_list<std::pair<const char *, void (*)(benchmark::State &)>> {
            {"RedrawGridOnSurface", RedrawGridOnSurface},
            {"RawStoresOnSurface", RawStoresOnSurface},
            {"FillRect1024", FillRect1024},
            {"PressAndReleaseOnTheWindow", PressAndReleaseOnTheWindow},
            {"PressAndReleaseOnTheFloor", PressAndReleaseOnTheFloor},
            {"HoverOverTheWindow", HoverOverTheWindow},
            {"HoverOverTheFloor", HoverOverTheFloor},
            {"WriteBothInMemory", WriteBothInMemory},
            {"PlainLoopSameBytes", PlainLoopSameBytes},
            {"SaveBothFiles", SaveBothFiles},
            {"WriteFsyncRenameTwice", WriteFsyncRenameTwice},
            {"LoadDotFileOf3072", LoadDotFileOf3072},
            {"OpenFstatReadDecode", OpenFstatReadDecode},
        }) {
        // The name registered here is the one the results are looked up by further down. A name
        // that matches none gives a value of 0 there and no error. The unit makes the times that
        // the collector gets nanoseconds.
        benchmark::RegisterBenchmark(name, fn)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(false)
            ->MinTime(0.1)
            ->Unit(benchmark::kNanosecond);
    }
    // The folders first, then time for their last change to lie clearly in the past: the
    // editor keeps a folder's list only once its times have settled, and the figure is the
    // press after the first.
    for (int entries : {100, 100000})
        pagesFolder(entries);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    // Registering runs nothing yet. The argument reaches the benchmark as state.range(0) and
    // becomes part of the result's name, "/100" or "/100000".
    for (int entries : {100, 100000}) {
        benchmark::RegisterBenchmark("PageThroughTheFolder", PageThroughTheFolder)
            ->Arg(entries)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(false)
            ->MinTime(0.1)
            ->Unit(benchmark::kNanosecond);
    }
    // Repetitions of a figure and its floor take turns, so that a slow spell of the machine
    // (the disk, above all) falls on both.
    std::vector<char *> args(argv, argv + argc);
    // An array that can be written to, as the argument list holds char * and the library may move
    // its entries about. Being static, it stays valid for as long as anything points to it.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Placed straight after the program's name, so flags from the command line come after it and
    // are read later.
    args.insert(args.begin() + 1, interleave);
    argc = int(args.size());
    argv = args.data();
    // The library takes out the flags it knows and lowers argc to match, so it is given both by
    // address.
    benchmark::Initialize(&argc, argv);
    MedianCollector collector;
    // The figures in this process on one core, so that a move from core to core (and a cold
    // cache after it) falls on no repetition; the processes after it are free again.
    cpu_set_t allowed, one;
    // The set of cores is kept so that it can be put back after the runs. If it can't be read, the
    // pinning is left out altogether and the benchmarks run wherever the system puts them.
    const bool pinned = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0;
    if (pinned) {
        CPU_ZERO(&one);
        // Stays on the core it is running on at this moment. sched_getcpu gives -1 when it fails,
        // and max turns that into core 0, as a negative number is no place in the set.
        CPU_SET(std::max(0, ::sched_getcpu()), &one);
        ::sched_setaffinity(0, sizeof one, &one);
    }
    benchmark::RunSpecifiedBenchmarks(&collector);
    // Child processes inherit the set of cores, so without this the batches with several jobs
    // would all share one core.
    if (pinned)
        ::sched_setaffinity(0, sizeof allowed, &allowed);
    // 0 for a name without a result, as when a filter on the command line left the benchmark out.
    // find is used in place of [], which would add an empty entry to the map.
    const auto at = [&](const char *name) {
        const auto it = collector.medians.find(name);
        return it == collector.medians.end() ? 0.0 : it->second;
    };
    const auto spreadOf = [&](const char *name) {
        const auto it = collector.spreads.find(name);
        return it == collector.spreads.end() ? 0.0 : it->second;
    };
    // Joins a work and a floor by their names. One benchmark can serve in several figures: the
    // repaint is the work in two of them and the floor in the one for Page Down.
    const auto paired = [&](Figure f, const char *work, const char *floor) {
        f.workValue = at(work);
        f.baselineValue = at(floor);
        f.workSpread = spreadOf(work);
        f.baselineSpread = spreadOf(floor);
        return f;
    };

    figures.push_back(
        paired({"full repaint", "RedrawGrid, 32 x 32, on the window's surface",
                   "the same pixels stored straight into the same QImage", "ns", 0, 0, 1.3,
                   "three virtual canvas calls a cell (pen, brush, rectangle) where the floor "
                   "stores inline"},
            "RedrawGridOnSurface", "RawStoresOnSurface"));
    // A goal of 0, so the ratio is reported and not judged. The measurement of the work is the
    // same as in the figure above; the floor alone differs.
    figures.push_back(paired(
        {"full repaint, QPainter", "RedrawGrid, as above",
            "1024 QPainter::fillRect on the same QImage", "ns", 0, 0, 0, "the earlier floor"},
        "RedrawGridOnSurface", "FillRect1024"));
    figures.push_back(
        paired({"one press", "press and release on a cell of the real window, undo step and paint",
                   "a bare widget: the same events, the cell's pixels, an undo record, a label's "
                   "text, its paint",
                   "ns", 0, 0, 3,
                   "Qt's event delivery, and the status line's text laid out for each press"},
            "PressAndReleaseOnTheWindow", "PressAndReleaseOnTheFloor"));
    figures.push_back(
        paired({"hover",
                   "the pointer onto the next cell of the real window: its dot "
                   "and colour in the status line",
                   "a bare widget: the same move events, the cell found, a label's "
                   "text",
                   "ns", 0, 0, 2.5,
                   "the status line's text measured to fit its room and laid out, for each cell"},
            "HoverOverTheWindow", "HoverOverTheFloor"));
    figures.push_back(paired({"dot file + export, in memory", "WriteDotFile + WriteCArrayExport",
                                 "a plain loop writing the same bytes", "ns", 0, 0, 1.2,
                                 "a few KiB of stores, the same as the loop's"},
        "WriteBothInMemory", "PlainLoopSameBytes"));
    figures.push_back(
        paired({"save to disk",
                   "both files as Save writes them: copies, fsync, rename; the folder's fsync",
                   "write, fsync, rename twice, one fsync of the folder", "ns", 0, 0, 1.2,
                   "the disk's three flushes, the same as the floor's"},
            "SaveBothFiles", "WriteFsyncRenameTwice"));
    figures.push_back(paired(
        {"load", "checks + ReadDotFile of 3072 bytes", "open, fstat, read, close, decode into dots",
            "ns", 0, 0, 1.5, "the system calls, the same as the floor's"},
        "LoadDotFileOf3072", "OpenFstatReadDecode"));
    // The floor here is the repaint, which a page has to do in any case, so the ratio shows what
    // finding and loading the neighbour adds to it.
    figures.push_back(paired(
        {"Page Down, 100,000 entries", "a press in a folder of 50,000 dot files and their arrays",
            "the full repaint", "ns", 0, 0, 2,
            "the load and the repaint; the folder's list is kept while its times stay"},
        "PageThroughTheFolder/100000", "RedrawGridOnSurface"));
    // The results are in nanoseconds and the growth in microseconds, hence the division: 250,000
    // ns becomes 250 us. The second point is the same measurement as in the figure above.
    growth.push_back({"Page Down", "us",
        {{"100 entries", at("PageThroughTheFolder/100") / 1e3},
            {"100,000 entries", at("PageThroughTheFolder/100000") / 1e3}}});
    return 0;
}

/// The editor as a whole process: its start and its memory against the floors, and its undo
/// history's bound.
int editorProcesses(Bench &b)
{
    const std::string &timedVexa = b.timedVexa;
    const std::string &minimalQt = b.minimalQt;
    const std::string &layoutFloor = b.layoutFloor;
    std::vector<Figure> &figures = b.figures;
    // Whole processes, taken in turn, medians.
    const int runs = 9;
    // A list for each program and each quantity. The undo runs stand alone, as what they are
    // compared with is a fixed bound and not a program.
    std::vector<double> vexaStart, floorStart, minimalStart, vexaRss, floorRss, minimalRss, undo;
    // The first start of a program reads it and its libraries from the disk. One run of each whose
    // result is thrown away keeps that out of the first timed round.
    for (const std::string &program : {timedVexa, layoutFloor, minimalQt})
        runProcess({program}); // warm the page cache for all
    // One run of each program in each round, and not nine in a row of one, so a slow spell of the
    // machine touches all three lists.
    for (int i = 0; i < runs; ++i) {
        vexaStart.push_back(runProcess({timedVexa}).seconds * 1e3);
        floorStart.push_back(runProcess({layoutFloor}).seconds * 1e3);
        minimalStart.push_back(runProcess({minimalQt}).seconds * 1e3);
    }
    // Memory is measured in runs of its own, since the editor does extra work in them, which would
    // lengthen its start-up times. The floors print the same number as before and are run again to
    // keep the rounds alike.
    for (int i = 0; i < runs; ++i) {
        vexaRss.push_back(double(runProcess({timedVexa, "toggles"}).printed));
        floorRss.push_back(double(runProcess({layoutFloor}).printed));
        minimalRss.push_back(double(runProcess({minimalQt}).printed));
    }
    for (int i = 0; i < 3; ++i)
        undo.push_back(double(runProcess({timedVexa, "undo"}).printed));
    figures.push_back(process(
        {"start-up", "vexa32 to its first black grid, offscreen",
            "the layout's 13 controls, same fonts and texts, to their first paint after a tick",
            "ms", 0, 0, 1.1, "Qt's start and fonts, which the floor pays too"},
        vexaStart, floorStart));
    // Both values are the numbers the programs print, in KiB, and not times.
    figures.push_back(
        process({"memory", "vexa32 peak RSS after start-up and 1000 toggles",
                    "the same 13-control floor's peak RSS", "KiB", 0, 0, 1.1,
                    "Qt, fontconfig and fonts, as the floor's; the 1 MB drawing surface on top"},
            vexaRss, floorRss));
    figures.push_back(
        process({"start-up, blank", "vexa32 to its first black grid, offscreen",
                    "a blank Qt window to its first 100 ms tick", "ms", 0, 0, 0, "the 13 controls"},
            vexaStart, minimalStart));
    figures.push_back(
        process({"memory, blank", "vexa32 peak RSS after start-up and 1000 toggles",
                    "the blank Qt window's peak RSS", "KiB", 0, 0, 0, "the 13 controls"},
            vexaRss, minimalRss));
    // The floor is a single number, 8 MiB as 8,192 KiB. With the goal of 1.1 the history may make
    // the process grow by about 9,011 KiB.
    figures.push_back(
        process({"undo memory", "vexa32's RSS growth over 1000 whole-grid fills, each an undo step",
                    "the history's bound, 8 MiB", "KiB", 0, 0, 1.1,
                    "the history's own bound, which drops the oldest steps past it"},
            undo, {8192}));
    return 0;
}

/// One file, as a build runs vexa-glyph once per changed glyph.
int oneFile(Bench &b)
{
    const std::string &vexaGlyph = b.vexaGlyph;
    const std::string &exportFloor = b.exportFloor;
    const std::string &dotBytes = b.dotBytes;
    std::vector<Figure> &figures = b.figures;
    // One file, as a build runs vexa-glyph once per changed glyph: whole processes, taken in
    // turn on the same file in the same folder.
    {
        // The two programs get folders of their own, as each writes an a.C32 beside its input and
        // one would otherwise overwrite the other's.
        const std::string dot = g_workDir + "/one/a.L32", exported = g_workDir + "/one/a.C32",
                          copy = g_workDir + "/one/copy.C32", header = g_workDir + "/one/a.h",
                          floorDot = g_workDir + "/floor/a.L32",
                          floorExport = g_workDir + "/floor/a.C32";
        std::filesystem::create_directories(g_workDir + "/one");
        std::filesystem::create_directories(g_workDir + "/floor");
        std::ofstream(dot, std::ios::binary) << dotBytes;
        std::ofstream(floorDot, std::ios::binary) << dotBytes;
        // The first export of each, untimed. It makes the files that are compared below, and
        // leaves an export for check and cmp to read in the timed rounds.
        runProcess({vexaGlyph, "export", dot});
        runProcess({exportFloor, floorDot});
        // cmp returns 0 for equal files alone, and runProcess ends the bench on any other status,
        // so it is given an exact copy. Equal files also make it read both to the end.
        std::filesystem::copy_file(exported, copy);
        std::ifstream a(exported, std::ios::binary), b(floorExport, std::ios::binary);
        // The whole contents are compared before anything is timed. A floor that made other bytes
        // would be doing other work, so this part returns 1, which stops the bench.
        if (std::string(std::istreambuf_iterator<char>(a), {})
            != std::string(std::istreambuf_iterator<char>(b), {})) {
            std::fprintf(stderr, "the export floor wrote other bytes than vexa-glyph export\n");
            return 1;
        }
        // --force: each run writes and flushes the export, as after an edit, rather than finding
        // it current and leaving it alone.
        const int pairs = 25;
        // One list for each of five commands, run in turn in each of the 25 rounds. The check of
        // the next round finds the file the forced export has written again with the same content.
        std::vector<double> check, cmp, xxd, exportGlyph, floor;
        for (int i = 0; i < pairs; ++i) {
            check.push_back(runProcess({vexaGlyph, "check", dot}).seconds * 1e3);
            cmp.push_back(runProcess({"/usr/bin/cmp", exported, copy}).seconds * 1e3);
            xxd.push_back(runProcess({"/usr/bin/xxd", "-i", dot, header}).seconds * 1e3);
            exportGlyph.push_back(runProcess({vexaGlyph, "export", "--force", dot}).seconds * 1e3);
            floor.push_back(runProcess({exportFloor, floorDot}).seconds * 1e3);
        }
        figures.push_back(
            process({"check, one file", "vexa-glyph check a.L32, a process",
                        "cmp of the export and a copy of it, a process", "ms", 0, 0, 1.2,
                        "a process's start; vexa-glyph loads no picture library"},
                check, cmp));
        figures.push_back(
            process({"check, one file, xxd", "vexa-glyph check a.L32, a process",
                        "xxd -i a.L32 a.h, a process", "ms", 0, 0, 0, "the earlier floor"},
                check, xxd));
        figures.push_back(process(
            {"export, one file", "vexa-glyph export --force a.L32, a process",
                "a C process: read, format the same bytes, write, fsync, rename, fsync the folder",
                "ms", 0, 0, 1.2,
                "the disk's two flushes, as the floor's, and a C++ program's start"},
            exportGlyph, floor));
        // Sets the C floor itself against xxd, to show how much of the floor's time goes into
        // making the export durable. It uses lists that were filled above and runs nothing new.
        figures.push_back(
            process({"export floor, xxd", "that C process",
                        "xxd -i a.L32 a.h, a process (no fsync)", "ms", 0, 0, 0, "the flushes"},
                floor, xxd));
    }
    return 0;
}

/// Batches of files in one vexa-glyph export, in memory and on the disk, against the C floors.
int batchExports(Bench &b)
{
    const std::string &vexaGlyph = b.vexaGlyph;
    const std::string &exportFloor = b.exportFloor;
    const std::string &dotBytes = b.dotBytes;
    std::vector<Figure> &figures = b.figures;
    std::vector<Growth> &growth = b.growth;
    // Batches: one vexa-glyph export over all the files against one C process doing the least
    // durable version of the same, taken in turn.
    std::string &where = b.where;
    // Chosen once for all batches of this part except those meant for the disk. The string passed
    // in is the Bench's own, which the report prints.
    const std::string batches = batchRoot(where);
    // The cores this process may run on (taskset, a container's share), not all the machine's.
    cpu_set_t mine;
    // The set is read if the call succeeded and otherwise the library's count is used, which may
    // be 0 when it isn't known. At least 1 is guaranteed either way, as the files are divided by
    // this number below.
    const unsigned cores = b.cores = ::sched_getaffinity(0, sizeof mine, &mine) == 0
        ? unsigned(std::max(1, CPU_COUNT(&mine)))
        : std::max(1u, std::thread::hardware_concurrency());
    // Declared outside the block, since the growth at the end runs over the same 10,000 files
    // again and doesn't build them a second time.
    std::vector<std::string> tenThousand;
    {
        // Three folders with the same names in them, one for vexa-glyph and one for each floor.
        // Their exports have the same names too, so in one folder they would replace each other's.
        const std::string here = batches + "/b10000", there = batches + "/f10000",
                          checkedThere = batches + "/c10000";
        tenThousand = batchOf(here, 10000, dotBytes);
        const std::vector<std::string> floorFiles = batchOf(there, 10000, dotBytes),
                                       checkedFiles = batchOf(checkedThere, 10000, dotBytes);
        std::vector<double> glyph, jobs, floor, parallelFloor, checkedFloor, parallelChecked;
        // The floor as many processes as --jobs has threads, each over every N-th file (the
        // jobs take the files in turn as they come free). Five rounds: these figures move most.
        std::vector<std::vector<std::string>> floorJobs(cores, {exportFloor});
        // Each job starts as the program and its option, and the files are appended to it. There
        // are exactly as many jobs as cores.
        std::vector<std::vector<std::string>> checkedJobs(cores, {exportFloor, "--checked"});
        // Dealt out like cards: with 4 cores, files 0, 4, 8 go to the first job and 1, 5, 9 to the
        // second. The jobs' sizes differ by one file at most, so none is left working much longer
        // than the rest.
        for (std::size_t i = 0; i < floorFiles.size(); ++i) {
            floorJobs[i % cores].push_back(floorFiles[i]);
            checkedJobs[i % cores].push_back(checkedFiles[i]);
        }
        // The six measurements of a round follow each other, so each list gets one value from each
        // round. --force makes vexa-glyph write its files in each round, though the one before
        // left them current.
        for (int round = 0; round < 5; ++round) {
            glyph.push_back(
                runProcess(concat({vexaGlyph, "export", "--force"}, tenThousand), here).seconds);
            jobs.push_back(
                runProcess(concat({vexaGlyph, "export", "--force", "--jobs", std::to_string(cores)},
                               tenThousand),
                    here)
                    .seconds);
            floor.push_back(runProcess(concat({exportFloor}, floorFiles), there).seconds);
            // Timed until the last of the processes ends, which is comparable to one process with
            // several jobs.
            parallelFloor.push_back(runTogether(floorJobs, there));
            checkedFloor.push_back(
                runProcess(concat({exportFloor, "--checked"}, checkedFiles), checkedThere).seconds);
            parallelChecked.push_back(runTogether(checkedJobs, checkedThere));
        }
        figures.push_back(process(
            {"batch export, in memory", "vexa-glyph export of 10,000 dot files, one process",
                "the C floor over the same 10,000 files, one process", "s", 0, 0, 1.3,
                "the checks of each output before the run and at its write: 17 system calls a "
                "file to the floor's 8, 10 of them looking a name up to its 3"},
            glyph, floor));
        figures.push_back(process(
            {"batch export, in memory, checked floor", "the same",
                "the C floor making the same system calls for the same checks of each output, "
                "one process",
                "s", 0, 0, 0, "what is the program's own: its strings, paths and names"},
            glyph, checkedFloor));
        figures.push_back(process(
            {"batch export, --jobs " + std::to_string(cores),
                "the same, --jobs at the machine's cores", "the C floor over the same 10,000 files",
                "s", 0, 0, 0, "the one-process floor, for the speed-up"},
            jobs, floor));
        figures.push_back(
            process({"batch export, --jobs " + std::to_string(cores) + ", parallel floor",
                        "the same, --jobs at the machine's cores",
                        "the C floor in as many processes, each over every N-th of the same files",
                        "s", 0, 0, 1.2,
                        "on few cores the checks, as one process's; on many the one folder's lock, "
                        "which every create and rename takes in turn, the floor's too"},
                jobs, parallelFloor));
        figures.push_back(process(
            {"batch export, --jobs " + std::to_string(cores) + ", parallel checked floor",
                "the same, --jobs at the machine's cores",
                "the checked C floor in as many processes, each over every N-th of the files", "s",
                0, 0, 0, "what is the program's own"},
            jobs, parallelChecked));
        // Run once and not five times, as it starts 10,000 processes. Their times are added up,
        // and the sum is given as a list of one value, so its spread is 0.
        double xxd = 0;
        for (const std::string &in : tenThousand)
            xxd += runProcess({"/usr/bin/xxd", "-i", in, in + ".h"}, here).seconds;
        figures.push_back(process({"batch export, xxd", "vexa-glyph export of the 10,000 files",
                                      "xxd -i over each of them, 10,000 processes, once", "s", 0, 0,
                                      0, "the earlier floor"},
            glyph, {xxd}));

        // Again with nothing changed: export finds every output current and leaves it alone,
        // against check, which reads and compares the same files.
        std::vector<double> again, checked;
        // Without --force this time. The outputs are current from the rounds above, which is the
        // state this figure is about, so this must come after them. Both commands run over the
        // same folder.
        for (int round = 0; round < 3; ++round) {
            again.push_back(runProcess(concat({vexaGlyph, "export"}, tenThousand), here).seconds);
            checked.push_back(runProcess(concat({vexaGlyph, "check"}, tenThousand), here).seconds);
        }
        figures.push_back(
            process({"export, nothing changed",
                        "vexa-glyph export of the 10,000 current files, one process",
                        "vexa-glyph check of them", "s", 0, 0, 1.5,
                        "each output read and compared, its time renewed; check renews nothing"},
                again, checked));
    }
    // The same on the disk, where each file's flush is most of the work: fewer files, so that
    // the bench stays short.
    {
        // In the work folder whatever batchRoot chose. Its path is made of g_workDir, so on which
        // disk it lies is decided by where the JSON file is written.
        const std::string here = g_workDir + "/disk/b", there = g_workDir + "/disk/f";
        const std::vector<std::string> files = batchOf(here, 2000, dotBytes),
                                       floorFiles = batchOf(there, 2000, dotBytes);
        std::vector<double> glyph, floor;
        for (int round = 0; round < 3; ++round) {
            glyph.push_back(
                runProcess(concat({vexaGlyph, "export", "--force"}, files), here).seconds);
            floor.push_back(runProcess(concat({exportFloor}, floorFiles), there).seconds);
        }
        figures.push_back(
            process({"batch export, on disk",
                        "vexa-glyph export of 2,000 dot files on the disk, one process",
                        "the C floor over the same 2,000 files", "s", 0, 0, 1.1,
                        "the batch's one flush, where the floor flushes every file"},
                glyph, floor));
        // Removed at once, to give the room back before the larger batches are built.
        std::filesystem::remove_all(g_workDir + "/disk");
    }
    {
        Growth batch {"batch export, one process", "s", {}};
        // One run for each size and no median, as the growth is there to show the trend over a
        // factor of 100.
        for (int count : {1000, 10000, 100000}) {
            // The folder of 10,000 exists already and is used again, together with its list of
            // names. The other two sizes get folders made for them.
            const std::string folder
                = count == 10000 ? batches + "/b10000" : batches + "/g" + std::to_string(count);
            const std::vector<std::string> files
                = count == 10000 ? tenThousand : batchOf(folder, count, dotBytes);
            batch.points.push_back({std::to_string(count) + " files",
                runProcess(concat({vexaGlyph, "export", "--force"}, files), folder).seconds});
            // Each batch goes before the next is made, so the files and exports of 100,000 don't
            // add to those of the smaller ones in memory.
            std::filesystem::remove_all(folder);
        }
        growth.push_back(batch);
    }
    // Needed even though the report clears the work folder: when the batches ran in /dev/shm they
    // lie outside it.
    std::filesystem::remove_all(batches);
    return 0;
}

/// A large font header through the compiler: time and peak memory.
int fontCompile(Bench &b)
{
    const std::string &vexaGlyph = b.vexaGlyph;
    const std::string &peakOf = b.peakOf;
    std::vector<Figure> &figures = b.figures;
    std::vector<Growth> &growth = b.growth;
    // A font header of 10,000 glyphs compiled (cc -O2 -c) against the same bytes as a string
    // literal: time and peak memory, in turn; 1,000 glyphs for the growth.
    {
        Growth time {"font header, cc -O2 -c", "s", {}},
            memory {"font header, cc's peak", "MiB", {}};
        // Both sizes give a point of the growth, and the larger also gives the figures.
        for (int count : {1000, 10000}) {
            const std::string folder = g_workDir + "/font" + std::to_string(count);
            fontSources(vexaGlyph, folder, count);
            std::vector<double> fontSeconds, floorSeconds, fontPeak, floorPeak;
            for (int round = 0; round < 3; ++round) {
                // cc is started through the program named by peakOf, which prints the peak that
                // printed takes up. The seconds cover that program as well, on the floor's side
                // just as on the font's, so the comparison stays even.
                const ProcessRun font = runProcess(
                    {peakOf, "cc", "-O2", "-c", folder + "/use.c", "-o", folder + "/use.o"});
                const ProcessRun floor = runProcess(
                    {peakOf, "cc", "-O2", "-c", folder + "/floor.c", "-o", folder + "/floor.o"});
                fontSeconds.push_back(font.seconds);
                floorSeconds.push_back(floor.seconds);
                // From KiB to MiB, to match the unit of the figures and of the growth: 51,200 KiB
                // becomes 50.
                fontPeak.push_back(double(font.printed) / 1024);
                floorPeak.push_back(double(floor.printed) / 1024);
            }
            time.points.push_back({std::to_string(count) + " glyphs", median(fontSeconds)});
            memory.points.push_back({std::to_string(count) + " glyphs", median(fontPeak)});
            // The 1,000 glyphs are compiled against their floor too, but their floor's values
            // aren't used; the point for the growth is the font's alone.
            if (count == 10000) {
                figures.push_back(
                    process({"font compile, time",
                                "cc -O2 -c of a C file using a 10,000-glyph font header (32 x 32)",
                                "the same bytes as a string literal, compiled alike", "s", 0, 0, 2,
                                "the compiler reading 40 MB of string literal, as the floor's"},
                        fontSeconds, floorSeconds));
                figures.push_back(process({"font compile, memory", "cc's peak RSS for that header",
                                              "cc's peak RSS for the string literal", "MiB", 0, 0,
                                              2, "the literal's bytes, held once, as the floor's"},
                    fontPeak, floorPeak));
            }
            // After the medians have been taken, since the sources of the 10,000 glyphs are large
            // and the next part doesn't need them.
            std::filesystem::remove_all(folder);
        }
        growth.push_back(time);
        growth.push_back(memory);
    }
    return 0;
}

/// A sheet of many glyphs: the helper's peak memory.
int sheetMemory(Bench &b)
{
    const std::string &vexaGlyph = b.vexaGlyph;
    const std::string &peakOf = b.peakOf;
    std::vector<Figure> &figures = b.figures;
    std::vector<Growth> &growth = b.growth;
    // A sheet of 100 and of 10,000 glyphs (16 x 16, labelled): the helper's peak memory.
    {
        Growth sheet {"sheet, peak memory", "MiB", {}};
        std::vector<double> peaks;
        // The order matters to the figure below, which takes peaks[0] as the floor of 100 glyphs
        // and peaks[1] as the work of 10,000.
        for (int count : {100, 10000}) {
            const std::string folder = g_workDir + "/sheet" + std::to_string(count);
            std::filesystem::create_directories(folder);
            std::vector<std::string> args {peakOf, vexaGlyph, "sheet", "-o", folder + "/sheet.png"};
            // One small glyph serves for all files, so the drawings are the same at both sizes and
            // the number of glyphs and names is what changes.
            DotGrid grid(16);
            for (int c = 0; c < 16; ++c)
                for (int r = 0; r < 16; ++r)
                    grid.Dots[c][r] = (c + r) % 3 ? clBlack : clRed;
            std::string bytes;
            WriteDotFile(bytes, grid);
            for (int i = 0; i < count; ++i) {
                char name[32];
                // Distinct codes from U+4E00 on, so each file has its own name and label though
                // the contents are equal.
                std::snprintf(name, sizeof name, "/U+%04X.L16", 0x4E00 + i);
                std::ofstream(folder + name, std::ios::binary) << bytes;
                args.push_back(folder + name);
            }
            // The number printed by the measuring program, from KiB to MiB. One run for each size,
            // so the figure has no spread.
            peaks.push_back(double(runProcess(args).printed) / 1024);
            sheet.points.push_back({std::to_string(count) + " glyphs", peaks.back()});
            std::filesystem::remove_all(folder);
        }
        // The floor is the same command on a hundredth of the glyphs, not another program. A ratio
        // near 1 therefore means that memory hardly depends on the number of glyphs.
        figures.push_back(process({"sheet memory", "vexa-glyph sheet of 10,000 glyphs, peak RSS",
                                      "the same of 100 glyphs", "MiB", 0, 0, 1.15,
                                      "the set's names and labels; the label fonts are read a "
                                      "glyph at a time, not mapped"},
            {peaks[1]}, {peaks[0]}));
        growth.push_back(sheet);
    }
    return 0;
}

/// png of one glyph against ImageMagick.
int pngProcess(Bench &b)
{
    const std::string &vexaGlyph = b.vexaGlyph;
    std::vector<Figure> &figures = b.figures;
    // png of one glyph, a process, against ImageMagick making a picture of the same size.
    {
        // The dot file was left there by oneFile, so this part has to run after it.
        const std::string dot = g_workDir + "/one/a.L32", picture = g_workDir + "/one/x.png";
        std::vector<double> png, convert;
        // In turn, as elsewhere, so that the two lists see the same spells of the machine. With 15
        // values the median is the eighth of the sorted ones.
        for (int i = 0; i < 15; ++i) {
            png.push_back(runProcess({vexaGlyph, "png", "--scale", "2", dot}).seconds * 1e3);
            convert.push_back(
                runProcess({"/usr/bin/convert", "-size", "32x32", "xc:black", picture}).seconds
                * 1e3);
        }
        figures.push_back(
            process({"png, one file", "vexa-glyph png of a.L32, a process",
                        "convert -size 32x32 xc:black x.png, a process", "ms", 0, 0, 1.1,
                        "two starts: vexa-glyph, then vexa-glyph-png with libpng"},
                png, convert));
    }
    return 0;
}

/// The output of a shell command, its standard output whole.
std::string outputOf(const std::string &command)
{
    // Stays empty if the command can't be started. The command's exit status isn't looked at, so a
    // caller has to tell a failure from the text it gets.
    std::string out;
    if (FILE *pipe = ::popen(command.c_str(), "r")) {
        char chunk[4096];
        std::size_t n = 0;
        // Reads until fread returns 0, at the end of the output. The last piece is usually shorter
        // than the buffer, so the count that was read is appended and not the whole of it.
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
            out.append(chunk, n);
        ::pclose(pipe);
    }
    return out;
}

/// The 500 characters from U+4E00 that IPA Gothic has, as render's --chars takes them
/// ("U+4E00U+4E01
/// ..."), so that no run names a character the font lacks; empty without the font.
std::string cjkCharacters(const Bench &b)
{
    // Kept from the first call that finds characters, so the font is searched once for all the
    // sizes and rounds that ask. A call made while the font is absent leaves it empty and isn't
    // remembered.
    static std::string chars;
    const char *const font = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    if (!chars.empty() || !std::filesystem::exists(font))
        return chars;
    const std::string folder = g_workDir + "/cjk-characters";
    // Asks for a range of 932 codes and lets render leave out what the font lacks; the files it
    // writes then say which characters exist. Its messages are discarded.
    std::system(("'" + b.vexaGlyph + "' render " + font + " --size 16 --chars U+4E00-U+51A3 -o '"
        + folder + "' >/dev/null 2>&1")
                    .c_str());
    std::vector<std::string> codes;
    // The dot files are named after their characters, so the name without its extension, such as
    // U+4E00, is the code. The C arrays beside them have another extension and would otherwise
    // name each character twice.
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".L16")
            codes.push_back(entry.path().stem().string());
    // A folder is listed in no particular order. The codes have four hex digits each, so sorting
    // them as text sorts them by number and gives the same list on each machine.
    std::sort(codes.begin(), codes.end());
    for (const std::string &code : codes)
        chars += code;
    std::filesystem::remove_all(folder);
    return chars;
}

/// Vexa's LVGL font against LVGL's own converter, lv_font_conv (from npm, its path in
/// LV_FONT_CONV), on the same fonts, pixel sizes and characters: each compiled for a Cortex-M0
/// with arm-none-eabi-gcc -Os, its bytes of flash. Vexa's with --compress auto and no kerning,
/// as lv_font_conv reads none from these fonts; both run against one lvgl.h of the structures
/// LVGL documents.
int againstLvFontConv(Bench &b)
{
    const char *converter = std::getenv("LV_FONT_CONV");
    // Both tools are optional. Without them this part says so and returns 0, so the bench goes on
    // and the table simply lacks these rows. The null pointer is tested first, before it is taken
    // as a path.
    if (!converter || !std::filesystem::exists(converter)
        || std::system("command -v arm-none-eabi-gcc >/dev/null") != 0) {
        std::printf("LVGL fonts against lv_font_conv: skipped (needs LV_FONT_CONV and "
                    "arm-none-eabi-gcc; make bench installs lv_font_conv from npm)\n");
        return 0;
    }
    const std::string folder = g_workDir + "/lv_font_conv";
    std::filesystem::create_directories(folder + "/lvgl");
    // Declarations enough for the two generated files to compile, without the LVGL library itself.
    // They share this one header, so the sizes of the structures are the same for both and the
    // comparison is of what the converters produce.
    std::ofstream(folder + "/lvgl/lvgl.h")
        << "#include <stdbool.h>\n#include <stdint.h>\n#include <stddef.h>\n"
           "#define LVGL_VERSION_MAJOR 9\n#define LVGL_VERSION_MINOR 2\n#define "
           "LVGL_VERSION_PATCH 0\n#define LV_VERSION_CHECK(x, y, z) ((x) == LVGL_VERSION_MAJOR "
           "&& ((y) < LVGL_VERSION_MINOR || ((y) == LVGL_VERSION_MINOR && (z) <= "
           "LVGL_VERSION_PATCH)))\n#define LV_USE_FONT_COMPRESSED 1\n#define "
           "LV_ATTRIBUTE_LARGE_CONST\n"
           "typedef struct { uint32_t bitmap_index : 20; uint32_t adv_w : 12; uint8_t box_w; "
           "uint8_t box_h; int8_t ofs_x; int8_t ofs_y; } lv_font_fmt_txt_glyph_dsc_t;\n"
           "typedef enum { LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL, LV_FONT_FMT_TXT_CMAP_SPARSE_FULL, "
           "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY, LV_FONT_FMT_TXT_CMAP_SPARSE_TINY } "
           "lv_font_fmt_txt_cmap_type_t;\n"
           "typedef struct { uint32_t range_start; uint16_t range_length; uint16_t "
           "glyph_id_start; const uint16_t *unicode_list; const void *glyph_id_ofs_list; "
           "uint16_t list_length; lv_font_fmt_txt_cmap_type_t type; } lv_font_fmt_txt_cmap_t;\n"
           "typedef struct { const void *glyph_ids; const int8_t *values; uint32_t pair_cnt : "
           "30; uint32_t glyph_ids_size : 2; } lv_font_fmt_txt_kern_pair_t;\n"
           "typedef struct { const int8_t *class_pair_values; const uint8_t "
           "*left_class_mapping; const uint8_t *right_class_mapping; uint8_t left_class_cnt; "
           "uint8_t right_class_cnt; } lv_font_fmt_txt_kern_classes_t;\n"
           "typedef struct { const uint8_t *glyph_bitmap; const lv_font_fmt_txt_glyph_dsc_t "
           "*glyph_dsc; const lv_font_fmt_txt_cmap_t *cmaps; const void *kern_dsc; uint16_t "
           "kern_scale; uint16_t cmap_num : 9; uint16_t bpp : 4; uint16_t kern_classes : 1; "
           "uint16_t bitmap_format : 2; } lv_font_fmt_txt_dsc_t;\n"
           "typedef enum { LV_FONT_SUBPX_NONE, LV_FONT_SUBPX_HOR, LV_FONT_SUBPX_VER, "
           "LV_FONT_SUBPX_BOTH } lv_font_subpx_t;\n"
           "typedef struct lv_draw_buf_t lv_draw_buf_t;\nstruct _lv_font_t;\n"
           "typedef struct { const struct _lv_font_t *resolved_font; uint16_t adv_w; uint16_t "
           "box_w; uint16_t box_h; int16_t ofs_x; int16_t ofs_y; uint32_t gid; } "
           "lv_font_glyph_dsc_t;\n"
           "typedef struct _lv_font_t { bool (*get_glyph_dsc)(const struct _lv_font_t *, "
           "lv_font_glyph_dsc_t *, uint32_t, uint32_t); const void "
           "*(*get_glyph_bitmap)(lv_font_glyph_dsc_t *, lv_draw_buf_t *); int32_t line_height; "
           "int32_t base_line; uint8_t subpx : 2; int8_t underline_position; int8_t "
           "underline_thickness; const void *dsc; const struct _lv_font_t *fallback; void "
           "*user_data; } lv_font_t;\n"
           "bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *, lv_font_glyph_dsc_t *, "
           "uint32_t, uint32_t);\nconst void *lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t *, "
           "lv_draw_buf_t *);\n";
    // Compiles one source and returns its bytes in flash. The second line of the size table has
    // the code in its first column and the initialised data in its second, which are added: 1,200
    // and 16 give 1,216. Data that start as zero are not counted. When any step fails the text is
    // empty and the result is 0.
    const auto flash = [&](const std::string &source) {
        const std::string text = outputOf("cd '" + folder
            + "' && arm-none-eabi-gcc -mcpu=cortex-m0 -mthumb -Os -I. -c '" + source
            + "' -o x.o && arm-none-eabi-size -B x.o | awk 'NR == 2 { print $1 + $2 }'");
        return std::strtod(text.c_str(), nullptr);
    };
    // The same characters in two notations, chars for render and ranges for lv_font_conv. A null
    // chars means the list that cjkCharacters finds.
    struct Set {
        const char *name, *font, *chars, *ranges;
    };
    const Set sets[] = {
        {"DejaVu Sans ASCII", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "U+0020-U+007E",
            "0x20-0x7E"},
        {"500 CJK", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", nullptr, "0x4E00-0x51A3"},
    };
    // Made once, ahead of the loops. It is empty without the font, but then the set that needs it
    // is passed over below.
    const std::string cjk = cjkCharacters(b);
    // Bytes over all fonts, sizes and depths, for the row that sums them up.
    double vexaTotal = 0, theirsTotal = 0;
    for (const Set &set : sets) {
        if (!std::filesystem::exists(set.font))
            continue;
        for (int size : {16, 32}) {
            const std::string glyphs = folder + "/glyphs";
            // The folder is used again for each font and size, so it is emptied first; otherwise
            // the characters of the set before would end up in this font.
            std::filesystem::remove_all(glyphs);
            runProcess({b.vexaGlyph, "render", set.font, "--size", std::to_string(size), "--chars",
                set.chars ? std::string(set.chars) : cjk, "--levels", "256", "-o", glyphs});
            // The pixel size render drew at, which lv_font_conv is given too.
            std::ifstream metrics(glyphs + "/font.metrics");
            std::string line, pixels;
            while (std::getline(metrics, line) && pixels.empty())
                if (line.rfind("# ", 0) == 0 && line.find(" pixels") != std::string::npos) {
                    // Cuts the number out between the last " at " and " pixels": in a line such as
                    // "# Font at 14 pixels" the first is at 6 and the second at 12, so two
                    // characters from 10 on, "14". It stays text, as it goes straight into a
                    // command. The loop ends once it is found.
                    const std::size_t at = line.rfind(" at ");
                    pixels = line.substr(at + 4, line.find(" pixels") - at - 4);
                }
            std::vector<std::string> files;
            // The extension follows the size that was rendered, and picks the dot files out from
            // the arrays and the metrics beside them.
            for (const auto &entry : std::filesystem::directory_iterator(glyphs))
                if (entry.path().extension() == (size == 16 ? ".L16" : ".L32"))
                    files.push_back(entry.path().string());
            // Gives the font its characters in order of their codes, whatever order the folder was
            // listed in.
            std::sort(files.begin(), files.end());
            // The same rendered glyphs serve for all four depths: render drew them at 256 levels,
            // and each font is made from them with the bits it asks for.
            for (int bpp : {1, 2, 4, 8}) {
                std::vector<std::string> args {b.vexaGlyph, "font", "--target", "lvgl-font",
                    "--bpp", std::to_string(bpp), "--compress", "auto", "--kerning", "none",
                    "--force", "-o", folder + "/vexa.c"};
                args.insert(args.end(), files.begin(), files.end());
                // Turns the arguments into one shell command with each in single quotes, so that
                // spaces in a path don't split it. The lambda is called on the spot, which lets
                // the result be const.
                const std::string make = [&] {
                    std::string command;
                    for (const std::string &a : args)
                        command += "'" + a + "' ";
                    return command + ">/dev/null";
                }();
                std::system(make.c_str());
                // Runs in the folder so that its output, theirs.c, lies beside vexa.c, where flash
                // looks for both. It is given the pixel size that render reported and not the
                // nominal size, so that the two draw the letters equally large.
                const std::string theirs = "cd '" + folder + "' && '" + converter + "' --font '"
                    + set.font + "' --size " + pixels + " --bpp " + std::to_string(bpp) + " -r "
                    + set.ranges + " --format lvgl -o theirs.c >/dev/null 2>&1";
                std::system(theirs.c_str());
                // Compiled one after the other with the same command, so the flags and the
                // compiler are the same for both.
                const double mine = flash("vexa.c"), other = flash("theirs.c");
                vexaTotal += mine;
                theirsTotal += other;
                char name[96];
                std::snprintf(name, sizeof name, "LVGL %s %d px %d bpp", set.name, size, bpp);
                // The values are put in directly, as a size in bytes comes out the same on each
                // run and needs no median. The goal of 1.0 asks that the font be no larger than
                // the other.
                b.figures.push_back({name,
                    "Vexa's LVGL font, --compress auto, arm-none-eabi-gcc -Os, bytes of flash",
                    "lv_font_conv's (compressed, its default), alike", "B", mine, other, 1.0,
                    "the glyphs' coverage at the same pixel size, LVGL's codes"});
            }
        }
    }
    // Nothing is added when no font was found or nothing could be measured, as there is then no
    // sum to compare.
    if (theirsTotal > 0)
        b.figures.push_back({"LVGL fonts in all", "Vexa's fonts above, their bytes summed",
            "lv_font_conv's, summed", "B", vexaTotal, theirsTotal, 1.0,
            "the sum of the rows above"});
    return 0;
}

/// A batch on the disk: render of 500 CJK glyphs (each its dot file and C array, and the
/// metrics) into a folder of the work folder, flushed once, against the same files written one
/// flush a file, and against lv_font_conv's whole run for the same font and characters.
int batchOnDisk(Bench &b)
{
    const char *const font = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    // Tested at the start, so the rounds below can count on the list of characters. Skipping
    // returns 0 and the report still follows.
    if (!std::filesystem::exists(font)) {
        std::printf("render to the disk: skipped (needs fonts-ipafont-gothic)\n");
        return 0;
    }
    const std::string folder = g_workDir + "/on-disk";
    std::vector<double> render, floor, theirs;
    for (int round = 0; round < 5; ++round) {
        // Each round begins with nothing there, so render creates all its files anew and doesn't
        // find current ones. Creating the folder copy also makes the folder above it.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "/copy");
        // The list of characters is worked out while the arguments are put together, before
        // runProcess reads its clock, so even the first call's search of the font isn't part of
        // the time.
        render.push_back(runProcess({b.vexaGlyph, "render", font, "--size", "16", "--chars",
                                        cjkCharacters(b), "--levels", "16", "-o", folder + "/set"})
                             .seconds);
        // Works on the files that render has just written, so it has to follow it in each round.
        // It puts them into the other folder, and the originals stay as they are.
        floor.push_back(runProcess({b.flushFloor, folder + "/set", folder + "/copy"}).seconds);
        // Optional here: without the converter the list stays empty and its figure is left out,
        // while the comparison with the flushes is still made.
        const char *converter = std::getenv("LV_FONT_CONV");
        if (converter && std::filesystem::exists(converter))
            theirs.push_back(
                runProcess({converter, "--font", font, "--size", "16", "--bpp", "4", "-r",
                               "0x4E00-0x51A3", "--format", "lvgl", "-o", folder + "/theirs.c"})
                    .seconds);
    }
    // A goal below 1: the batch with its drawing should take at most 0.3 of the time that the
    // copying with a flush for each file takes, such as 0.3 s against 1 s.
    b.figures.push_back(process(
        {"render 500 CJK, on disk", "render of 500 CJK glyphs at 16 levels: 1,001 files, one flush",
            "the same files written one flush a file", "s", 0, 0, 0.3,
            "FreeType's drawing and the one flush of the batch"},
        render, floor));
    if (!theirs.empty())
        b.figures.push_back(
            process({"render against lv_font_conv", "that render",
                        "lv_font_conv's whole run, 4 bpp", "s", 0, 0, 1.0, "the render's own work"},
                render, theirs));
    std::filesystem::remove_all(folder);
    return 0;
}

/// On the device: a font's lookup in simavr, its cycles and flash, against the floors.
int onTheDevice(Bench &b)
{
    const std::string &vexaGlyph = b.vexaGlyph;
    std::vector<Figure> &figures = b.figures;
    std::vector<Growth> &growth = b.growth;
    // On the device: a font's lookup in simavr, cycles counted by Timer1, against the floors a
    // firmware developer would write by hand over the same codes: a direct index for one run, a
    // 16-bit binary search for a sparse set.
    // A program for the simulated chip: its standard output the UART, and its end a sleep with
    // interrupts off, where simavr stops.
    static const char kUart[]
        = "#include <avr/interrupt.h>\n#include <avr/io.h>\n#include <avr/sleep.h>\n#include "
          "<stdio.h>\n"
          "static int put(char c, FILE *f) { (void)f; while (!(UCSR0A & (1 << UDRE0))) {} UDR0 = "
          "c; return 0; }\n"
          "static FILE uart = FDEV_SETUP_STREAM(put, NULL, _FDEV_SETUP_WRITE);\n";
    // The end of main in each of the programs below, with its closing brace. It waits until the
    // last character has left the UART before it sleeps, since the chip would otherwise stop with
    // the end of the line unsent.
    static const char kEnd[] = "    while (!(UCSR0A & (1 << TXC0))) {}\n    cli();\n    "
                               "sleep_mode();\n    return 0;\n}\n";
    // Builds folder/NAME.c for the chip, runs it and gives what it wrote.
    const auto simulate = [](const std::string &folder, const std::string &name, const char *mcu) {
        // One line for the shell: build, then run if that succeeded, with a limit of 120 seconds
        // in case the program doesn't come to its end. What simavr writes to its standard error
        // goes to the file uart and is read from there.
        const std::string build = "cd '" + folder + "' && avr-gcc -mmcu=" + mcu
            + " -DF_CPU=16000000UL -Os -std=gnu99 -o " + name + ".elf " + name
            + ".c 2>log"
              " && timeout -s INT 120 simavr -m "
            + mcu + " -f 16000000 " + name + ".elf 2>uart >/dev/null; true";
        std::system(build.c_str());
        // After a failed build the file is missing and the text read is empty. Callers look for
        // the word "cycles " in it and take its absence as a failure.
        std::ifstream uart(folder + "/uart");
        return std::string(
            (std::istreambuf_iterator<char>(uart)), std::istreambuf_iterator<char>());
    };
    // A folder of the same small glyph under the codes' names, and its font header, font.h.
    const auto fontOf = [&](const std::string &folder, const std::vector<std::uint32_t> &codes) {
        // Emptied first, as the header is made from all files that match U+*.L16: glyphs of a set
        // measured before would otherwise be in the font as well.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        DotGrid grid(16);
        // One lit dot, so the glyph isn't blank. Its picture has no bearing on a lookup, so one
        // content does for all the codes.
        grid.Dots[3][3] = clWhite;
        std::string bytes;
        WriteDotFile(bytes, grid);
        for (std::uint32_t code : codes) {
            char name[32];
            std::snprintf(name, sizeof name, "/U+%04X.L16", unsigned(code));
            std::ofstream(folder + name, std::ios::binary) << bytes;
        }
        // The shell expands the pattern in the folder, which keeps thousands of names off the
        // command that is written here. The prefix of the names in the header, font_, is what the
        // programs below use.
        const std::string make = "cd '" + folder + "' && '" + vexaGlyph
            + "' font --format mono --progmem -o font.h U+*.L16 >/dev/null 2>&1";
        // False when the header couldn't be made, on which the callers give up with zeros and
        // don't compile against a file that isn't there.
        return std::system(make.c_str()) == 0;
    };
    // Both the compiler and the simulator are needed. Without them the part adds no figures and
    // returns 0, so the bench goes on to the next.
    if (std::system("command -v avr-gcc >/dev/null && command -v simavr >/dev/null") == 0) {
        // Gives the average cycles of a lookup for the font and for the floor, both measured in
        // one run of one program over the same codes. direct chooses the floor: an index for codes
        // in one run, otherwise a search. Two zeros mean that it couldn't be measured.
        const auto lookupCycles = [&](const std::vector<std::uint32_t> &codes, const char *mcu,
                                      bool direct) -> std::pair<double, double> {
            const std::string folder = g_workDir + "/device";
            // The codes as a list of C numbers, such as "32u,33u,". The comma after the last one
            // is allowed in an initialiser.
            std::string table;
            for (std::uint32_t code : codes)
                table += std::to_string(code) + "u,";
            if (!fontOf(folder, codes))
                return {0, 0};
            // The index relies on unsigned arithmetic: a code below 0x20 wraps to a large number
            // and fails the one comparison, so no second test is needed. The search keeps the
            // wanted place in [low, high) and needs the codes in ascending order. 32 is the size
            // of a 16 x 16 glyph at one bit a dot.
            const std::string floorBody = direct
                ? "    if ((uint16_t)(c - 0x20) < font_COUNT)\n"
                  "        return font_store.bytes + (uint16_t)(c - 0x20) * 32u;\n    return 0;\n"
                : "    uint16_t low = 0, high = COUNT;\n    while (low < high) {\n"
                  "        const uint16_t middle = (uint16_t)((low + high) / 2);\n"
                  "        const uint16_t here = pgm_read_word(&codes[middle]);\n"
                  "        if (here < c) low = middle + 1;\n        else if (here > c) high = "
                  "middle;\n"
                  "        else return (const uint8_t *)0 + middle * 32u;\n    }\n    return 0;\n";
            // For each code the program reads Timer1 before and after the font's lookup, then does
            // the same for the floor. The code passes through a volatile variable, so the compiler
            // can't work out the answer beforehand, and the empty asm statements make it keep the
            // results. The timer has 16 bits and the difference is taken in 16 bits too, so a wrap
            // does no harm: from 65,500 to 40 is 76.
            std::ofstream(folder + "/bench.c")
                << "#include \"font.h\"\n"
                << kUart << "#define COUNT " << codes.size()
                << "\n"
                   "static const uint16_t codes[COUNT] PROGMEM = {"
                << table
                << "};\n"
                   "static inline const uint8_t *floorLookup(uint16_t c)\n{\n"
                << floorBody
                << "}\n"
                   "volatile uint16_t next;\n"
                   "int main(void)\n{\n    uint32_t work = 0, bound = 0;\n    uint16_t i;\n"
                   "    UBRR0 = 8; UCSR0B = 1 << TXEN0; stdout = &uart;\n    TCCR1A = 0; TCCR1B = "
                   "1;\n"
                   "    for (i = 0; i < COUNT; ++i) {\n        uint16_t t0, t1, c;\n"
                   "        next = pgm_read_word(&codes[i]);\n"
                   "        t0 = TCNT1; c = next;\n        font_glyph_t g = font_glyph(c);\n"
                   "        __asm__ volatile(\"\" : \"+r\"(g));\n        t1 = TCNT1; work += "
                   "(uint16_t)(t1 - t0);\n"
                   "        next = pgm_read_word(&codes[i]);\n"
                   "        t0 = TCNT1; c = next;\n        const uint8_t *h = floorLookup(c);\n"
                   "        __asm__ volatile(\"\" : \"+r\"(h));\n        t1 = TCNT1; bound += "
                   "(uint16_t)(t1 - t0);\n    }\n"
                   "    printf(\"cycles %lu %lu.\\n\", (unsigned long)work, (unsigned "
                   "long)bound);\n"
                << kEnd;
            const std::string shown = simulate(folder, "bench", mcu);
            // Searched for and not expected at the start, as the simulator's own messages may come
            // before the program's line.
            const std::size_t at = shown.find("cycles ");
            if (at == std::string::npos)
                return {0, 0};
            unsigned long work = 0, bound = 0;
            std::sscanf(shown.c_str() + at, "cycles %lu %lu", &work, &bound);
            // From the sums over all codes to the average of one, for both. Codes early and late
            // in the table cost a search differently, and the average takes them all in.
            return {double(work) / double(codes.size()), double(bound) / double(codes.size())};
        };
        // The same on an ATmega2560 for fonts larger than one object, in parts, read far: against
        // a direct index from the store's far address, and a 16-bit binary search of the codes
        // with far reads.
        const auto farLookupCycles = [&](const std::vector<std::uint32_t> &codes,
                                         bool direct) -> std::pair<double, double> {
            const std::string folder = g_workDir + "/device-far";
            std::string table;
            for (std::uint32_t code : codes)
                table += std::to_string(code) + "u,";
            if (!fontOf(folder, codes))
                return {0, 0};
            // The addresses are 32-bit numbers here, as the tables can lie beyond what a 16-bit
            // pointer reaches: 5,000 glyphs of 32 bytes are 160,000 bytes. The direct index starts
            // from the first code of the list, so with direct the codes must follow each other
            // without a gap.
            const std::string floorBody = direct
                ? "    const uint16_t i = (uint16_t)(c - " + std::to_string(codes.front())
                    + "u);\n    return i < COUNT ? base + (uint32_t)i * 32u : 0;\n"
                : "    const uint32_t table = pgm_get_far_address(codes);\n"
                  "    uint16_t low = 0, high = COUNT;\n    while (low < high) {\n"
                  "        const uint16_t middle = (uint16_t)((low + high) / 2);\n"
                  "        const uint16_t here = pgm_read_word_far(table + 2u * middle);\n"
                  "        if (here < c) low = middle + 1;\n        else if (here > c) high = "
                  "middle;\n"
                  "        else return base + (uint32_t)middle * 32u;\n    }\n    return 0;\n";
            // The same measuring loop as for the near lookup, with far reads for the codes. base
            // is worked out once before the loop, so the floor doesn't pay for it at each lookup.
            std::ofstream(folder + "/bench.c")
                << "#include \"font.h\"\n"
                << kUart << "#define COUNT " << codes.size()
                << "u\nstatic const uint16_t codes[COUNT] PROGMEM = {" << table
                << "};\nstatic uint32_t base;\n"
                   "static inline uint32_t floorLookup(uint16_t c)\n{\n"
                << floorBody
                << "}\nvolatile uint16_t next;\n"
                   "int main(void)\n{\n    uint32_t work = 0, bound = 0;\n    uint16_t i;\n"
                   "    UBRR0 = 8; UCSR0B = 1 << TXEN0; stdout = &uart;\n    TCCR1A = 0; TCCR1B = "
                   "1;\n    base = pgm_get_far_address(font_store0);\n"
                   "    for (i = 0; i < COUNT; ++i) {\n        uint16_t t0, t1, c;\n"
                   "        next = pgm_read_word_far(pgm_get_far_address(codes) + 2u * i);\n"
                   "        t0 = TCNT1; c = next;\n        font_glyph_t g = font_glyph(c);\n"
                   "        __asm__ volatile(\"\" : \"+r\"(g));\n        t1 = TCNT1; work += "
                   "(uint16_t)(t1 - t0);\n"
                   "        next = pgm_read_word_far(pgm_get_far_address(codes) + 2u * i);\n"
                   "        t0 = TCNT1; c = next;\n        uint32_t h = floorLookup(c);\n"
                   "        __asm__ volatile(\"\" : \"+r\"(h));\n        t1 = TCNT1; bound += "
                   "(uint16_t)(t1 - t0);\n    }\n"
                   "    printf(\"cycles %lu %lu.\\n\", (unsigned long)work, (unsigned "
                   "long)bound);\n"
                << kEnd;
            // The chip is fixed here, since the far reads need one with more than 64 KiB of flash.
            const std::string shown = simulate(folder, "bench", "atmega2560");
            const std::size_t at = shown.find("cycles ");
            if (at == std::string::npos)
                return {0, 0};
            unsigned long work = 0, bound = 0;
            std::sscanf(shown.c_str() + at, "cycles %lu %lu", &work, &bound);
            return {double(work) / double(codes.size()), double(bound) / double(codes.size())};
        };
        // The printable characters from 0x20 to 0x7E, 95 of them. Later parts of this function
        // divide by that number.
        std::vector<std::uint32_t> ascii, sparse;
        for (std::uint32_t c = 0x20; c < 0x7F; ++c)
            ascii.push_back(c);
        // Runs of six and single characters: ranges and codes alike.
        const auto sparseSet = [](std::size_t count) {
            // The first half leaves out multiples of 7, which makes runs of six: after 32, 33, 34
            // come 36 to 41, then 43 to 48. The second half takes every third code from 0x4E00 on,
            // so none has a neighbour. For the counts used here the first half ends well below
            // 0x4E00, so the codes ascend, as the binary search needs.
            std::vector<std::uint32_t> codes;
            for (std::uint32_t c = 0x20; codes.size() < count / 2; ++c)
                if (c % 7 != 0)
                    codes.push_back(c);
            for (std::uint32_t c = 0x4E00; codes.size() < count; c += 3)
                codes.push_back(c);
            return codes;
        };
        // The first of the pair is the font's own lookup and the second the floor's. If the run
        // failed both are 0, and the figure is added with zeros.
        const auto [contiguous, directFloor] = lookupCycles(ascii, "atmega328p", true);
        figures.push_back(
            {"font lookup, one run", "NAME_glyph over printable ASCII, ATmega328P, from flash",
                "a direct index with its bounds check over the same codes", "cycles", contiguous,
                directFloor, 2,
                "the index's one subtraction and comparison, and the handle made from it", 0, 0});
        const auto [sparseWork, searchFloor] = lookupCycles(sparseSet(380), "atmega328p", false);
        // The floor searches all 380 codes in one table, while the font may first settle a range
        // and then look among the single codes, so it is allowed half as much again.
        figures.push_back({"font lookup, sparse",
            "NAME_glyph over 380 characters in runs of six and alone, ATmega328P",
            "a 16-bit binary search of all the codes in flash", "cycles", sparseWork, searchFloor,
            1.5, "two 16-bit searches: of the ranges, then of the single codes", 0, 0});
        // A draw's reads: every element of every glyph of printable ASCII read in order through
        // NAME_next, and through NAME_element, against the tightest loop a driver would write
        // over the same bytes from the glyph's address (pgm_read_byte, or its far form).
        const auto drawCycles = [&](const char *mcu) -> std::array<double, 3> {
            const std::string folder = g_workDir + "/draw";
            // The same small glyph under all the codes, so each has 32 bytes and the three loops
            // have equal work for each character.
            if (!fontOf(folder, ascii))
                return {0, 0, 0};
            // Three sums over the same bytes: by stepping a handle, by asking for each element,
            // and by a plain loop. The handle is copied first, as stepping changes it and the
            // second loop needs the start. The store to the volatile out lies before the second
            // reading of the timer, so the summing can't be dropped or moved past it.
            std::ofstream(folder + "/draw.c")
                << "#include \"font.h\"\n"
                << kUart
                << "volatile uint8_t out;\n"
                   "int main(void)\n{\n    uint32_t next = 0, element = 0, bound = 0;\n    "
                   "uint16_t c, t0, t1;\n"
                   "    uint8_t k, sum;\n    UBRR0 = 8; UCSR0B = 1 << TXEN0; stdout = &uart;\n    "
                   "TCCR1A = 0; TCCR1B = 1;\n"
                   "    for (c = 0x20; c < 0x7F; ++c) {\n        const font_glyph_t glyph = "
                   "font_glyph(c);\n"
                   "        font_glyph_t walk = glyph;\n"
                   "        t0 = TCNT1; sum = 0;\n        for (k = 0; k < 32; ++k)\n            "
                   "sum += font_next(&walk);\n"
                   "        out = sum; t1 = TCNT1; next += (uint16_t)(t1 - t0);\n"
                   "        t0 = TCNT1; sum = 0;\n        for (k = 0; k < 32; ++k)\n            "
                   "sum += font_element(glyph, k);\n"
                   "        out = sum; t1 = TCNT1; element += (uint16_t)(t1 - t0);\n"
                   "#if defined(font_FAR)\n        uint32_t p = glyph;\n        t0 = TCNT1; sum = "
                   "0;\n"
                   "        for (k = 0; k < 32; ++k)\n            sum += "
                   "pgm_read_byte_far(p++);\n#else\n"
                   "        const uint8_t *p = glyph;\n        t0 = TCNT1; sum = 0;\n"
                   "        for (k = 0; k < 32; ++k)\n            sum += "
                   "pgm_read_byte(p++);\n#endif\n"
                   "        out = sum; t1 = TCNT1; bound += (uint16_t)(t1 - t0);\n    }\n"
                   "    printf(\"cycles %lu %lu %lu.\\n\", (unsigned long)next, (unsigned "
                   "long)element, (unsigned long)bound);\n"
                << kEnd;
            const std::string shown = simulate(folder, "draw", mcu);
            const std::size_t at = shown.find("cycles ");
            unsigned long next = 0, element = 0, bound = 0;
            // The numbers stay 0 if the program wrote no line, and the averages are then 0 too.
            if (at != std::string::npos)
                std::sscanf(shown.c_str() + at, "cycles %lu %lu %lu", &next, &element, &bound);
            const double glyphs = double(ascii.size());
            return {next / glyphs, element / glyphs, bound / glyphs};
        };
        // The same program on two chips. On the larger one the header may use far addresses, and
        // the program chooses its plain loop by whether font_FAR is defined.
        for (const char *mcu : {"atmega328p", "atmega2560"}) {
            const auto [next, element, bound] = drawCycles(mcu);
            const std::string chip
                = std::string(mcu) == "atmega328p" ? "ATmega328P" : "ATmega2560 (far reads)";
            figures.push_back(
                {"glyph draw, " + chip, "a glyph's 32 bytes read in order through NAME_next",
                    "the tightest loop over the same bytes from the glyph's address", "cycles",
                    next, bound, 1.1, "one read a byte, the address stepped, as the loop's", 0, 0});
            figures.push_back({"glyph draw by element, " + chip,
                "the same through NAME_element(glyph, k)", "the tightest loop, as above", "cycles",
                element, bound, 0, "the address worked out again for each byte", 0, 0});
        }

        // A compressed font's draw: DejaVu Sans's printable ASCII in a 32 x 32 cell, mono and
        // proportional, each box as it is or run-length coded; every byte of every glyph through
        // NAME_next, against the tightest decoder of the same code over the same bytes (the same
        // runs turned into the same bits, its state in registers), and the plain font's reads.
        const auto codedCycles = [&](const char *mcu) -> std::array<double, 3> {
            // Makes two fonts from one set of rendered glyphs, font.h with compression and plain.h
            // without, so one program can include both and compare them on equal pictures. Each
            // has its own prefix, font_ and plain_, so their names don't clash.
            const std::string folder = g_workDir + "/coded";
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            const std::string make = "cd '" + folder + "' && '" + vexaGlyph
                + "' render /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --size 32 --chars "
                  "U+0020-U+007E -o set >/dev/null 2>&1 && '"
                + vexaGlyph
                + "' font --format mono --progmem --proportional --compress auto -o font.h "
                  "set/*.L32 >/dev/null 2>&1 && '"
                + vexaGlyph
                + "' font --format mono --progmem --proportional -o plain.h set/*.L32 "
                  ">/dev/null 2>&1";
            // The three commands are joined by &&, so a failure in any of them ends here with
            // zeros.
            if (std::system(make.c_str()) != 0)
                return {0, 0, 0};
            // A glyph's box of 13 x 23 dots has 299 bits, and (299 + 7) / 8 gives 38 bytes to read
            // from each font. by_hand starts from the handle as it was before font_next moved it.
            // TAKE may cross a byte: with 3 bits left and 5 wanted, it takes 2 from the next byte
            // and leaves 6 there. The first pair of runs has no repeat bit before it, which is
            // what started keeps track of.
            std::ofstream(folder + "/draw.c")
                << "#include \"font.h\"\n#include \"plain.h\"\n"
                << kUart
                << "#if defined(font_FAR)\ntypedef uint32_t address;\n#define RB(a) "
                   "pgm_read_byte_far(a)\n#define METRIC(a, i) "
                   "pgm_read_byte_far(pgm_get_far_address(a) + (uint32_t)(i))\n#else\ntypedef "
                   "const uint8_t *address;\n#define RB(a) pgm_read_byte(a)\n#define METRIC(a, "
                   "i) pgm_read_byte(&a[i])\n#endif\n"
                   "volatile uint8_t out;\n"
                   "/* The same code decoded by hand, its state in locals: the floor. */\n"
                   "static uint8_t by_hand(address at, uint8_t coded, uint16_t left, uint16_t "
                   "bytes)\n{\n"
                   "    uint8_t sum = 0, avail = 8, zeros = 0, ones = 0, pz = 0, po = 0, "
                   "started = 0, cur;\n"
                   "    if (!coded) {\n        while (bytes--)\n            sum += RB(at++);\n"
                   "        return sum;\n    }\n    cur = RB(at);\n"
                   "#define TAKE(n, v) do { const uint8_t n_ = (n); uint8_t x_ = cur; if (n_ <= "
                   "avail) { cur = (uint8_t)(x_ >> n_); avail = (uint8_t)(avail - n_); } else { "
                   "const uint8_t nx_ = RB(++at); x_ = (uint8_t)(x_ | nx_ << avail); cur = "
                   "(uint8_t)(nx_ >> (n_ - avail)); avail = (uint8_t)(8 - (n_ - avail)); } (v) = "
                   "(uint8_t)(x_ & ((1u << n_) - 1)); } while (0)\n"
                   "    while (bytes--) {\n        uint8_t byte = 0, filled = 0;\n"
                   "        while (filled < 8 && left) {\n            uint8_t take;\n"
                   "            if (!zeros && !ones) {\n                uint8_t again = 0;\n"
                   "                if (started)\n                    TAKE(1, again);\n"
                   "                if (again) { zeros = pz; ones = po; }\n"
                   "                else { TAKE(font_RUN_ZEROS, zeros); TAKE(font_RUN_ONES, "
                   "ones); pz = zeros; po = ones; started = 1; }\n"
                   "                continue;\n            }\n"
                   "            take = (uint8_t)(8 - filled);\n"
                   "            if (take > left) take = (uint8_t)left;\n"
                   "            if (zeros) { if (take > zeros) take = zeros; zeros -= take; byte "
                   "= (uint8_t)(byte << take); }\n"
                   "            else { if (take > ones) take = ones; ones -= take; byte = "
                   "(uint8_t)(byte << take | ((1u << take) - 1)); }\n"
                   "            filled += take; left -= take;\n        }\n"
                   "        sum += (uint8_t)(byte << (8 - filled));\n    }\n    return sum;\n}\n"
                   "int main(void)\n{\n    uint32_t next = 0, hand = 0, raw = 0;\n"
                   "    uint16_t c, t0, t1, k;\n    uint8_t sum;\n"
                   "    UBRR0 = 8; UCSR0B = 1 << TXEN0; stdout = &uart;\n    TCCR1A = 0; TCCR1B "
                   "= 1;\n"
                   "    for (c = 0x20; c < 0x7F; ++c) {\n"
                   "        const int32_t i = font_index(c);\n"
                   "        const uint16_t bytes = (uint16_t)((METRIC(font_widths, i) * "
                   "METRIC(font_heights, i) + 7) / 8);\n"
                   "        font_glyph_t g = font_glyph(c);\n        plain_glyph_t p = "
                   "plain_glyph(c);\n"
                   "        const font_glyph_t start = g;\n"
                   "        t0 = TCNT1; sum = 0;\n        for (k = 0; k < bytes; ++k)\n"
                   "            sum += font_next(&g);\n"
                   "        out = sum; t1 = TCNT1; next += (uint16_t)(t1 - t0);\n"
                   "        t0 = TCNT1;\n        sum = by_hand(start.at, start.coded, "
                   "start.left, bytes);\n"
                   "        out = sum; t1 = TCNT1; hand += (uint16_t)(t1 - t0);\n"
                   "        t0 = TCNT1; sum = 0;\n        for (k = 0; k < bytes; ++k)\n"
                   "            sum += plain_next(&p);\n"
                   "        out = sum; t1 = TCNT1; raw += (uint16_t)(t1 - t0);\n    }\n"
                   "    printf(\"cycles %lu %lu %lu.\\n\", (unsigned long)next, (unsigned "
                   "long)hand, (unsigned long)raw);\n"
                << kEnd;
            const std::string shown = simulate(folder, "draw", mcu);
            const std::size_t at = shown.find("cycles ");
            unsigned long next = 0, hand = 0, raw = 0;
            if (at != std::string::npos)
                std::sscanf(shown.c_str() + at, "cycles %lu %lu %lu", &next, &hand, &raw);
            // 95 is the number of characters the program goes through, 0x20 to 0x7E. The glyphs
            // differ in size, so this is an average over small and large boxes.
            return {next / 95.0, hand / 95.0, raw / 95.0};
        };
        if (std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
            for (const char *mcu : {"atmega328p", "atmega2560"}) {
                const auto [next, hand, raw] = codedCycles(mcu);
                const std::string chip
                    = std::string(mcu) == "atmega328p" ? "ATmega328P" : "ATmega2560 (far reads)";
                // The next figure uses the same run again: here the compressed draw is set against
                // decoding by hand, there against the same font uncompressed, which is reported
                // without a goal.
                figures.push_back({"compressed draw, " + chip,
                    "a DejaVu 32 mono glyph's bytes through NAME_next, boxes run-length coded",
                    "the tightest decoder of the same code over the same bytes", "cycles", next,
                    hand, 1.2, "the runs turned into bits a run at a time", 0, 0});
                figures.push_back({"compressed against plain, " + chip,
                    "that draw through NAME_next", "the plain font's bytes through NAME_next",
                    "cycles", next, raw, 0, "the decoding the code costs", 0, 0});
            }

        {
            // Consecutive codes, as the direct index of the floor requires.
            std::vector<std::uint32_t> run;
            for (std::uint32_t c = 0x4E00; run.size() < 5000; ++c)
                run.push_back(c);
            const auto [work, floor] = farLookupCycles(run, true);
            figures.push_back({"font lookup, 5,000 in one run, ATmega2560",
                "NAME_glyph over 5,000 consecutive characters, 160 KB in parts, far reads",
                "a direct index from the store's far address", "cycles", work, floor, 1.2,
                "the part found by comparisons, then the offset in it", 0, 0});
            // The same number of glyphs, now with gaps, so the floor becomes the search. The list
            // is again in ascending order.
            const auto [sparseFar, searchFar] = farLookupCycles(sparseSet(5000), false);
            figures.push_back({"font lookup, 5,000 sparse, ATmega2560",
                "NAME_glyph over 5,000 characters in runs of six and alone, far reads",
                "a 16-bit binary search of all the codes, far reads", "cycles", sparseFar,
                searchFar, 1.5, "two searches: of the ranges, then of the single codes", 0, 0});
        }

        // The lookup's cycles at three sizes on the larger chip. The floor is measured in the same
        // runs and not used, as the growth shows the font's own cost.
        Growth lookups {"font lookup, ATmega2560 (far reads)", "cycles", {}};
        for (std::size_t count : {std::size_t(95), std::size_t(1000), std::size_t(5000)})
            lookups.points.push_back({std::to_string(count) + " glyphs",
                lookupCycles(sparseSet(count), "atmega2560", false).first});
        growth.push_back(lookups);

        // Flash: a font of Terminus Bold 16's printable ASCII, as avr-size counts what a program
        // that uses it gains, against its payload: the glyphs' bytes and the least index (a
        // first code and a count) for the cell font, each glyph's lit box in bits and 7 bytes of
        // metrics (Adafruit GFX's record) for the proportional ones.
        const std::string terminus = "/usr/share/fonts/X11/misc/ter-u16b_iso-8859-1.pcf.gz";
        const std::string folder = g_workDir + "/flash";
        std::filesystem::remove_all(folder);
        // The set's folder is made below the one the programs are compiled in, so one command can
        // clear both.
        std::filesystem::create_directories(folder + "/set");
        const std::string render = "'" + vexaGlyph + "' render " + terminus
            + " --size 16 --chars U+0020-U+007E -o '" + folder + "/set' >/dev/null 2>&1";
        if (std::filesystem::exists(terminus) && std::system(render.c_str()) == 0) {
            // The bytes that the lit boxes need, summed up over the glyphs along with 7 for each
            // one's metrics. This is the payload the proportional fonts are measured against.
            double boxes = 0;
            int glyphs = 0;
            for (const auto &entry : std::filesystem::directory_iterator(folder + "/set")) {
                if (entry.path().extension() != ".L16")
                    continue;
                std::ifstream in(entry.path(), std::ios::binary);
                const std::string bytes(
                    (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                DotGrid grid(16);
                // The file's bytes as they are, without the checks of LoadDotFile. It needs the
                // whole 16 x 16 x 3 bytes, which the .L16 files just rendered have.
                ReadDotFile(reinterpret_cast<const unsigned char *>(bytes.data()), grid);
                // Starts with the edges the wrong way round, so the first lit dot sets all four.
                // If no dot is lit, right stays at -1, which marks a blank glyph such as the
                // space.
                int left = 16, right = -1, top = 16, bottom = -1;
                for (int c = 0; c < 16; ++c)
                    for (int r = 0; r < 16; ++r)
                        if (grid.Dots[c][r] != clBlack) {
                            left = std::min(left, c), right = std::max(right, c);
                            top = std::min(top, r), bottom = std::max(bottom, r);
                        }
                // The box's dots at one bit each, rounded up to whole bytes: 7 x 10 is 70 bits and
                // takes 9 bytes. A blank glyph adds no bytes for its picture, but its metrics are
                // counted just the same.
                if (right >= 0)
                    boxes += std::ceil((right - left + 1) * (bottom - top + 1) / 8.0);
                boxes += 7;
                ++glyphs;
            }
            // What a font adds to a program: one that uses it is linked beside one that doesn't,
            // and their difference leaves out the start-up code they share. use is the C code that
            // touches the font. The result is 0 if either command failed.
            const auto flashOf = [&](const std::string &options, const std::string &use) {
                const std::string make = "cd '" + folder + "' && '" + vexaGlyph + "' font "
                    + options + " -o font.h set/*.L16 >/dev/null 2>&1";
                // The address goes into a volatile variable, so the compiler has to keep the font
                // it points to. What the program doesn't touch may be left out of the count.
                std::ofstream(folder + "/with.c")
                    << "#include \"font.h\"\nconst void *volatile kept;\n"
                       "int main(void) { "
                    << use << " return 0; }\n";
                std::ofstream(folder + "/without.c")
                    << "const void *volatile kept;\nint main(void) { kept = 0; return 0; }\n";
                // The size table has a heading and then a line for each program, in the order
                // given. From each line the code and the initialised data are added, since both
                // take up flash.
                const std::string size = "cd '" + folder
                    + "' && avr-gcc -mmcu=atmega328p -Os -std=gnu99 -o with.elf with.c"
                      " && avr-gcc -mmcu=atmega328p -Os -o without.elf without.c"
                      " && avr-size -B with.elf without.elf | awk 'NR > 1 { print $1 + $2 }' "
                      ">sizes";
                if (std::system(make.c_str()) != 0 || std::system(size.c_str()) != 0)
                    return 0.0;
                std::ifstream sizes(folder + "/sizes");
                double with = 0, without = 0;
                // In the order of the table, the program with the font first.
                sizes >> with >> without;
                return with - without;
            };
            const double cell
                = flashOf("--format mono --progmem", "kept = (const void *)font_glyph(0x41);");
            // 95 glyphs of 32 bytes with 4 for the first code and the count make a floor of 3,044
            // bytes.
            figures.push_back({"font flash, cells",
                "a mono cell font of Terminus 16's printable ASCII, ATmega328P",
                "its glyphs' bytes and a first code and count", "bytes", cell, glyphs * 32.0 + 4,
                1.1, "the lookup's code beside the data", 0, 0});
            const double gfx = flashOf("--target adafruit-gfxfont --proportional", "kept = &font;");
            figures.push_back({"font flash, GFX", "the same as a proportional GFXfont",
                "the lit boxes' bits and 7 bytes a glyph", "bytes", gfx, boxes, 1.2,
                "the font record and each box's last byte", 0, 0});
            // Each table of metrics is touched along with the lookup, so that all of them count,
            // as the payload has the metrics of each glyph in it.
            const double proportional = flashOf("--format mono --progmem --proportional",
                "kept = (const void *)font_glyph(0x41); kept = font_widths; kept = font_lefts; "
                "kept = font_advances; kept = font_tops; kept = font_heights;");
            figures.push_back({"font flash, proportional", "the same as a proportional font header",
                "the lit boxes' bits and 7 bytes a glyph", "bytes", proportional, boxes, 1.2,
                "the boxes and their metrics, as the GFX font's; the lookup's code", 0, 0});
        }
    }
    return 0;
}

/// The figures and the growth, printed and written to the JSON file.
int report(Bench &b)
{
    std::vector<Figure> &figures = b.figures;
    std::vector<Growth> &growth = b.growth;
    const unsigned cores = b.cores;
    const std::string &where = b.where;
    const std::string &jsonPath = b.jsonPath;
    const auto started = b.started;
    // Measured before the table is printed, so it covers the parts and main's setup. Clearing the
    // work folder at the end isn't in it.
    const double total
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("\n%-30s %14s %14s %8s %8s\n", "figure", "median", "floor", "ratio", "goal");
    // The JSON is put together by hand in step with the printed table, so one loop serves for
    // both.
    std::string json = "{\n  \"cores\": " + std::to_string(cores) + ",\n  \"seconds\": "
        + std::to_string(total) + ",\n  \"batches\": \"" + where + "\",\n  \"figures\": [\n";
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Figure &f = figures[i];
        // 0 where there is no floor to divide by, as for a measurement that failed or was left
        // out.
        const double ratio = f.baselineValue > 0 ? f.workValue / f.baselineValue : 0;
        char goal[16] = "report";
        if (f.goal > 0)
            std::snprintf(goal, sizeof goal, "<= %.2f", f.goal);
        // A ratio equal to the goal still meets it: 120 against 100 is 1.2 and meets 1.3, while
        // 140 gives 1.4 and misses it. Figures with a goal of 0 get no word in the table and
        // "report" in the JSON.
        const char *verdict = f.goal == 0 ? "" : ratio <= f.goal ? "met" : "MISSED";
        std::printf("%-30s %11.1f %-2s %11.1f %-2s %8.2f %8s  %s\n", f.name.c_str(), f.workValue,
            f.unit.c_str(), f.baselineValue, f.unit.c_str(), ratio, goal, verdict);
        // One figure's whole line must fit. snprintf cuts off what doesn't, which would break the
        // JSON, so longer texts in a figure need a larger buffer.
        char line[2048];
        // The strings made by jsonEscape and to_string live until the end of this statement, so
        // their characters can be handed over. A goal of 0 is written as null, without quotes, and
        // the comma is left out after the last figure as JSON demands.
        std::snprintf(line, sizeof line,
            "    {\"figure\": \"%s\", \"work\": \"%s\", \"baseline\": \"%s\", \"unit\": \"%s\", "
            "\"median\": %.4f, \"spread\": %.3f, \"baseline_median\": %.4f, \"baseline_spread\": "
            "%.3f, \"ratio\": %.4f, \"goal\": %s, \"verdict\": \"%s\", \"bound\": \"%s\"}%s\n",
            jsonEscape(f.name).c_str(), jsonEscape(f.work).c_str(), jsonEscape(f.baseline).c_str(),
            f.unit.c_str(), f.workValue, f.workSpread, f.baselineValue, f.baselineSpread, ratio,
            f.goal > 0 ? std::to_string(f.goal).c_str() : "null", f.goal == 0 ? "report" : verdict,
            jsonEscape(f.bound).c_str(), i + 1 < figures.size() ? "," : "");
        json += line;
    }
    json += "  ],\n  \"growth\": [\n";
    std::printf("\n%-30s %s\n", "growth", "figures");
    for (std::size_t i = 0; i < growth.size(); ++i) {
        const Growth &g = growth[i];
        std::printf("%-30s", g.name.c_str());
        json += "    {\"figure\": \"" + jsonEscape(g.name) + "\", \"unit\": \"" + g.unit
            + "\", \"points\": [";
        for (std::size_t k = 0; k < g.points.size(); ++k) {
            std::printf(
                "  %s: %.3f %s", g.points[k].first.c_str(), g.points[k].second, g.unit.c_str());
            // As with the figures' lines, the name of the size and its value must fit. The names
            // are short, such as "100,000 entries".
            char point[160];
            std::snprintf(point, sizeof point, "{\"size\": \"%s\", \"value\": %.4f}%s",
                jsonEscape(g.points[k].first).c_str(), g.points[k].second,
                k + 1 < g.points.size() ? ", " : "");
            json += point;
        }
        std::printf("\n");
        json += std::string("]}") + (i + 1 < growth.size() ? "," : "") + "\n";
    }
    json += "  ]\n}\n";
    // Written in one go after the whole text is ready. The temporary stream is closed at the end
    // of the statement, before the line below says that the file is there.
    std::ofstream(jsonPath) << json;
    std::printf("\n%u cores, batches %s, %.0f s in all; written to %s\n", cores, where.c_str(),
        total, jsonPath.c_str());
    // The JSON file lies beside this folder and not in it, so it stays. This is the reason that
    // the report must be the last part.
    std::filesystem::remove_all(g_workDir);
    // A goal that was missed shows in the table and the JSON but doesn't change the status, so the
    // bench ends with 0 whenever all parts could measure.
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Arguments: the JSON file to write, the folder of the bench's programs, vexa-glyph, then any
    // of Google Benchmark's own flags.
    if (argc < 4) {
        std::fprintf(
            stderr, "usage: %s OUT.json BENCH_FOLDER VEXA_GLYPH [benchmark flags]\n", argv[0]);
        return 2;
    }
    // Absolute, as batches run in their own folders.
    const std::string jsonPath = argv[1], programs = std::filesystem::absolute(argv[2]).string(),
                      vexaGlyph = std::filesystem::absolute(argv[3]).string();
    const std::string timedVexa
        = programs + "/bench_timed_vexa32",
        minimalQt = programs + "/bench_minimal_qt", layoutFloor = programs + "/bench_layout_floor",
        exportFloor = programs + "/bench_export_floor", peakOf = programs + "/bench_peak_of";
    // The bench's own arguments have been copied by now, so the last of their places can take the
    // program's name. From there on the array looks like the command line of a program that was
    // given the remaining flags alone.
    argv[3] = argv[0];
    Bench b;
    b.jsonPath = jsonPath;
    b.vexaGlyph = vexaGlyph;
    b.timedVexa = timedVexa;
    b.minimalQt = minimalQt;
    b.layoutFloor = layoutFloor;
    b.exportFloor = exportFloor;
    b.peakOf = peakOf;
    b.flushFloor = programs + "/bench_flush_floor";
    // With one flag after the three arguments argc is 5, and what is left is 2: the program's name
    // and the flag.
    b.argc = argc - 3;
    b.argv = argv + 3;
    b.started = std::chrono::steady_clock::now();
    // Room for the arguments of a batch of 100,000 files: a program's arguments may take a
    // quarter of its stack limit.
    struct rlimit stack = {};
    // The limit is raised for the processes that are started later, which inherit it. 64 MiB give
    // 16 MiB for arguments. It is capped by the hard limit, which an ordinary user can't exceed,
    // and a limit that is already higher, or none at all, is left alone.
    if (::getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY
        && stack.rlim_cur < (64u << 20)) {
        stack.rlim_cur = std::min<rlim_t>(64u << 20, stack.rlim_max);
        ::setrlimit(RLIMIT_STACK, &stack);
    }

    // Has to come before QApplication, which picks its platform as it is made. It replaces a value
    // the user may have set, and the programs started later inherit it, so no part opens a window
    // on the screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt keeps a reference to the count and the array, so they must live as long as the
    // application. They are members of b, which was declared before it and is destroyed after it.
    QApplication app(b.argc, b.argv);
    loadResources();
    installFontSubstitutes();

    // Beside the JSON file, so where that file is written also decides which disk the saves and
    // flushes are measured on.
    g_workDir = std::filesystem::path(jsonPath).parent_path().string() + "/bench-files";
    // Starts empty even if an earlier run stopped halfway. pagesFolder would otherwise take an old
    // folder for a finished one, and links to names that exist already would fail.
    std::filesystem::remove_all(g_workDir);
    std::filesystem::create_directories(g_workDir + "/run");
    // Access for the owner alone, as a runtime folder in the XDG sense requires.
    std::filesystem::permissions(g_workDir + "/run", std::filesystem::perms::owner_all);
    // The last argument is 0, so a runtime folder that the session already has is kept and this
    // one serves where there is none.
    setenv("XDG_RUNTIME_DIR", (g_workDir + "/run").c_str(), 0);
    // What the editors remember between runs goes into the bench's own folder.
    setenv("XDG_CONFIG_HOME", (g_workDir + "/config").c_str(), 1);

    // The bench's parts, in the order they run: each adds its figures, and stops the bench
    // with a status other than 0 when what it measures is not what it should be.
    static const std::pair<const char *, int (*)(Bench &)> parts[] = {
        {"in process", inProcess},
        {"editor processes", editorProcesses},
        {"one file", oneFile},
        {"batches", batchExports},
        {"font compile", fontCompile},
        {"sheet memory", sheetMemory},
        {"png", pngProcess},
        {"on the device", onTheDevice},
        {"against lv_font_conv", againstLvFontConv},
        {"batch on disk", batchOnDisk},
        {"report", report},
    };
    // The order is part of the design: inProcess fills the glyph's bytes that later parts write
    // out, oneFile leaves the dot file that pngProcess draws, batchExports sets the cores and the
    // place for the report, and the report clears the folder. The first status other than 0 ends
    // the bench without a report.
    for (const auto &[name, run] : parts)
        if (const int status = run(b)) {
            std::fprintf(stderr, "bench: %s: stopped\n", name);
            return status;
        }
    return 0;
}
