// The editing session without a window: undo, strokes, paging and the question before the
// glyph is dropped, with every desktop service scripted.
#include "edit/edit_session.h"
#include "edit/editor_commands.h"
#include "files/dot_file.h"
#include "support/fakes.h"
#include "support/glyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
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
    void Put(int size, const std::string &dots, const std::vector<std::uint32_t> &pixels) override
    {
        held = {size, dots, size, size, pixels};
    }
    ClipboardContent Get() override { return held; }
};

struct Session {
    explicit Session(const BuildConfig &build = kVexa16)
        : session(build, canvas, services())
    {
        session.view().Tick();
    }
    SessionServices services()
    {
        SessionServices s;
        s.beeper = &beeper;
        s.colorChooser = &colors;
        s.openChooser = &opens;
        s.saveChooser = &saves;
        s.pump = &pump;
        s.errors = &errors;
        s.clipboard = &clipboard;
        s.askDiscard = [this](const std::string &question) {
            ++questions;
            asked = question;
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
    EditSession session;
};

// The session repaints the grid after a load, a save or either cancelled, and leaves the window
// as it is after a failure, which changed nothing.
TEST(EditSession, LoadAndSaveRepaintUnlessTheyFail)
{
    TempDir dir;
    Session s;
    const auto repaints = [&] {
        const std::size_t n = s.canvas.rects.size() / (16 * 16);
        s.canvas.rects.clear();
        return n;
    };
    repaints();
    s.saves.answers = {dir / "A1"};
    EXPECT_EQ(s.session.Save(), CommandResult::Done);
    EXPECT_EQ(repaints(), 1u);
    s.saves.answers = {std::nullopt};
    s.opens.answers = {std::nullopt};
    EXPECT_EQ(s.session.Save(), CommandResult::Cancelled);
    EXPECT_EQ(s.session.Load(), CommandResult::Cancelled);
    EXPECT_EQ(repaints(), 2u);
    s.opens.answers = {dataPath("A1.L16")};
    EXPECT_EQ(s.session.Load(), CommandResult::Done);
    EXPECT_EQ(repaints(), 1u);
    s.opens.answers = {dataPath("abc.L32")};
    EXPECT_EQ(s.session.Load(), CommandResult::Failed);
    EXPECT_EQ(repaints(), 0u);
    s.saves.answers = {dir / "none/a"};
    EXPECT_EQ(s.session.Save(), CommandResult::Failed);
    EXPECT_EQ(repaints(), 0u);
    ::mkdir((dir / "b.C16").c_str(), 0755);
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
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(s.session.grid().Dots[c][0], clRed) << c;
    EXPECT_EQ(s.beeper.beeps, 3); // the colour dialog's two, and the press's: a drag beeps not
    s.session.FinishStroke();
    EXPECT_FALSE(s.session.StrokeTo(xOf(0), yOf(5))) << "no stroke after the release";
    EXPECT_EQ(s.session.history().UndoSteps(), 1u);
    // a press outside the grid starts none
    s.session.Press(2, 2);
    EXPECT_FALSE(s.session.StrokeTo(xOf(3), yOf(3)));
    EXPECT_EQ(s.session.history().UndoSteps(), 1u);
}

TEST(EditSession, TheDiscardQuestionComesOnlyWhenSomethingChanged)
{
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
        EXPECT_EQ(exists(dir / "g.L16"), c.saved != nullptr);
        EXPECT_EQ(s.session.HasUnsavedChanges(), c.saved == nullptr);
    }
}

TEST(EditSession, PagingGoesThroughTheFolderInByteOrderAndPassesOverWhatCannotBeLoaded)
{
    TempDir dir;
    std::string dots;
    WriteDotFile(dots, glyph(16, {"R"}));
    for (const char *name : {"B.L16", "a.L16", "d.L16"})
        writeFile(dir / name, dots);
    ::mkdir((dir / "b.L16").c_str(), 0755);
    writeFile(dir / "c.L16", "short");
    writeFile(dir / "bb.L32", readFile(dataPath("red.L32"))); // another kind of file
    Session s;
    s.session.Page(1);
    EXPECT_EQ(s.beeper.beeps, 1) << "nothing loaded yet: no folder";
    s.opens.answers = {dir / "B.L16"};
    s.session.Load();
    const std::pair<int, const char *> steps[]
        = {{1, "a.L16"}, {1, "d.L16"}, {1, "d.L16"}, {-1, "a.L16"}, {-1, "B.L16"}, {-1, "B.L16"}};
    for (auto [step, name] : steps) {
        s.session.Page(step);
        EXPECT_EQ(s.session.CurrentName(), dir / name);
    }
    EXPECT_EQ(s.beeper.beeps, 3);
    EXPECT_EQ(s.session.StatusLine(), "B.L16 \u2014 No glyph before this one in the folder");
    EXPECT_TRUE(s.errors.messages.empty());
    EXPECT_EQ(s.questions, 0);

    // changed: the question first, and Cancel stays
    s.colors.answers = {clBlue};
    s.session.ChooseDrawColor();
    s.session.Press(xOf(5), yOf(5));
    s.answers = {CloseChoice::Cancel, CloseChoice::Discard};
    s.session.Page(1);
    EXPECT_EQ(s.session.CurrentName(), dir / "B.L16");
    s.session.Page(1);
    EXPECT_EQ(s.session.CurrentName(), dir / "a.L16");
    EXPECT_EQ(s.questions, 2);
    EXPECT_EQ(s.asked, "B.L16 has changes. Save them before opening the next glyph?");
    s.session.Undo(); // a load, undoable as one
    EXPECT_EQ(s.session.grid().Dots[5][5], clBlue);
    EXPECT_TRUE(s.session.HasUnsavedChanges());
    EXPECT_EQ(s.session.StatusLine(), "B.L16 (changed) \u2014 Undid a load");
    // over what cannot be loaded, said once
    s.answers = {CloseChoice::Discard};
    s.session.Page(1);
    EXPECT_EQ(s.session.CurrentName(), dir / "a.L16");
    s.session.Page(1);
    EXPECT_EQ(s.session.StatusLine(),
        "d.L16 \u2014 Loaded d.L16; skipped b.L16, c.L16, which cannot be loaded");
}

/// Rows of a 16 x 16 glyph, the rest black; R red, W white, B blue.
DotGrid rowsOf(std::initializer_list<const char *> rows)
{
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
        EXPECT_EQ(s.session.StatusLine(), "1-sun.L16 (changed) \u2014 Undid " +
            std::string(std::string(c.name) == "New" ? "a new glyph" : "a load"));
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
                DotGrid g(16);
                g.Dots[0][15] = clRed;
                g.Dots[0][14] = clBlue;
                return g;
            }()},
        {"swap the two colours wherever they stand", rowsOf({"W.R"}),
            [](Session &s) { s.session.SwapColors(); },
            [] {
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
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r)
            many.Dots[c][r] = rgbColor(c * 16, r * 16, c ^ r);
    s.session.grid().Dots = many.Dots;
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
    s.session.Press(xOf(0), yOf(0));
    EXPECT_EQ(s.session.StatusLine(), "g.L16 (changed) \u2014 Toggled column 0, row 0");
    // the question's Save writes the current file, as Ctrl+S does
    s.answers = {CloseChoice::Save};
    s.session.New();
    EXPECT_EQ(s.asked, "g.L16 has changes. Save them before starting a new glyph?");
    EXPECT_EQ(s.saves.runs, 1) << "no dialog";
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
    EXPECT_EQ(s.clipboard.held.pixels[2 * 16 + 1], 0xFF0000u);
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
            "a 32\u00D732 glyph; this 16\u00D716 editor pastes another size only as a picture of "
            "16\u00D716 pixels"},
        {{0, "", 20, 16, std::vector<std::uint32_t>(320)}, "a picture of 20\u00D716 pixels"},
    };
    for (const auto &[content, message] : refused) {
        s.clipboard.held = content;
        s.session.Paste();
        ASSERT_FALSE(s.errors.messages.empty());
        EXPECT_NE(s.errors.messages.back().find(message), std::string::npos)
            << s.errors.messages.back();
        EXPECT_EQ(s.session.grid().Dots[7][7], clBlue);
    }
}

TEST(EditSession, EveryCommandIsOneRowWithDistinctKeysAndButtons)
{
    std::set<std::string> keys, buttons;
    std::set<std::string> names;
    for (const EditorCommand &command : EditorCommands()) {
        EXPECT_TRUE(names.insert(command.name).second) << command.name;
        EXPECT_EQ(&FindEditorCommand(command.name), &command);
        for (const char *key : command.keys)
            EXPECT_TRUE(keys.insert(key).second) << key;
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
