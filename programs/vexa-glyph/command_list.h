#pragma once
// Every command of vexa-glyph, once, in the order its usage lists them: X(Id) for the command
// that commands/ID.cpp defines as IdCommand(). The usage, the manual pages (through
// --list-commands), the install check and the tests read this list.
#define VEXA_GLYPH_COMMANDS(X)                                                                     \
    X(Export)                                                                                      \
    X(Check)                                                                                       \
    X(Formats)                                                                                     \
    X(Targets)                                                                                     \
    X(Font)                                                                                        \
    X(Bdf)                                                                                         \
    X(Icons)                                                                                       \
    X(Frames)                                                                                      \
    X(Sheet)                                                                                       \
    X(Png)                                                                                         \
    X(Import)                                                                                      \
    X(Decode)                                                                                      \
    X(Render)
