#pragma once
// Scripted stand-ins for the desktop: they record what the editor asked of it.

#include "files/file_commands.h"
#include "grid/color_commands.h"
#include "grid/grid_view.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vexa::test {

struct CountingBeeper : Beeper {
    int beeps = 0;
    void Beep() override { ++beeps; }
};

/// Gives out scripted answers one by one (nullopt: the user cancelled), then cancels.
template <typename Answer> struct Script {
    std::deque<std::optional<Answer>> answers;
    int runs = 0;
    std::optional<Answer> next()
    {
        ++runs;
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

struct ScriptedColorChooser : ColorChooser, Script<TColor> {
    std::optional<TColor> ChooseColor() override { return next(); }
};

struct ScriptedFileChooser : FileChooser, Script<std::string> {
    std::optional<std::string> ChooseFile() override { return next(); }
};

struct CountingPump : EventPump {
    int rounds = 0;
    std::function<void(int)> onRound; ///< runs as if an event arrived, given the round's number
    void PumpEvents() override
    {
        ++rounds;
        if (onRound)
            onRound(rounds);
    }
};

struct RecordingErrors : ErrorReporter {
    std::vector<std::string> messages;
    void ReportError(const std::string &message) override { messages.push_back(message); }
};

/// Records every canvas call as a line of text, and the rectangles with their fill colour.
struct RecordingCanvas : GridCanvas {
    struct Rect {
        CellRectangle rect;
        TColor pen, brush;
    };
    std::vector<std::string> calls;
    std::vector<Rect> rects;
    TColor pen = 0xDEADBEEF, brush = 0xDEADBEEF;

    void SetPenColor(TColor c) override
    {
        pen = c;
        calls.push_back("pen");
    }
    void SetPenModeCopy() override { calls.push_back("copy"); }
    void SetBrushStyleSolid() override { calls.push_back("solid"); }
    void SetBrushColor(TColor c) override
    {
        brush = c;
        calls.push_back("brush");
    }
    void Rectangle(int X1, int Y1, int X2, int Y2) override
    {
        rects.push_back({{X1, Y1, X2, Y2}, pen, brush});
        calls.push_back("rect");
    }
};

/// The Load and Save commands of one grid, with every desktop service scripted.
struct EditorHarness {
    explicit EditorHarness(int gridSize)
        : grid(gridSize)
    {
    }
    DotGrid grid;
    RecordingCanvas canvas;
    CountingBeeper beeper;
    GridView view {grid, canvas, beeper};
    ScriptedFileChooser chooser;
    CountingPump pump;
    RecordingErrors errors;

    CommandResult save(const std::string &chosen)
    {
        chooser.answers = {chosen};
        return SaveCommand(grid, grid.GridSize == 32 ? kGlyph32 : kGlyph16, chooser, pump, errors);
    }
    CommandResult load(const std::string &chosen)
    {
        chooser.answers = {chosen};
        return LoadCommand(grid, chooser, errors);
    }
};

} // namespace vexa::test
