// The editing session without a window: undo, strokes, paging and the question before the
// glyph is dropped, with every desktop service scripted.
#include "edit/edit_session.h"
#include "edit/editor_commands.h"
#include "files/dot_file.h"
#include "formats/decode.h"
#include "support/fakes.h"
#include "support/glyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <sys/stat.h>

namespace vexa {
namespace {

using namespace test;

/// The centre of a cell in client pixels.
int xOf(int c)
{
    return GridOriginX + CellPitch * c + CellSize / 2;
}
int yOf(int r)
{
    return GridOriginY + CellPitch * r - CellSize / 2;
}

struct FakeClipboard : Clipboard {
    ClipboardContent held;
    void Put(int size, const std::string &dots, const std::vector<std::uint32_t> &pixels,
        std::uint32_t base) override
    {
        held = {size, dots, size, size, pixels, base};
    }
    void PutPicture(int width, int height, const std::vector<std::uint32_t> &pixels,
        std::uint32_t base) override
    {
        held = {0, {}, width, height, pixels, base};
    }
    ClipboardContent Get() override { return held; }
};

// One editing session wired to scripted services. A test queues answers in the fakes, calls the
// session and then reads counters, messages and dots. The services point into this object and two
// of the callbacks capture this, so a Session has to stay where it was built; a copy's services
// would still refer to the original.
struct Session {
    explicit Session(const BuildConfig &build = kVexa16)
        : session(build, canvas, services())
    {
        session.view().Tick();
    }
    SessionServices services()
    {
        // This runs while the constructor's initializer list is being worked through, so it may
        // use just the members declared before session. It hands out addresses of the fakes, which
        // stay owned by the Session.
        SessionServices s;
        s.beeper = &beeper;
        s.colorChooser = &colors;
        s.openChooser = &opens;
        s.saveChooser = &saves;
        s.pump = &pump;
        s.errors = &errors;
        s.clipboard = &clipboard;
        s.askDiscard = [this](const std::string &question) {
            // Counts each question, even one with no scripted answer, so a test can prove that a
            // question was or was not asked. The text is kept for checking its wording.
            ++questions;
            asked = question;
            // Answers are used up front to back, one for each question. With none queued the
            // answer is Cancel, so an unexpected question stops the action and shows up as a
            // failed expectation instead of silently dropping the glyph.
            const CloseChoice answer = answers.empty() ? CloseChoice::Cancel : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return answer;
        };
        s.closeWindow = [this] { ++closes; };
        return s;
    }
    RecordingCanvas canvas;
    CountingBeeper beeper;
    ScriptedColorChooser colors;
    ScriptedFileChooser opens, saves;
    CountingPump pump;
    RecordingErrors errors;
    FakeClipboard clipboard;
    std::deque<CloseChoice> answers;
    int questions = 0, closes = 0;
    std::string asked;
    // Declared last on purpose: members are built in order of declaration and destroyed in
    // reverse, so the canvas and the fakes exist before the session receives their addresses and
    // outlive it.
    EditSession session;
};

// The session repaints the grid after a load, a save or either cancelled, and leaves the window
// as it is after a failure, which changed nothing.
TEST(EditSession, LoadAndSaveRepaintUnlessTheyFail)
{
    TempDir dir;
    Session s;
    const auto repaints = [&] {
        // One repaint of the grid counts as 256 recorded rectangles, one for each cell. The
        // division rounds down, so a few rectangles beside a full repaint do not count, and
        // clearing afterwards makes each call report what came since the previous one.
        const std::size_t n = s.canvas.rects.size() / (16 * 16);
        s.canvas.rects.clear();
        return n;
    };
    // Throws away whatever was drawn while the session was set up, so the first count below
    // belongs to the save alone.
    repaints();
    s.saves.answers = {dir / "A1"};
    EXPECT_EQ(s.session.Save(), CommandResult::Done);
    EXPECT_EQ(repaints(), 1u);
    // An empty optional is a dialog closed without a choice. Both cancelled dialogs run before the
    // next count, which is why 2 repaints are expected there.
    s.saves.answers = {std::nullopt};
    s.opens.answers = {std::nullopt};
    EXPECT_EQ(s.session.Save(), CommandResult::Cancelled);
    EXPECT_EQ(s.session.Load(), CommandResult::Cancelled);
    EXPECT_EQ(repaints(), 2u);
    s.opens.answers = {dataPath("A1.L16")};
    EXPECT_EQ(s.session.Load(), CommandResult::Done);
    EXPECT_EQ(repaints(), 1u);
    // The name is of the 32 kind and the session edits 16 x 16, so the load fails after the dialog
    // has been answered.
    s.opens.answers = {dataPath("abc.L32")};
    EXPECT_EQ(s.session.Load(), CommandResult::Failed);
    EXPECT_EQ(repaints(), 0u);
    // The folder none does not exist, so no file can be created in it.
    s.saves.answers = {dir / "none/a"};
    EXPECT_EQ(s.session.Save(), CommandResult::Failed);
    EXPECT_EQ(repaints(), 0u);
    ::mkdir((dir / "b.C16").c_str(), 0755);
    // A directory already has the name b.C16, so the second of the two files a save writes cannot
    // be opened. The save has to report failure for that one too.
    s.saves.answers = {dir / "b"};
    EXPECT_EQ(s.session.Save(), CommandResult::Failed);
    EXPECT_EQ(repaints(), 0u);
}

TEST(EditSession, EveryChangeIsOneUndoStepAndComesBack)
{
    struct Case {
        const char *name;
        void (*change)(Session &);
    };
    const Case cases[] = {
        {"a press", [](Session &s) { s.session.Press(xOf(1), yOf(2)); }},
        {"a stroke along a row",
            [](Session &s) {
                s.session.Press(xOf(0), yOf(3));
                s.session.StrokeTo(xOf(9), yOf(3));
                s.session.FinishStroke();
            }},
        {"Flash", [](Session &s) { s.session.Flash(); }},
        {"BaseColor",
            [](Session &s) {
                s.colors.answers = {clBlue};
                s.session.ChooseBaseColor();
            }},
        {"a load",
            [](Session &s) {
                s.opens.answers = {dataPath("A1.L16")};
                s.answers = {CloseChoice::Discard}; // Load asks first: the press is a change
                s.session.Load();
            }},
    };
    for (const Case &c : cases) {
        Session s;
        s.colors.answers = {clRed};
        s.session.ChooseDrawColor();
        s.session.Press(xOf(5), yOf(5)); // something to come back to
        s.session.FinishStroke();
        const DotGrid before = s.session.grid();
        c.change(s);
        ASSERT_NE(s.session.grid().Dots, before.Dots) << c.name;
        s.session.Undo();
        EXPECT_EQ(s.session.grid().Dots, before.Dots) << c.name;
        EXPECT_EQ(s.session.grid().BaseColor, before.BaseColor) << c.name;
        s.session.Undo();
        EXPECT_EQ(s.session.grid().Dots, DotGrid(16).Dots) << c.name;
        s.session.Redo();
        s.session.Redo();
        EXPECT_NE(s.session.grid().Dots, before.Dots) << c.name << ": redone";
    }
}

TEST(EditSession, AStrokePaintsEveryCellOnItsWayInThePressedCellsColor)
{
    Session s;
    s.colors.answers = {clRed};
    s.session.ChooseDrawColor();
    s.session.Press(xOf(0), yOf(0));
    // one jump across the grid, as a fast pointer gives it
    EXPECT_TRUE(s.session.StrokeTo(xOf(15), yOf(0)));
    // The stroke was given just its two ends, columns 0 and 15, so the 14 cells between them have
    // to be filled in by the session. Dots is indexed by column first, then row.
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(s.session.grid().Dots[c][0], clRed) << c;
    EXPECT_EQ(s.beeper.beeps, 3); // the colour dialog's two, and the press's: a drag beeps not
    s.session.FinishStroke();
    EXPECT_FALSE(s.session.StrokeTo(xOf(0), yOf(5))) << "no stroke after the release";
    // The press and the drag that followed it form one step; the refused StrokeTo after the
    // release adds none.
    EXPECT_EQ(s.session.history().UndoSteps(), 1u);
    // a press outside the grid starts none
    s.session.Press(2, 2);
    EXPECT_FALSE(s.session.StrokeTo(xOf(3), yOf(3)));
    EXPECT_EQ(s.session.history().UndoSteps(), 1u);
}

TEST(EditSession, TheDiscardQuestionComesOnlyWhenSomethingChanged)
{
    // Each case is one way out of the question. With Save, the result also depends on the save
    // dialog, as the glyph has no file name yet and has to ask for one.
    struct Case {
        CloseChoice answer;
        const char *saved; ///< what the save dialog answers, or nullptr
        bool mayDiscard;
    };
    const Case cases[] = {
        {CloseChoice::Discard, nullptr, true}, {CloseChoice::Cancel, nullptr, false},
        {CloseChoice::Save, "g", true},
        {CloseChoice::Save, nullptr, false}, // the save dialog cancelled
    };
    for (const Case &c : cases) {
        TempDir dir;
        Session s;
        // An untouched session may be discarded without a question. The counter is checked before
        // anything changes, so the single question counted later must come from the press.
        EXPECT_TRUE(s.session.MayDiscard());
        EXPECT_EQ(s.questions, 0);
        s.colors.answers = {clRed};
        s.session.ChooseDrawColor();
        s.session.Press(xOf(1), yOf(1));
        s.answers = {c.answer};
        if (c.saved)
            s.saves.answers = {dir / c.saved};
        EXPECT_EQ(s.session.MayDiscard(), c.mayDiscard);
        EXPECT_EQ(s.questions, 1);
        // The scripted answer is g with no extension and the file found is g.L16, so the session
        // adds the extension. In the other cases nothing may be written.
        EXPECT_EQ(exists(dir / "g.L16"), c.saved != nullptr);
        // Discard permits the caller to go on but does not itself clear the changes; here the
        // unsaved state ends just where a save went through.
        EXPECT_EQ(s.session.HasUnsavedChanges(), c.saved == nullptr);
    }
}

TEST(EditSession, PagingGoesThroughTheFolderInByteOrderAndPassesOverWhatCannotBeLoaded)
{
    TempDir dir;
    std::string dots;
    // The three loadable files share the same bytes, so in the walk below it is the current name,
    // not the dots, that tells which one is open.
    WriteDotFile(dots, glyph(16, {"R"}));
    for (const char *name : {"B.L16", "a.L16", "d.L16"})
        writeFile(dir / name, dots);
    ::mkdir((dir / "b.L16").c_str(), 0755);
    // This one has the right extension but too few bytes. Together with the directory b.L16 it
    // gives two neighbours in a row that paging has to pass over.
    writeFile(dir / "c.L16", "short");
    writeFile(dir / "bb.L32", readFile(dataPath("red.L32"))); // another kind of file
    Session s;
    s.session.Page(1);
    EXPECT_EQ(s.beeper.beeps, 1) << "nothing loaded yet: no folder";
    s.opens.answers = {dir / "B.L16"};
    s.session.Load();
    // In byte order capitals come first: B, a, b, c, d. From B, one step reaches a, the next skips
    // b and c to d, and a further one stays on d. Going back gives a, then B, and the last step
    // stays on B.
    const std::pair<int, const char *> steps[]
        = {{1, "a.L16"}, {1, "d.L16"}, {1, "d.L16"}, {-1, "a.L16"}, {-1, "B.L16"}, {-1, "B.L16"}};
    for (auto [step, name] : steps) {
        s.session.Page(step);
        EXPECT_EQ(s.session.CurrentName(), dir / name);
    }
    // One beep came from paging with no folder and one from each end of the walk, at d and at B.
    // Passing over b and c is silent and, as the next checks show, raises no error message either.
    EXPECT_EQ(s.beeper.beeps, 3);
    EXPECT_EQ(s.session.StatusLine(), "B.L16 \u2014 No glyph before this one in the folder");
    EXPECT_TRUE(s.errors.messages.empty());
    EXPECT_EQ(s.questions, 0);

    // changed: the question first, and Cancel stays
    s.colors.answers = {clBlue};
    s.session.ChooseDrawColor();
    s.session.Press(xOf(5), yOf(5));
    // Two answers for two attempts at the same page: the first is cancelled and B stays open, the
    // second discards and a is opened.
    s.answers = {CloseChoice::Cancel, CloseChoice::Discard};
    s.session.Page(1);
    EXPECT_EQ(s.session.CurrentName(), dir / "B.L16");
    s.session.Page(1);
    EXPECT_EQ(s.session.CurrentName(), dir / "a.L16");
    EXPECT_EQ(s.questions, 2);
    EXPECT_EQ(s.asked, "B.L16 has changes. Save them before opening the next glyph?");
    s.session.Undo(); // a load, undoable as one
    // Undoing the load brings back B together with the blue dot that Discard had let go, and it
    // counts as changed again since the file never received that dot.
    EXPECT_EQ(s.session.grid().Dots[5][5], clBlue);
    EXPECT_TRUE(s.session.HasUnsavedChanges());
    EXPECT_EQ(s.session.StatusLine(), "B.L16 (changed) \u2014 Undid a load");
    // over what cannot be loaded, said once
    s.answers = {CloseChoice::Discard};
    s.session.Page(1);
    EXPECT_EQ(s.session.CurrentName(), dir / "a.L16");
    s.session.Page(1);
    // The 5 counts the .L16 names in the folder, including b and c, which are skipped, while
    // bb.L32 is left out. The skipped names are told in the status line once the next loadable
    // file is open.
    EXPECT_EQ(s.session.StatusLine(),
        "d.L16 \u2014 Loaded d.L16, 5 of 5; skipped b.L16, c.L16, which cannot be loaded");
}

/// Rows of a 16 x 16 glyph, the rest black; R red, W white, B blue.
DotGrid rowsOf(std::initializer_list<const char *> rows)
{
    // Rows and dots that are not given stay black, so a case needs to spell out just its top left
    // part.
    return glyph(16, rows);
}

/// A 16 x 16 glyph all of one colour.
DotGrid filled(TColor color)
{
    DotGrid g(16);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r)
            g.Dots[c][r] = color;
    return g;
}

/// The same dots, or the first place they differ.
testing::AssertionResult sameDots(const DotGrid &actual, const DotGrid &expected)
{
    // The bounds are fixed, so both grids must be 16 x 16. The search goes row by row, so the
    // place reported is the topmost difference and, within that row, the leftmost one.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (actual.Dots[c][r] != expected.Dots[c][r])
                return testing::AssertionFailure()
                    << "column " << c << ", row " << r << ": " << std::hex << actual.Dots[c][r]
                    << " for " << expected.Dots[c][r];
    return testing::AssertionSuccess();
}

TEST(EditSession, UndoingALoadAPageOrNewBringsBackTheFileThatWasOpen)
{
    // sun is open with a change of its own; then the glyph moves to moon (by Load, by Page Down
    // after Discard) or to no file (New, after Discard). Undo gives sun back, changed; Ctrl+S
    // writes sun, and moon keeps its dots. Redo goes to moon or the new glyph again.
    struct Case {
        const char *name;
        void (*leave)(Session &, const std::string &moon);
        const char *redoneName; ///< the file after the redo; "" for none
    };
    const Case cases[] = {
        {"Load",
            [](Session &s, const std::string &moon) {
                s.answers = {CloseChoice::Discard};
                s.opens.answers = {moon};
                s.session.Load();
            },
            "2-moon.L16"},
        {"Page Down",
            [](Session &s, const std::string &) {
                s.answers = {CloseChoice::Discard};
                s.session.Page(1);
            },
            "2-moon.L16"},
        {"New",
            [](Session &s, const std::string &) {
                s.answers = {CloseChoice::Discard};
                s.session.New();
            },
            ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string sun, moon;
        WriteDotFile(sun, glyph(16, {"R"}));
        WriteDotFile(moon, glyph(16, {".B"}));
        writeFile(dir / "2-moon.L16", moon);
        writeFile(dir / "1-sun.L16", sun);
        Session s;
        s.opens.answers = {dir / "1-sun.L16"};
        ASSERT_EQ(s.session.Load(), CommandResult::Done);
        s.colors.answers = {clLime};
        s.session.ChooseDrawColor();
        s.session.Press(xOf(3), yOf(3)); // sun's own change
        const DotGrid changedSun = s.session.grid();
        c.leave(s, dir / "2-moon.L16");
        ASSERT_NE(s.session.CurrentName(), dir / "1-sun.L16");

        s.session.Undo();
        EXPECT_EQ(s.session.CurrentName(), dir / "1-sun.L16");
        EXPECT_TRUE(sameDots(s.session.grid(), changedSun));
        EXPECT_EQ(s.session.StatusLine(),
            "1-sun.L16 (changed) \u2014 Undid "
                + std::string(std::string(c.name) == "New" ? "a new glyph" : "a load"));
        s.session.Redo();
        EXPECT_EQ(s.session.CurrentName(), *c.redoneName ? dir / c.redoneName : "");
        EXPECT_FALSE(s.session.HasUnsavedChanges());
        s.session.Undo();

        ASSERT_EQ(s.session.SaveToCurrent(), CommandResult::Done);
        EXPECT_EQ(s.saves.runs, 0) << "no dialog";
        std::string saved;
        WriteDotFile(saved, changedSun);
        EXPECT_EQ(readFile(dir / "1-sun.L16"), saved);
        EXPECT_EQ(readFile(dir / "2-moon.L16"), moon);
        EXPECT_FALSE(s.session.HasUnsavedChanges());

        // undone back to sun as it was loaded, which the file no longer holds: changed
        s.session.Undo();
        EXPECT_TRUE(s.session.HasUnsavedChanges());
        // and forward again to what was saved, the file's content now: unchanged
        s.session.Redo();
        EXPECT_FALSE(s.session.HasUnsavedChanges());
        s.session.Redo();
        EXPECT_EQ(s.session.CurrentName(), *c.redoneName ? dir / c.redoneName : "");
        EXPECT_FALSE(s.session.HasUnsavedChanges());
        // and from moon back to the saved sun, which now holds what the grid shows
        s.session.Undo();
        EXPECT_EQ(s.session.CurrentName(), dir / "1-sun.L16");
        EXPECT_FALSE(s.session.HasUnsavedChanges());
    }
}

TEST(EditSession, EachToolAndTransformChangesTheDotsAsOneStep)
{
    // Before and after are whole grids, so a case also fails when a command touches a dot it
    // should have left alone.
    struct Case {
        const char *name;
        DotGrid before;
        void (*command)(Session &);
        DotGrid after;
    };
    // The drawing colour is white and the base colour black in every case.
    const Case cases[] = {
        {"Shift+drag paints over any colour", rowsOf({"RRR"}),
            [](Session &s) {
                s.session.Press(xOf(0), yOf(0), Tool::Paint);
                s.session.StrokeTo(xOf(2), yOf(0));
                s.session.FinishStroke();
            },
            rowsOf({"WWW"})},
        {"a plain drag over red gives the toggle's colour", rowsOf({"RRR"}),
            [](Session &s) {
                // The pressed cell is red, neither the drawing colour nor left as it is: toggling
                // gives it the base colour black, and the drag then carries that black over the
                // other two red cells.
                s.session.Press(xOf(0), yOf(0));
                s.session.StrokeTo(xOf(2), yOf(0));
                s.session.FinishStroke();
            },
            rowsOf({"..."})},
        {"fill stops at other colours", rowsOf({"..R.", "RRR.", "..R."}),
            [](Session &s) { s.session.Press(xOf(0), yOf(0), Tool::Fill); },
            rowsOf({"WWR.", "RRR.", "..R."})},
        {"fill runs to the grid's edge", rowsOf({"R"}),
            [](Session &s) { s.session.Press(xOf(15), yOf(15), Tool::Fill); },
            [] {
                // The helper rowsOf leaves unnamed dots black, so a result that is mostly white is
                // easier to build from a white grid with its exceptions set, in a lambda called on
                // the spot.
                DotGrid g = filled(clWhite);
                g.Dots[0][0] = clRed;
                return g;
            }()},
        {"shift left wraps the first column round", rowsOf({"RB", "W"}),
            [](Session &s) { s.session.Shift(-1, 0); },
            rowsOf({"B..............R", "...............W"})},
        {"shift down", rowsOf({"R"}), [](Session &s) { s.session.Shift(0, 1); }, rowsOf({"", "R"})},
        {"flip left to right", rowsOf({"RB"}), [](Session &s) { s.session.FlipHorizontally(); },
            rowsOf({"..............BR"})},
        {"flip top to bottom", rowsOf({"R"}), [](Session &s) { s.session.FlipVertically(); },
            rowsOf({"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "R"})},
        {"turn clockwise: the top row becomes the right column", rowsOf({"RB"}),
            [](Session &s) { s.session.Rotate(true); },
            rowsOf({"...............R", "...............B"})},
        {"turn anticlockwise", rowsOf({"RB"}), [](Session &s) { s.session.Rotate(false); },
            [] {
                // A quarter turn anticlockwise takes (column, row) to (row, 15 - column). Red at
                // (0, 0) goes to (0, 15) and blue at (1, 0) goes to (0, 14).
                DotGrid g(16);
                g.Dots[0][15] = clRed;
                g.Dots[0][14] = clBlue;
                return g;
            }()},
        {"swap the two colours wherever they stand", rowsOf({"W.R"}),
            [](Session &s) { s.session.SwapColors(); },
            [] {
                // The black background becomes white and the white dot at (0, 0) becomes black,
                // while red is neither of the two colours and stays.
                DotGrid g = filled(clWhite);
                g.Dots[0][0] = clBlack;
                g.Dots[2][0] = clRed;
                return g;
            }()},
    };
    for (const Case &c : cases) {
        Session s;
        s.colors.answers = {clWhite};
        s.session.ChooseDrawColor();
        // Writes the dots directly, past the history, so the starting glyph is no undo step and
        // the count of 1 below belongs to the command alone.
        s.session.grid().Dots = c.before.Dots;
        c.command(s);
        EXPECT_TRUE(sameDots(s.session.grid(), c.after)) << c.name;
        EXPECT_EQ(s.session.history().UndoSteps(), 1u) << c.name;
        s.session.Undo();
        EXPECT_TRUE(sameDots(s.session.grid(), c.before)) << c.name << ": undone";
    }
}

TEST(EditSession, TransformsComeBackToTheGlyph)
{
    Session s;
    DotGrid many(16);
    // Each cell gets a colour of its own, since red follows from the column and green from the
    // row. A dot that landed in the wrong place would therefore show, which a glyph with repeated
    // colours could hide.
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r)
            many.Dots[c][r] = rgbColor(c * 16, r * 16, c ^ r);
    s.session.grid().Dots = many.Dots;
    // The four shifts cancel out only if the dots pushed over an edge come back in at the opposite
    // one; the first and the second each push a full column or row across.
    s.session.Shift(-1, 0);
    s.session.Shift(0, -1);
    s.session.Shift(1, 0);
    s.session.Shift(0, 1);
    EXPECT_TRUE(sameDots(s.session.grid(), many)) << "each way once";
    for (bool clockwise : {true, false}) {
        for (int i = 0; i < 4; ++i)
            s.session.Rotate(clockwise);
        EXPECT_TRUE(sameDots(s.session.grid(), many)) << "four quarter turns";
    }
    s.session.FlipHorizontally();
    s.session.FlipHorizontally();
    EXPECT_TRUE(sameDots(s.session.grid(), many));
}

TEST(EditSession, CtrlClickTakesTheColorAndNewStartsAfresh)
{
    TempDir dir;
    Session s;
    // Set directly, so the history stays empty. The status line below nevertheless says changed,
    // so that word does not depend on there being an undo step.
    s.session.grid().Dots[3][4] = clTeal;
    s.session.Press(xOf(3), yOf(4), Tool::Pick);
    EXPECT_EQ(s.session.grid().DrawColor, clTeal);
    EXPECT_EQ(s.beeper.beeps, 1); // the beep of an accepted colour
    EXPECT_EQ(s.session.history().UndoSteps(), 0u);
    EXPECT_EQ(s.session.StatusLine(),
        "No file yet (changed) \u2014 Drawing colour #008080 (teal), taken from the glyph");

    s.saves.answers = {dir / "g"};
    ASSERT_EQ(s.session.Save(), CommandResult::Done);
    EXPECT_EQ(s.session.StatusLine(), "g.L16 \u2014 Saved g.L16 and g.C16");
    // The drawing colour is still the teal picked above, so this press writes teal into the very
    // first dot, which the file check at the end reads back.
    s.session.Press(xOf(0), yOf(0));
    EXPECT_EQ(s.session.StatusLine(), "g.L16 (changed) \u2014 Toggled column 0, row 0");
    // the question's Save writes the current file, as Ctrl+S does
    s.answers = {CloseChoice::Save};
    s.session.New();
    EXPECT_EQ(s.asked, "g.L16 has changes. Save them before starting a new glyph?");
    EXPECT_EQ(s.saves.runs, 1) << "no dialog";
    // The length 3 is needed because the third byte is zero, and a string built from the bare
    // literal would end before it. Teal is #008080, so the zero is its red part and red stands
    // last in the file's three bytes.
    EXPECT_EQ(readFile(dir / "g.L16").substr(0, 3), std::string("\x80\x80\x00", 3))
        << "the first dot, toggled to teal, saved";
    EXPECT_EQ(s.session.CurrentName(), "");
    EXPECT_TRUE(sameDots(s.session.grid(), DotGrid(16)));
    EXPECT_FALSE(s.session.HasUnsavedChanges());
}

TEST(EditSession, PasteTakesItsOwnFormOrAPictureOfTheSize)
{
    Session s;
    s.session.grid().Dots[1][2] = clRed;
    s.session.Copy();
    EXPECT_EQ(s.clipboard.held.glyphSize, 16);
    // Pixels run row by row, so column 1 of row 2 is at 2 * 16 + 1 = 33. A pixel reads 0xRRGGBB,
    // which makes red 0xFF0000.
    EXPECT_EQ(s.clipboard.held.pixels[2 * 16 + 1], 0xFF0000u);
    // Alters the glyph between copy and paste, so that Paste has something to restore.
    s.session.Flash();
    s.session.Paste();
    EXPECT_EQ(s.session.grid().Dots[1][2], clRed);

    // a picture from another program, 16 x 16
    s.clipboard.held = {0, "", 16, 16, std::vector<std::uint32_t>(256, 0x0000FF)};
    s.session.Paste();
    EXPECT_EQ(s.session.grid().Dots[7][7], clBlue);
    // the other size, as a glyph only, or a picture of another size: refused, saying the size
    const std::pair<ClipboardContent, const char *> refused[] = {
        {{32, std::string(3072, '\0'), 0, 0, {}},
            "a 32\u00D732 glyph; this 16\u00D716 editor pastes a larger one only as a picture of "
            "16\u00D716 pixels"},
        {{0, "", 20, 16, std::vector<std::uint32_t>(320)}, "a picture of 20\u00D716 pixels"},
        // too large for the clipboard to hand over its pixels, but named by its size
        {{0, "", 12000, 12000, {}}, "a picture of 12000\u00D712000 pixels"},
    };
    for (const auto &[content, message] : refused) {
        s.clipboard.held = content;
        s.session.Paste();
        ASSERT_FALSE(s.errors.messages.empty());
        EXPECT_NE(s.errors.messages.back().find(message), std::string::npos)
            << s.errors.messages.back();
        // A refused paste must leave the glyph alone: the blue from the last accepted picture is
        // still there.
        EXPECT_EQ(s.session.grid().Dots[7][7], clBlue);
    }
}

TEST(EditSession, EveryCommandIsOneRowWithDistinctKeysAndButtons)
{
    std::set<std::string> keys, buttons;
    std::set<std::string> names;
    for (const EditorCommand &command : EditorCommands()) {
        // The insert reports false for a value already in the set, so a repeated name fails at the
        // second row that has it. Keys and buttons are checked in the same way, across all
        // commands.
        EXPECT_TRUE(names.insert(command.name).second) << command.name;
        // Compares addresses, so the lookup has to return the row in the table itself and not an
        // equal copy.
        EXPECT_EQ(&FindEditorCommand(command.name), &command);
        for (const char *key : command.keys)
            EXPECT_TRUE(keys.insert(key).second) << key;
        // A command without a button has a null pointer here, which must not be turned into a
        // string.
        if (command.button) {
            EXPECT_TRUE(buttons.insert(command.button).second) << command.button;
        }
        EXPECT_TRUE(command.run);
    }
    EXPECT_EQ(buttons.size(), 6u);
    Session s;
    FindEditorCommand("close").run(s.session);
    EXPECT_EQ(s.closes, 1);
}

} // namespace
} // namespace vexa

namespace vexa {
namespace {

using namespace test;

/// Bresenham's line from a to b, as the textbook gives it, each cell once.
std::set<std::pair<int, int>> bresenham(int x0, int y0, int x1, int y1)
{
    std::set<std::pair<int, int>> cells;
    // A line taller than it is wide is walked with x and y exchanged, so the loop moves along the
    // longer direction and leaves no gaps. The exchange is undone when a cell is stored.
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    // Walks from left to right whichever end comes first, so a line and its reverse give the same
    // cells. The expected result of a drag therefore does not depend on its direction.
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // For a level line ystep comes out as -1, which does no harm: dy is 0, the error never falls
    // below zero and y never moves.
    const int dx = x1 - x0, dy = std::abs(y1 - y0), ystep = y0 < y1 ? 1 : -1;
    int error = dx / 2, y = y0;
    for (int x = x0; x <= x1; ++x) {
        cells.insert(steep ? std::pair {y, x} : std::pair {x, y});
        error -= dy;
        // As dy is at most dx, one correction for each column is enough. From (1, 2) to (13, 7),
        // dx is 12, dy is 5 and the error starts at 6. It becomes 1, then -4, so y moves to 3 and
        // the error to 8: the cells begin (1, 2), (2, 2), (3, 3).
        if (error < 0) {
            y += ystep;
            error += dx;
        }
    }
    return cells;
}

/// The midpoint ellipse of centre (xc, yc) and radii rx, ry, with the textbook's fractional
/// decision values, each cell once.
std::set<std::pair<int, int>> midpointEllipse(int xc, int yc, int rx, int ry)
{
    std::set<std::pair<int, int>> cells;
    const auto plot = [&](int x, int y) {
        for (int sx : {-1, 1})
            for (int sy : {-1, 1})
                cells.insert({xc + sx * x, yc + sy * y});
    };
    double x = 0, y = ry;
    double d1 = ry * ry - rx * rx * ry + 0.25 * rx * rx;
    double dx = 2.0 * ry * ry * x, dy = 2.0 * rx * rx * y;
    while (dx < dy) {
        plot(int(x), int(y));
        if (d1 < 0) {
            ++x;
            dx += 2.0 * ry * ry;
            d1 += dx + ry * ry;
        } else {
            ++x;
            --y;
            dx += 2.0 * ry * ry;
            dy -= 2.0 * rx * rx;
            d1 += dx - dy + ry * ry;
        }
    }
    double d2
        = ry * ry * (x + 0.5) * (x + 0.5) + rx * rx * (y - 1) * (y - 1) - 1.0 * rx * rx * ry * ry;
    while (y >= 0) {
        plot(int(x), int(y));
        if (d2 > 0) {
            --y;
            dy -= 2.0 * rx * rx;
            d2 += rx * rx - dy;
        } else {
            --y;
            ++x;
            dx += 2.0 * ry * ry;
            dy -= 2.0 * rx * rx;
            d2 += dx - dy + rx * rx;
        }
    }
    return cells;
}

/// An even side's ellipse: the odd one a cell smaller, its halves set a cell apart past the
/// middle column (even width) and row (even height), the middle itself doubled.
std::set<std::pair<int, int>> splitAtMiddle(
    const std::set<std::pair<int, int>> &odd, int xc, int yc, bool evenWidth, bool evenHeight)
{
    std::set<std::pair<int, int>> cells;
    for (const auto &[c, r] : odd)
        for (int dc : {0, 1})
            for (int dr : {0, 1}) {
                const bool c2 = dc && evenWidth && c >= xc, r2 = dr && evenHeight && r >= yc;
                if ((dc && !c2) || (dr && !r2))
                    continue;
                const int cc = c > xc && evenWidth ? c + 1 : c + dc;
                const int rr = r > yc && evenHeight ? r + 1 : r + dr;
                cells.insert({cc, rr});
            }
    return cells;
}

std::set<std::pair<int, int>> filledRows(const std::set<std::pair<int, int>> &outline)
{
    // Keeps the leftmost and rightmost outline cell of each row and fills everything between them.
    // That is right for an ellipse, whose rows have no gaps inside; an outline with a hollow would
    // be filled over.
    std::map<int, std::pair<int, int>> rows;
    for (auto [x, y] : outline) {
        auto found = rows.find(y);
        if (found == rows.end())
            rows[y] = {x, x};
        else
            found->second = {std::min(found->second.first, x), std::max(found->second.second, x)};
    }
    std::set<std::pair<int, int>> cells;
    for (auto [y, span] : rows)
        for (int x = span.first; x <= span.second; ++x)
            cells.insert({x, y});
    return cells;
}

std::set<std::pair<int, int>> box(int x0, int y0, int x1, int y1, bool filled)
{
    std::set<std::pair<int, int>> cells;
    // The corners may come in any order, which the case dragged from (9, 12) to (2, 3) relies on.
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            if (filled || y == y0 || y == y1 || x == x0 || x == x1)
                cells.insert({x, y});
    return cells;
}

/// The cells of the drawing colour.
std::set<std::pair<int, int>> drawn(const DotGrid &grid)
{
    std::set<std::pair<int, int>> cells;
    for (int c = 0; c < grid.GridSize; ++c)
        for (int r = 0; r < grid.GridSize; ++r)
            if (grid.Dots[c][r] == grid.DrawColor)
                cells.insert({c, r});
    return cells;
}

// Each shape tool, dragged from a cell to another, draws its formula's cells in the drawing
// colour as one undo step, which undo takes back whole; the pen's gestures keep their meaning.
TEST(EditSession, EachShapeDrawsItsFormulaAsOneStep)
{
    struct Case {
        DrawTool tool;
        Cell from, to;
        bool shift;
        std::set<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        {DrawTool::Line, {1, 2}, {13, 7}, false, bresenham(1, 2, 13, 7)},
        {DrawTool::Line, {14, 1}, {3, 12}, false, bresenham(14, 1, 3, 12)},
        {DrawTool::Line, {2, 3}, {12, 5}, true, bresenham(2, 3, 12, 3)}, // Shift: level
        {DrawTool::Line, {2, 3}, {11, 11}, true, bresenham(2, 3, 11, 12)}, // Shift: 45 degrees
        {DrawTool::Line, {4, 2}, {5, 13}, true, bresenham(4, 2, 4, 13)}, // Shift: upright
        {DrawTool::Rectangle, {2, 3}, {9, 12}, false, box(2, 3, 9, 12, false)},
        {DrawTool::FilledRectangle, {9, 12}, {2, 3}, false, box(2, 3, 9, 12, true)},
        {DrawTool::Rectangle, {2, 3}, {12, 6}, true, box(2, 3, 12, 13, false)}, // Shift: square
        {DrawTool::Ellipse, {1, 2}, {13, 10}, false, midpointEllipse(7, 6, 6, 4)},
        // 16 x 16, even both ways: the 15 x 15 one, split at its middle, fills the grid
        {DrawTool::Ellipse, {0, 0}, {15, 15}, false,
            splitAtMiddle(midpointEllipse(7, 7, 7, 7), 7, 7, true, true)},
        {DrawTool::Ellipse, {1, 1}, {9, 6}, false,
            splitAtMiddle(midpointEllipse(5, 3, 4, 2), 5, 3, false, true)},
        {DrawTool::FilledEllipse, {3, 3}, {13, 9}, false, filledRows(midpointEllipse(8, 6, 5, 3))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(EditSession::ToolName(c.tool)) + " to " + std::to_string(c.to.c)
            + "," + std::to_string(c.to.r));
        Session s;
        s.session.SetDrawColor(clRed);
        s.session.ChooseTool(c.tool);
        const DotGrid::DotArray before = s.session.grid().Dots;
        s.session.Press(xOf(c.from.c), yOf(c.from.r), c.shift ? Tool::Paint : Tool::Toggle);
        // through some other cell on the way, which must leave no trace
        s.session.StrokeTo(xOf(8), yOf(15));
        s.session.StrokeTo(xOf(c.to.c), yOf(c.to.r));
        s.session.FinishStroke();
        EXPECT_EQ(drawn(s.session.grid()), c.expected);
        s.session.Undo();
        EXPECT_EQ(s.session.grid().Dots, before) << "one step";
    }
}

// Mirror drawing sets each dot's image across the axis: between two columns (an even axis, the
// grid's middle) or through one (an odd axis), left to right, top to bottom, or both.
TEST(EditSession, MirrorDrawingSetsTheImageAcrossEachAxis)
{
    struct Case {
        int axisX2, axisY2;
        bool leftRight, topBottom;
        std::set<std::pair<int, int>> expected; // for a press at (2, 3)
    };
    const Case cases[] = {
        {16, 16, true, false, {{2, 3}, {13, 3}}}, {16, 16, false, true, {{2, 3}, {2, 12}}},
        {16, 16, true, true, {{2, 3}, {13, 3}, {2, 12}, {13, 12}}},
        {11, 9, true, true, {{2, 3}, {8, 3}, {2, 5}, {8, 5}}}, // through column 5 and row 4
        {5, 7, true, false, {{2, 3}}}, // on the axis itself: once
    };
    for (const Case &c : cases) {
        Session s;
        s.session.SetDrawColor(clRed);
        if (c.leftRight)
            s.session.ToggleMirror(true);
        if (c.topBottom)
            s.session.ToggleMirror(false);
        s.session.SetMirrorAxes(c.axisX2, c.axisY2);
        s.session.Press(xOf(2), yOf(3));
        s.session.FinishStroke();
        EXPECT_EQ(drawn(s.session.grid()), c.expected) << c.axisX2 << " " << c.axisY2;
    }
    // a mirrored line: the line and its image
    Session s;
    s.session.SetDrawColor(clRed);
    s.session.ToggleMirror(true);
    s.session.ChooseTool(DrawTool::Line);
    s.session.Press(xOf(1), yOf(1));
    s.session.StrokeTo(xOf(5), yOf(9));
    s.session.FinishStroke();
    std::set<std::pair<int, int>> both = bresenham(1, 1, 5, 9);
    for (auto [x, y] : bresenham(1, 1, 5, 9))
        both.insert({15 - x, y});
    EXPECT_EQ(drawn(s.session.grid()), both);
}

/// The dots of a grid as text, a letter a colour: '.' base, 'r' red, 'b' blue.
std::string picture(const DotGrid &grid, int rows = 6, int columns = 8)
{
    std::string out;
    for (int r = 0; r < rows; ++r) {
        // A colour other than red and blue comes out as a dot, and cells past the given rows and
        // columns are not shown, so the text says nothing about them.
        for (int c = 0; c < columns; ++c)
            out += grid.Dots[c][r] == clRed ? 'r' : grid.Dots[c][r] == clBlue ? 'b' : '.';
        out += '\n';
    }
    return out;
}

// The selection: each operation changes the dots as the table says, as one undo step.
TEST(EditSession, EachSelectionOperationIsOneStep)
{
    struct Case {
        const char *name;
        void (*operation)(Session &);
        const char *after; // the top left 8 x 6 dots
    };
    // Before each: red in (1,1) (2,1), blue in (1,2); the selection (1,1) to (2,2).
    const Case cases[] = {
        {"arrows", [](Session &s) { s.session.MoveSelection(2, 1); },
            "........\n"
            "........\n"
            "...rr...\n"
            "...b....\n"
            "........\n"
            "........\n"},
        {"drag",
            [](Session &s) {
                s.session.Press(xOf(1), yOf(1));
                s.session.StrokeTo(xOf(4), yOf(3));
                s.session.FinishStroke();
            },
            "........\n"
            "........\n"
            "........\n"
            "....rr..\n"
            "....b...\n"
            "........\n"},
        {"flip", [](Session &s) { s.session.FlipHorizontally(); },
            "........\n"
            ".rr.....\n"
            "..b.....\n"
            "........\n"
            "........\n"
            "........\n"},
        {"turn", [](Session &s) { s.session.Rotate(true); },
            "........\n"
            ".br.....\n"
            "..r.....\n"
            "........\n"
            "........\n"
            "........\n"},
        {"clear", [](Session &s) { s.session.ClearSelection(); },
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "........\n"},
        {"cut and paste",
            [](Session &s) {
                s.session.CutSelection();
                s.session.DropSelection();
                s.session.Arrow(0, 0); // the keyboard cursor, at the middle
                for (int i = 0; i < 4; ++i)
                    s.session.Arrow(-1, -1);
                s.session.Paste(); // at the cursor, (4, 4)
            },
            "........\n"
            "........\n"
            "........\n"
            "........\n"
            "....rr..\n"
            "....b...\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.session.grid().Dots[1][1] = s.session.grid().Dots[2][1] = clRed;
        s.session.grid().Dots[1][2] = clBlue;
        const DotGrid::DotArray before = s.session.grid().Dots;
        s.session.ChooseTool(DrawTool::Select);
        s.session.Press(xOf(1), yOf(1));
        s.session.StrokeTo(xOf(2), yOf(2));
        s.session.FinishStroke();
        ASSERT_TRUE(s.session.Selection());
        EXPECT_EQ(*s.session.Selection(), (CellBox {1, 1, 2, 2}));
        EXPECT_EQ(s.session.grid().Dots, before) << "selecting changes nothing";
        c.operation(s);
        EXPECT_EQ(picture(s.session.grid()), c.after);
        s.session.Undo();
        if (std::string(c.name) == "cut and paste")
            s.session.Undo(); // the paste, then the cut
        EXPECT_EQ(s.session.grid().Dots, before);
        EXPECT_FALSE(s.session.Selection()) << "undo drops the selection";
    }
}

// The keyboard alone draws: an arrow shows the cursor at the middle, arrows move it, Space
// toggles, Shift+Space paints, and with a shape Space begins and ends it.
TEST(EditSession, TheKeyboardDrawsWithEveryTool)
{
    Session s;
    s.session.SetDrawColor(clRed);
    EXPECT_FALSE(s.session.KeyCursor()) << "never shown before a key asks for it";
    // The first arrow makes the cursor appear without moving it, which is why it is at (8, 8) and
    // not at (9, 8).
    s.session.Arrow(1, 0);
    ASSERT_TRUE(s.session.KeyCursor());
    EXPECT_EQ(*s.session.KeyCursor(), (Cell {8, 8}));
    s.session.Arrow(-1, -1);
    s.session.KeySpace(false);
    EXPECT_EQ(s.session.grid().Dots[7][7], clRed);
    s.session.KeySpace(false);
    EXPECT_EQ(s.session.grid().Dots[7][7], clBlack) << "Space toggles";
    s.session.KeySpace(true);
    s.session.KeySpace(true);
    EXPECT_EQ(s.session.grid().Dots[7][7], clRed) << "Shift+Space paints";
    // From column 7 just 8 moves fit before column 15. The other 12 have to be stopped at the edge
    // and neither leave the grid nor wrap round.
    for (int i = 0; i < 20; ++i)
        s.session.Arrow(1, 0);
    EXPECT_EQ(*s.session.KeyCursor(), (Cell {15, 7})) << "kept in the grid";
    // a line from the keyboard
    s.session.ChooseTool(DrawTool::Line);
    // The first Space fixes the line's start at (15, 7), the arrows take the cursor to (15, 12),
    // and the second Space ends the line there.
    s.session.KeySpace(false);
    for (int i = 0; i < 5; ++i)
        s.session.Arrow(0, 1);
    s.session.KeySpace(false);
    for (int r = 7; r <= 12; ++r)
        EXPECT_EQ(s.session.grid().Dots[15][r], clRed) << r;
    s.session.Undo();
    EXPECT_EQ(s.session.grid().Dots[15][12], clBlack) << "one step";
}

// The palette's colours, X, a cancelled BaseColor, paging after a file that would not load, and
// what the status says after a save the C array loses dots or its name by.
TEST(EditSession, ColorsPagingAndWhatASaveLoses)
{
    TempDir dir;
    Session s;
    s.session.SetDrawColor(clRed);
    // Sets the colour alone and leaves the dots as they are, unlike the BaseColor dialog, which
    // recolours dots as well.
    s.session.SetBaseColor(clBlue);
    EXPECT_EQ(s.session.grid().Dots[0][0], clBlack) << "the base colour without a fill";
    s.session.ExchangeColors();
    EXPECT_EQ(s.session.grid().DrawColor, clBlue);
    EXPECT_EQ(s.session.grid().BaseColor, clRed);
    s.colors.answers = {std::nullopt};
    s.session.ChooseBaseColor();
    EXPECT_EQ(s.session.StatusLine(),
        "No file yet \u2014 BaseColor cancelled; the base colour stays #FF0000 (red)");

    writeFile(dir / "b.L16", readFile(dataPath("A1.L16")));
    writeFile(dir / "c.L16", readFile(dataPath("A1.L16")));
    writeFile(dir / "a.L16", "too short");
    // The open fails, yet the session remembers the folder and the place in it: the next page goes
    // on from a.L16 to b.L16, the second of three.
    EXPECT_EQ(s.session.Open(dir / "a.L16"), CommandResult::Failed);
    s.session.Page(1);
    EXPECT_EQ(s.session.CurrentName(), dir / "b.L16");
    EXPECT_EQ(s.session.StatusLine(), "b.L16 \u2014 Loaded b.L16, 2 of 3");

    // Written directly into the grid, so this one dot is all that the save below has to report as
    // having no code.
    s.session.grid().Dots[3][3] = rgbColor(0xFF, 0x80, 0x00); // orange: no code
    s.saves.answers = {dir / "arrow-left"};
    EXPECT_EQ(s.session.Save(), CommandResult::Done);
    EXPECT_EQ(s.session.StatusLine(),
        "arrow-left.L16 \u2014 Saved arrow-left.L16 and arrow-left.C16; 1 dot of no coded colour "
        "went into the C array as 0; the array's name arrow-left is no C identifier, so the C "
        "array will not compile as it is");
    // The first 28 characters run up to the opening brace. The hyphen is kept in the array's name
    // even though C does not allow it there; the status line tells the user instead.
    EXPECT_EQ(readFile(dir / "arrow-left.C16").substr(0, 28), "unsigned char arrow-left[]={")
        << "the bytes as the editor always wrote them";
}

// The tools pixel editors put on keys: the eraser and erasing with a shape, the bucket and the
// eyedropper, and Ctrl+click and Ctrl+Shift+click doing in every tool what they do in the pen.
TEST(EditSession, EraserBucketAndEyedropperAndTheModifiersInEveryTool)
{
    const auto red = [](Session &s) {
        s.session.SetDrawColor(clRed);
        s.session.SetBaseColor(clBlack);
        for (int c = 0; c < 16; ++c)
            for (int r = 4; r < 8; ++r)
                s.session.grid().Dots[c][r] = clRed; // a red band, rows 4 to 7
        s.session.grid().Dots[3][12] = clLime;
    };
    struct Case {
        const char *name;
        void (*gesture)(Session &);
        void (*expect)(const DotGrid &);
    };
    const Case cases[] = {
        {"E: the eraser paints the base colour along a drag",
            [](Session &s) {
                s.session.ChooseEraser();
                s.session.Press(xOf(2), yOf(5));
                s.session.StrokeTo(xOf(6), yOf(5));
                s.session.FinishStroke();
            },
            [](const DotGrid &g) {
                for (int c = 0; c < 16; ++c)
                    EXPECT_EQ(g.Dots[c][5], c >= 2 && c <= 6 ? clBlack : clRed) << c;
            }},
        {"E: a press on a base dot leaves it the base colour, no toggle",
            [](Session &s) {
                s.session.ChooseEraser();
                s.session.Press(xOf(2), yOf(1));
                s.session.FinishStroke();
            },
            [](const DotGrid &g) { EXPECT_EQ(g.Dots[2][1], clBlack); }},
        {"Shift+E with the line: a line of the base colour",
            [](Session &s) {
                s.session.ChooseTool(DrawTool::Line);
                s.session.ToggleErasing();
                s.session.Press(xOf(5), yOf(2));
                s.session.StrokeTo(xOf(5), yOf(9));
                s.session.FinishStroke();
            },
            [](const DotGrid &g) {
                for (int r = 4; r < 8; ++r)
                    EXPECT_EQ(g.Dots[5][r], clBlack) << r;
                EXPECT_EQ(g.Dots[4][5], clRed);
            }},
        {"G: the bucket fills the band",
            [](Session &s) {
                s.session.SetDrawColor(clBlue);
                s.session.ChooseTool(DrawTool::Bucket);
                s.session.Press(xOf(9), yOf(6));
            },
            [](const DotGrid &g) {
                EXPECT_EQ(g.Dots[0][4], clBlue);
                EXPECT_EQ(g.Dots[15][7], clBlue);
                EXPECT_EQ(g.Dots[0][8], clBlack);
            }},
        {"I: the eyedropper takes the dot's colour and changes no dot",
            [](Session &s) {
                s.session.ChooseTool(DrawTool::Eyedropper);
                s.session.Press(xOf(3), yOf(12));
                s.session.FinishStroke();
            },
            [](const DotGrid &g) {
                EXPECT_EQ(g.DrawColor, clLime);
                EXPECT_EQ(g.Dots[3][12], clLime);
            }},
        {"Ctrl+Shift+click with the line fills, and draws no line",
            [](Session &s) {
                s.session.SetDrawColor(clBlue);
                s.session.ChooseTool(DrawTool::Line);
                s.session.Press(xOf(9), yOf(6), Tool::Fill);
                s.session.StrokeTo(xOf(9), yOf(12));
                s.session.FinishStroke();
            },
            [](const DotGrid &g) {
                EXPECT_EQ(g.Dots[0][4], clBlue);
                EXPECT_EQ(g.Dots[9][10], clBlack);
            }},
        {"Ctrl+Shift+click with the selection fills",
            [](Session &s) {
                s.session.SetDrawColor(clBlue);
                s.session.ChooseTool(DrawTool::Select);
                s.session.Press(xOf(9), yOf(6), Tool::Fill);
                s.session.FinishStroke();
            },
            [](const DotGrid &g) { EXPECT_EQ(g.Dots[15][4], clBlue); }},
        {"Ctrl+click with the ellipse takes the colour",
            [](Session &s) {
                s.session.ChooseTool(DrawTool::Ellipse);
                s.session.Press(xOf(3), yOf(12), Tool::Pick);
                s.session.StrokeTo(xOf(10), yOf(14));
                s.session.FinishStroke();
            },
            [](const DotGrid &g) {
                EXPECT_EQ(g.DrawColor, clLime);
                EXPECT_EQ(g.Dots[10][14], clBlack);
            }},
        {"G with Shift+E fills with the base colour",
            [](Session &s) {
                s.session.ChooseTool(DrawTool::Bucket);
                s.session.ToggleErasing();
                s.session.Press(xOf(9), yOf(6));
            },
            [](const DotGrid &g) { EXPECT_EQ(g.Dots[9][6], clBlack); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        red(s);
        c.gesture(s);
        c.expect(s.session.grid());
    }
    Session s;
    s.session.ChooseEraser();
    EXPECT_EQ(s.session.ToolShown(), "eraser");
    s.session.ChooseTool(DrawTool::Line);
    EXPECT_FALSE(s.session.Erasing()) << "another tool ends erasing";
    s.session.ToggleErasing();
    EXPECT_EQ(s.session.ToolShown(), "line, erasing");
}

// Shift+arrows go four dots, Ctrl+arrows to the edge, for the keyboard cursor, a shape Space
// began, and the selection.
TEST(EditSession, ShiftAndCtrlArrowsGoFourDotsOrToTheEdge)
{
    Session s;
    s.session.Arrow(0, 0); // shown at the middle
    const std::tuple<int, int, ArrowStep, Cell> steps[] = {
        {1, 0, ArrowStep::Four, {12, 8}},
        {1, 0, ArrowStep::Four, {15, 8}}, // kept inside
        {0, -1, ArrowStep::Edge, {15, 0}},
        {-1, 0, ArrowStep::Edge, {0, 0}},
        {0, 1, ArrowStep::Four, {0, 4}},
    };
    for (const auto &[dx, dy, step, at] : steps) {
        s.session.Arrow(dx, dy, step);
        EXPECT_EQ(*s.session.KeyCursor(), at);
    }
    // a line across the grid in three keys: Space, Ctrl+Right, Space
    s.session.SetDrawColor(clRed);
    s.session.ChooseTool(DrawTool::Line);
    s.session.KeySpace(false);
    s.session.Arrow(1, 0, ArrowStep::Edge);
    s.session.KeySpace(false);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(s.session.grid().Dots[c][4], clRed) << c;
    // the selection: four dots, then against the edge
    s.session.ChooseTool(DrawTool::Select);
    s.session.Press(xOf(2), yOf(3));
    s.session.StrokeTo(xOf(4), yOf(5));
    s.session.FinishStroke();
    s.session.Arrow(1, 0, ArrowStep::Four);
    EXPECT_EQ(*s.session.Selection(), (CellBox {6, 3, 3, 3}));
    s.session.Arrow(1, 0, ArrowStep::Edge);
    EXPECT_EQ(*s.session.Selection(), (CellBox {13, 3, 3, 3}));
    s.session.Arrow(0, 1, ArrowStep::Edge);
    EXPECT_EQ(*s.session.Selection(), (CellBox {13, 13, 3, 3}));
    s.session.DropSelection();
    EXPECT_EQ(s.session.grid().Dots[15][14], clRed) << "the line's part came along";
}

// [ and ] step the drawing colour through the palette's sixteen in code order, round at the
// ends; Shift steps the base colour and leaves the dots; a colour of none starts at an end.
TEST(EditSession, BracketsStepThroughThePalette)
{
    Session s;
    s.session.SetDrawColor(kCodedColors[14]);
    s.session.StepColor(false, 1);
    EXPECT_EQ(s.session.grid().DrawColor, kCodedColors[15]);
    s.session.StepColor(false, 1);
    EXPECT_EQ(s.session.grid().DrawColor, kCodedColors[0]) << "round from the last";
    s.session.StepColor(false, -1);
    EXPECT_EQ(s.session.grid().DrawColor, kCodedColors[15]);
    s.session.SetDrawColor(rgbColor(0xFF, 0x80, 0x00));
    s.session.StepColor(false, -1);
    EXPECT_EQ(s.session.grid().DrawColor, kCodedColors[15]);
    s.session.SetDrawColor(rgbColor(0xFF, 0x80, 0x00));
    s.session.StepColor(false, 1);
    EXPECT_EQ(s.session.grid().DrawColor, kCodedColors[0]);
    const DotGrid::DotArray before = s.session.grid().Dots;
    s.session.SetBaseColor(kCodedColors[3]);
    s.session.StepColor(true, 1);
    EXPECT_EQ(s.session.grid().BaseColor, kCodedColors[4]);
    EXPECT_EQ(s.session.grid().Dots, before);
}

// Ctrl+Shift+V: the dots of the pasted picture's base colour leave the glyph under them, for a
// whole glyph and for a smaller picture moved as a selection; Ctrl+V still covers.
TEST(EditSession, ATransparentPasteLeavesTheGlyphUnderItsBaseColour)
{
    Session source;
    source.session.SetBaseColor(clNavy);
    FillGrid(source.session.grid(), clNavy);
    source.session.grid().Dots[1][1] = clYellow;
    source.session.Copy();
    const ClipboardContent glyph = source.clipboard.held;
    ASSERT_TRUE(glyph.base);

    const auto under = [](Session &s) {
        for (int c = 0; c < 16; ++c)
            s.session.grid().Dots[c][2] = clRed; // a red row 2
    };
    {
        Session s;
        under(s);
        s.clipboard.held = glyph;
        s.session.Paste(true);
        EXPECT_EQ(s.session.grid().Dots[1][1], clYellow);
        EXPECT_EQ(s.session.grid().Dots[5][2], clRed) << "the navy left it";
        EXPECT_EQ(s.session.grid().Dots[5][5], clBlack);
        s.session.Undo();
        s.session.Paste(false);
        EXPECT_EQ(s.session.grid().Dots[5][2], clNavy) << "Ctrl+V covers";
    }
    {
        // a 3 x 3 part, navy but its middle, pasted and moved over the red row
        source.session.ChooseTool(DrawTool::Select);
        source.session.Press(xOf(0), yOf(0));
        source.session.StrokeTo(xOf(2), yOf(2));
        source.session.FinishStroke();
        source.session.Copy();
        Session s;
        under(s);
        s.clipboard.held = source.clipboard.held;
        s.session.Paste(true);
        ASSERT_TRUE(s.session.Selection());
        EXPECT_EQ(s.session.grid().Dots[0][2], clRed);
        s.session.MoveSelection(4, 0);
        s.session.DropSelection();
        EXPECT_EQ(s.session.grid().Dots[5][1], clYellow);
        EXPECT_EQ(s.session.grid().Dots[4][2], clRed);
        EXPECT_EQ(s.session.grid().Dots[0][0], clBlack) << "where it came in: as it was";
    }
    {
        // a picture from elsewhere: this glyph's base colour is the one left out
        Session s;
        under(s);
        s.clipboard.held = {0, {}, 2, 1, {0xFF0000, 0x00FF00}, std::nullopt};
        s.session.SetBaseColor(clRed);
        s.session.Arrow(0, 0);
        s.session.Arrow(0, -6); // row 2
        s.session.Paste(true);
        s.session.DropSelection();
        EXPECT_EQ(s.session.grid().Dots[8][2], clRed);
        EXPECT_EQ(s.session.grid().Dots[9][2], clLime);
    }
}

// The onion skin: the folder's previous and next glyphs, their dots that are not their own
// background, where this glyph shows its base colour; none while it is off; the nearest that
// loads, as paging goes.
TEST(EditSession, TheOnionSkinShowsTheNeighboursUnderTheBaseColour)
{
    TempDir dir;
    const auto write = [&](const char *name, Cell lit, TColor color) {
        DotGrid g(16);
        FillGrid(g, clNavy);
        g.at(lit) = color;
        std::string dots;
        WriteDotFile(dots, g);
        writeFile(dir / name, dots);
    };
    write("a.L16", {1, 1}, clRed);
    writeFile(dir / "b.L16", "short"); // passed over
    write("c.L16", {2, 2}, clWhite);
    write("d.L16", {3, 3}, clLime);
    Session s;
    ASSERT_EQ(s.session.Open(dir / "c.L16"), CommandResult::Done);
    EXPECT_TRUE(s.session.OnionDots().empty()) << "off by default";
    s.session.SetBaseColor(clNavy);
    s.session.ToggleOnionSkin();
    const std::vector<OnionDot> seen = s.session.OnionDots();
    EXPECT_EQ(seen, (std::vector<OnionDot> {{{1, 1}, clRed, true}, {{3, 3}, clLime, false}}));
    s.session.grid().Dots[3][3] = clWhite; // this glyph's own dot hides it
    EXPECT_EQ(s.session.OnionDots().size(), 1u);
    s.answers = {CloseChoice::Discard};
    s.session.Page(-1);
    EXPECT_EQ(s.session.CurrentName(), dir / "a.L16");
    EXPECT_EQ(s.session.OnionDots(), (std::vector<OnionDot> {{{2, 2}, clWhite, false}}))
        << "a has no glyph before it; c is the next that loads";
    s.session.Undo(); // back to c, whose neighbours show again
    EXPECT_EQ(s.session.CurrentName(), dir / "c.L16");
    EXPECT_EQ(s.session.OnionDots().size(), 1u);
    s.answers = {CloseChoice::Discard};
    s.session.New();
    EXPECT_TRUE(s.session.OnionDots().empty()) << "a new glyph has no folder";
    s.session.ToggleOnionSkin();
    EXPECT_TRUE(s.session.OnionDots().empty());
}

// Before any file, paging goes through the folder remembered from the last run: Page Down from
// its first glyph, Page Up from its last.
TEST(EditSession, PagingStartsInTheRememberedFolder)
{
    TempDir dir;
    for (const char *name : {"B.L16", "a.L16", "z.L16"})
        writeFile(dir / name, readFile(dataPath("A1.L16")));
    for (const auto &[step, first] : {std::pair {1, "B.L16"}, std::pair {-1, "z.L16"}}) {
        Session s;
        s.session.SetPagingFolder(dir.path());
        s.session.Page(step);
        EXPECT_EQ(s.session.CurrentName(), dir / first);
        EXPECT_EQ(s.beeper.beeps, 0);
        EXPECT_EQ(s.session.ChosenFile(), "") << "paging chooses no file for the recent ones";
        s.session.SaveToCurrent();
        EXPECT_EQ(s.session.ChosenFile(), dir / first) << "saving does";
    }
}

} // namespace
} // namespace vexa
