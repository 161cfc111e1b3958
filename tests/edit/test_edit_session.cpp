// The editing session without a window: undo, strokes, paging and the question before the
// glyph is dropped, with every desktop service scripted.
#include "edit/edit_session.h"
#include "edit/editor_commands.h"
#include "files/dot_file.h"
#include "support/fakes.h"
#include "support/glyphs.h"

#include <gtest/gtest.h>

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
        s.colorChooser = &colours;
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
    ScriptedColorChooser colours;
    ScriptedFileChooser opens, saves;
    CountingPump pump;
    RecordingErrors errors;
    FakeClipboard clipboard;
    std::deque<CloseChoice> answers;
    int questions = 0, closes = 0;
    std::string asked;
    EditSession session;
};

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
                s.colours.answers = {clBlue};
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
        s.colours.answers = {clRed};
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

TEST(EditSession, AStrokePaintsEveryCellOnItsWayInThePressedCellsColour)
{
    Session s;
    s.colours.answers = {clRed};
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
        {CloseChoice::Discard, nullptr, true},
        {CloseChoice::Cancel, nullptr, false},
        {CloseChoice::Save, "g", true},
        {CloseChoice::Save, nullptr, false}, // the save dialog cancelled
    };
    for (const Case &c : cases) {
        TempDir dir;
        Session s;
        EXPECT_TRUE(s.session.MayDiscard());
        EXPECT_EQ(s.questions, 0);
        s.colours.answers = {clRed};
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
    const std::pair<int, const char *> steps[] = {{1, "a.L16"}, {1, "d.L16"}, {1, "d.L16"},
        {-1, "a.L16"}, {-1, "B.L16"}, {-1, "B.L16"}};
    for (auto [step, name] : steps) {
        s.session.Page(step);
        EXPECT_EQ(s.session.CurrentName(), dir / name);
    }
    EXPECT_EQ(s.beeper.beeps, 3);
    EXPECT_EQ(s.session.StatusLine(),
        "B.L16 \u2014 No glyph before this one in the folder");
    EXPECT_TRUE(s.errors.messages.empty());
    EXPECT_EQ(s.questions, 0);

    // changed: the question first, and Cancel stays
    s.colours.answers = {clBlue};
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
    EXPECT_EQ(s.session.StatusLine(), "a.L16 (changed) \u2014 Undid a load");
    // over what cannot be loaded, said once
    s.answers = {CloseChoice::Discard};
    s.session.Page(1);
    EXPECT_EQ(s.session.StatusLine(),
        "d.L16 \u2014 Loaded d.L16; skipped b.L16, c.L16, which cannot be loaded");
}

TEST(EditSession, EveryCommandIsOneRowWithDistinctKeysAndButtons)
{
    std::set<std::string> keys, buttons;
    std::set<EditorCommandId> ids;
    for (const EditorCommand &command : EditorCommands()) {
        EXPECT_TRUE(ids.insert(command.id).second);
        EXPECT_EQ(&FindEditorCommand(command.id), &command);
        for (const char *key : command.keys)
            EXPECT_TRUE(keys.insert(key).second) << key;
        if (command.button)
            EXPECT_TRUE(buttons.insert(command.button).second) << command.button;
        EXPECT_TRUE(command.run);
    }
    EXPECT_EQ(buttons.size(), 6u);
    Session s;
    FindEditorCommand(EditorCommandId::Close).run(s.session);
    EXPECT_EQ(s.closes, 1);
}

} // namespace
} // namespace vexa
