// Saves two glyphs in turn under one name, for ever (or COUNT times), for a test to kill at any
// moment. Usage: save_loop DIR [COUNT] — writes DIR/g.L32 and DIR/g.C32; one byte on stdout
// before the first save.
#include "files/file_commands.h"
#include "support/fakes.h"
#include "support/reference_glyphs.h"

#include <string>
#include <unistd.h>

using namespace vexa;

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    const unsigned count = argc == 3 ? unsigned(std::stoul(argv[2])) : 0;
    const std::string name = std::string(argv[1]) + "/g";
    DotGrid glyphs[2] = {DotGrid(32), test::paletteGlyph()};
    test::RecordingCanvas canvas;
    test::CountingBeeper beeper;
    test::CountingPump pump;
    test::RecordingErrors errors;
    if (::write(STDOUT_FILENO, "s", 1) != 1)
        return 1;
    for (unsigned i = 1; count == 0 || i <= count; ++i) {
        DotGrid &grid = glyphs[i % 2];
        test::ScriptedFileChooser chooser;
        chooser.answers = {name};
        if (SaveCommand(grid, kGlyph32, chooser, pump, errors) != CommandResult::Done)
            return 1;
        canvas.rects.clear();
        canvas.calls.clear();
    }
    return 0;
}
