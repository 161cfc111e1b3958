/*
 * Holds the editor's one table of commands, each with its name, its keys, the action it runs on a
 * session and a sentence of help, and builds the help texts from it. Lookups go by name: a typed
 * bracket or brace is turned into a command name, and the name into an entry of the table. The tip
 * of a command and the list of all keys read the same entries, so a key or description changed in
 * the table changes in both. Mouse and cursor gestures stand in a second table that holds text
 * alone. Both tables are built once, on first use, and are const from then on.
 */
#include "edit/editor_commands.h"

#include <algorithm>

namespace vexa {

// The table is a function-local static, built at the first call and shared by all later ones, so
// references and pointers to its entries stay valid while the program runs normally. The actions
// capture nothing and work on the session they are handed. Three things in an entry matter beyond
// its own line: its place sets its place in KeyList, the first of its keys is the one CommandTip
// shows, and its name must stay as TypedCommand spells it where that function uses it. No key
// stands in two entries, and a new one should keep it so.
const std::vector<EditorCommand> &EditorCommands()
{
    // Window-wide keys; a text box with the keyboard focus keeps its own editing keys (copy and
    // paste among them). The drawing commands take Alt, which no text box uses.
    static const std::vector<EditorCommand> commands = {
        {"load", "Button1", "Load", nullptr, {"Ctrl+O"}, [](EditSession &s) { s.Load(); },
            "Load a dot file"},
        {"save", "Button2", "Save", nullptr, {"Ctrl+Shift+S"}, [](EditSession &s) { s.Save(); },
            "Save the dot file and its C array under a name you choose"},
        {"save-to-current", nullptr, nullptr, nullptr, {"Ctrl+S"},
            [](EditSession &s) { s.SaveToCurrent(); }, "Save both files under the current name"},
        {"new", nullptr, nullptr, nullptr, {"Ctrl+N"}, [](EditSession &s) { s.New(); },
            "A new glyph of the base colour, with no file yet"},
        {"flash", "Button3", "Flash", nullptr, {}, [](EditSession &s) { s.Flash(); },
            "Fill the whole glyph with the base colour"},
        {"draw-color", "Button4", "Color", nullptr, {}, [](EditSession &s) { s.ChooseDrawColor(); },
            "Choose the drawing colour, which a click on a dot of the base colour gives it"},
        {"base-color", "Button5", "BaseColor", nullptr, {},
            [](EditSession &s) { s.ChooseBaseColor(); },
            "Choose the base colour and fill the glyph with it"},
        {"rewrite", "Button6", "ReWrite", nullptr, {}, [](EditSession &s) { s.ReWrite(); },
            "Draw every dot again"},
        {"undo", nullptr, nullptr, "Undo", {"Ctrl+Z"}, [](EditSession &s) { s.Undo(); },
            "Undo the last change of the dots"},
        {"redo", nullptr, nullptr, "Redo", {"Ctrl+Shift+Z", "Ctrl+Y"},
            [](EditSession &s) { s.Redo(); }, "Do the undone change again"},
        {"copy", nullptr, nullptr, nullptr, {"Ctrl+C"}, [](EditSession &s) { s.Copy(); },
            "Copy the glyph, as a glyph and as a picture of one pixel a dot"},
        {"paste", nullptr, nullptr, nullptr, {"Ctrl+V"}, [](EditSession &s) { s.Paste(); },
            "Paste a glyph of this size, or a picture of as many pixels; a smaller picture comes "
            "in "
            "as a selection"},
        {"paste-transparent", nullptr, nullptr, nullptr, {"Ctrl+Shift+V"},
            [](EditSession &s) { s.Paste(true); },
            "Paste with the picture's base colour clear: the glyph shows through it"},
        {"shift-left", nullptr, nullptr, nullptr, {"Alt+Left"},
            [](EditSession &s) { s.Shift(-1, 0); },
            "Shift the glyph a dot left; the left column comes in on the right"},
        {"shift-right", nullptr, nullptr, nullptr, {"Alt+Right"},
            [](EditSession &s) { s.Shift(1, 0); }, "Shift the glyph a dot right"},
        {"shift-up", nullptr, nullptr, nullptr, {"Alt+Up"}, [](EditSession &s) { s.Shift(0, -1); },
            "Shift the glyph a dot up"},
        {"shift-down", nullptr, nullptr, nullptr, {"Alt+Down"},
            [](EditSession &s) { s.Shift(0, 1); }, "Shift the glyph a dot down"},
        {"flip-horizontally", nullptr, nullptr, nullptr, {"Alt+H"},
            [](EditSession &s) { s.FlipHorizontally(); }, "Flip the glyph left to right"},
        {"flip-vertically", nullptr, nullptr, nullptr, {"Alt+V"},
            [](EditSession &s) { s.FlipVertically(); }, "Flip the glyph top to bottom"},
        {"rotate-clockwise", nullptr, nullptr, nullptr, {"Alt+R"},
            [](EditSession &s) { s.Rotate(true); }, "Turn the glyph a quarter clockwise"},
        {"rotate-anticlockwise", nullptr, nullptr, nullptr, {"Alt+Shift+R"},
            [](EditSession &s) { s.Rotate(false); }, "Turn the glyph a quarter anticlockwise"},
        {"swap-colors", nullptr, nullptr, nullptr, {"Alt+X"},
            [](EditSession &s) { s.SwapColors(); },
            "Swap the drawing and the base colour wherever they stand in the glyph"},
        {"next-in-folder", nullptr, nullptr, nullptr, {"PgDown"}, [](EditSession &s) { s.Page(1); },
            "Open the next glyph of the folder"},
        {"previous-in-folder", nullptr, nullptr, nullptr, {"PgUp"},
            [](EditSession &s) { s.Page(-1); }, "Open the previous glyph of the folder"},
        {"pen", nullptr, nullptr, nullptr, {"B"},
            [](EditSession &s) { s.ChooseTool(DrawTool::Pen); },
            "The pen: click and drag as always (the tool at start)"},
        {"line", nullptr, nullptr, nullptr, {"L"},
            [](EditSession &s) { s.ChooseTool(DrawTool::Line); },
            "Lines: drag from one end to the other; Shift keeps them at 0, 45 or 90 degrees"},
        {"rectangle", nullptr, nullptr, nullptr, {"R"},
            [](EditSession &s) { s.ChooseTool(DrawTool::Rectangle); },
            "Rectangles: drag from corner to corner; Shift makes them square"},
        {"filled-rectangle", nullptr, nullptr, nullptr, {"Shift+R"},
            [](EditSession &s) { s.ChooseTool(DrawTool::FilledRectangle); }, "Filled rectangles"},
        {"ellipse", nullptr, nullptr, nullptr, {"C"},
            [](EditSession &s) { s.ChooseTool(DrawTool::Ellipse); },
            "Ellipses: drag across the box; Shift makes them circles"},
        {"filled-ellipse", nullptr, nullptr, nullptr, {"Shift+C"},
            [](EditSession &s) { s.ChooseTool(DrawTool::FilledEllipse); }, "Filled ellipses"},
        {"select", nullptr, nullptr, nullptr, {"S"},
            [](EditSession &s) { s.ChooseTool(DrawTool::Select); },
            "The selection: drag a rectangle of dots, then drag it or move it with the arrows"},
        {"eraser", nullptr, nullptr, nullptr, {"E"}, [](EditSession &s) { s.ChooseEraser(); },
            "The eraser: click and drag to paint the base colour"},
        {"erase-with-tool", nullptr, nullptr, nullptr, {"Shift+E"},
            [](EditSession &s) { s.ToggleErasing(); },
            "Erasing with the tool at hand, on or off: its shapes and fills take the base colour"},
        {"bucket", nullptr, nullptr, nullptr, {"G"},
            [](EditSession &s) { s.ChooseTool(DrawTool::Bucket); },
            "The bucket: click to fill a region of one colour with the drawing colour"},
        {"eyedropper", nullptr, nullptr, nullptr, {"I"},
            [](EditSession &s) { s.ChooseTool(DrawTool::Eyedropper); },
            "The eyedropper: click to take a dot's colour as the drawing colour"},
        {"cut", nullptr, nullptr, nullptr, {"Ctrl+X"}, [](EditSession &s) { s.CutSelection(); },
            "Cut the selection to the clipboard (Ctrl+C copies it, Ctrl+V pastes a smaller "
            "picture as one)"},
        {"clear", nullptr, nullptr, nullptr, {"Delete"}, [](EditSession &s) { s.ClearSelection(); },
            "Give the selection the base colour"},
        {"mirror-left-right", nullptr, nullptr, nullptr, {"V"},
            [](EditSession &s) { s.ToggleMirror(true); },
            "Mirror drawing left to right, on or off"},
        {"mirror-top-bottom", nullptr, nullptr, nullptr, {"Shift+V"},
            [](EditSession &s) { s.ToggleMirror(false); },
            "Mirror drawing top to bottom, on or off"},
        {"exchange-colors", nullptr, nullptr, nullptr, {"X"},
            [](EditSession &s) { s.ExchangeColors(); },
            "Swap the drawing and the base colour (the dots stay)"},
        {"next-draw-color", nullptr, nullptr, nullptr, {"]"},
            [](EditSession &s) { s.StepColor(false, 1); },
            "The next colour of the palette as the drawing colour"},
        {"previous-draw-color", nullptr, nullptr, nullptr, {"["},
            [](EditSession &s) { s.StepColor(false, -1); },
            "The previous colour of the palette as the drawing colour"},
        {"next-base-color", nullptr, nullptr, nullptr, {"Shift+]"},
            [](EditSession &s) { s.StepColor(true, 1); },
            "The next colour of the palette as the base colour (the glyph as it was)"},
        {"previous-base-color", nullptr, nullptr, nullptr, {"Shift+["},
            [](EditSession &s) { s.StepColor(true, -1); },
            "The previous colour of the palette as the base colour"},
        {"onion-skin", nullptr, nullptr, nullptr, {"O"},
            [](EditSession &s) { s.ToggleOnionSkin(); },
            "The onion skin, on or off: the glyphs before and after this one in the folder, "
            "faintly under this one's base colour"},
        {"preview", nullptr, nullptr, nullptr, {"F2"}, [](EditSession &s) { s.ShowPreview(); },
            "Show or hide the preview: the glyph at its size, and as a format shows it"},
        {"text-line", nullptr, nullptr, nullptr, {"F3"}, [](EditSession &s) { s.ShowTextLine(); },
            "Show or hide a line of text in the folder's glyphs, laid out as the font lays it "
            "out, this glyph as it changes; a click on a character opens its glyph"},
        {"recent", nullptr, nullptr, nullptr, {"Ctrl+R"}, [](EditSession &s) { s.ShowRecent(); },
            "Open one of the recent files"},
        {"keys", nullptr, nullptr, nullptr, {"F1"}, [](EditSession &s) { s.ShowKeys(); },
            "Show these keys and gestures"},
        {"close", nullptr, nullptr, nullptr, {"Ctrl+Q", "Ctrl+W"},
            [](EditSession &s) { s.RequestClose(); },
            "Close the window, after asking about unsaved changes"},
    };
    return commands;
}

// Finds the command for a bracket or brace by the character typed, not by the key pressed. Gives
// null for any other character. The pointer leads into the static table, so the caller must not
// delete it and may keep it.
const EditorCommand *TypedCommand(char typed, bool shift)
{
    // A bracket needs the shift flag to tell the base colour from the drawing colour, while a
    // brace means the base colour whatever the flag says. So ']' with shift and '}' without it
    // both give "next-base-color", and '[' without shift gives "previous-draw-color". These names
    // must match the table's entries letter for letter.
    const char *name = typed == ']' ? (shift ? "next-base-color" : "next-draw-color")
        : typed == '['              ? (shift ? "previous-base-color" : "previous-draw-color")
        : typed == '}'              ? "next-base-color"
        : typed == '{'              ? "previous-base-color"
                                    : nullptr;
    // The test for null has to come first: FindEditorCommand takes a std::string, which must not
    // be made from a null pointer.
    return name ? &FindEditorCommand(name) : nullptr;
}

// Tells whether a key, spelled as in the command table, is one of the four whose commands
// TypedCommand finds by character.
bool IsTypedKey(const std::string &key)
{
    // The comparison is exact, so these spellings have to change together with the table's. The
    // braces are not listed because no entry names them as keys: "Shift+]" is true here, "}" is
    // false.
    return key == "[" || key == "]" || key == "Shift+[" || key == "Shift+]";
}

// Looks a command up by its name, such as "undo", not by its key or caption. The name must be one
// in the table, since the search result is dereferenced directly. Should two entries share a name,
// the first is found.
const EditorCommand &FindEditorCommand(const std::string &name)
{
    // Bound by reference on purpose: the function returns a reference to an element, which would
    // dangle if this were a local copy of the table.
    const auto &commands = EditorCommands();
    return *std::find_if(
        commands.begin(), commands.end(), [&](const EditorCommand &c) { return name == c.name; });
}

// The gestures that KeyList puts before the commands, in this order. They are words only, with no
// action attached, so a change in how a press, a drag or an arrow behaves has to be written here
// by hand.
const std::vector<EditorGesture> &EditorGestures()
{
    static const std::vector<EditorGesture> gestures = {
        {"Click a dot",
            "toggle it: the base colour gives the drawing colour, any other colour "
            "the base colour"},
        {"Drag", "give every dot on the way the colour the click gave the first"},
        {"Shift+click or drag", "paint the drawing colour onto every dot touched"},
        {"Ctrl+click", "take the dot's colour as the drawing colour, with any tool"},
        {"Ctrl+Shift+click",
            "fill the dot's region of one colour with the drawing colour, with any tool"},
        {"Click a palette swatch",
            "make it the drawing colour; Shift+click or right-click: the "
            "base colour, without filling"},
        {"Click a swatch beside Flash", "choose that colour in the colour dialog"},
        {"Arrows", "move the selection while there is one, else the keyboard cursor"},
        {"Shift+arrows, Ctrl+arrows", "the same four dots at a time, or to the grid's edge"},
        {"Space, Shift+Space",
            "press, or paint, at the keyboard cursor; with a shape or the "
            "selection, the first Space begins it and the next ends it"},
        {"Enter or Escape", "drop the selection; Escape also leaves a text box"},
    };
    return gestures;
}

// The command's description followed by its first key in parentheses: "redo", which has two keys,
// ends in "(Ctrl+Shift+Z)" and leaves out Ctrl+Y.
std::string CommandTip(const EditorCommand &command)
{
    std::string tip = command.does;
    const char *key = command.standardKeys && !command.keys.empty() ? command.keys.front()
        : command.keys.empty()                                      ? nullptr
                                                                    : command.keys.front();
    // A command without keys, such as "flash", keeps its bare description, with no empty
    // parentheses after it.
    if (key)
        tip += std::string(" (") + key + ")";
    return tip;
}

// Builds the help text afresh at each call, one line to an entry and each line ended by a newline:
// first the gestures, then the commands in table order.
std::string KeyList()
{
    std::string text;
    for (const EditorGesture &g : EditorGestures())
        text += std::string(g.gesture) + ": " + g.does + "\n";
    // An empty line parts the gestures from the commands.
    text += "\n";
    for (const EditorCommand &c : EditorCommands()) {
        std::string keys;
        // The comma goes before each key but the first, so "close" gives "Ctrl+Q, Ctrl+W" with
        // nothing left over at the end.
        for (const char *k : c.keys)
            keys += (keys.empty() ? "" : ", ") + std::string(k);
        // The button comes after the keys, joined by "or" only when there are keys: "load" becomes
        // "Ctrl+O or the Load button", and "flash" just "the Flash button". An entry that has a
        // button must have a caption too, as the caption is added to the text without a test for
        // null.
        if (c.button)
            keys += std::string(keys.empty() ? "" : " or ") + "the " + c.caption + " button";
        // An entry with neither key nor button would start its line with the bare colon; every
        // entry in the table has at least one of them.
        text += keys + ": " + c.does + "\n";
    }
    return text;
}

} // namespace vexa
