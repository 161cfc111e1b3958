#include "edit/editor_commands.h"

#include <algorithm>

namespace vexa {

const std::vector<EditorCommand> &EditorCommands()
{
    // Window-wide keys; a text box with the keyboard focus keeps its own editing keys.
    static const std::vector<EditorCommand> commands = {
        {EditorCommandId::Load, "Button1", nullptr, {"Ctrl+O"}, [](EditSession &s) { s.Load(); }},
        {EditorCommandId::Save, "Button2", nullptr, {"Ctrl+Shift+S"},
            [](EditSession &s) { s.Save(); }},
        {EditorCommandId::SaveToCurrent, nullptr, nullptr, {"Ctrl+S"},
            [](EditSession &s) { s.SaveToCurrent(); }},
        {EditorCommandId::Flash, "Button3", nullptr, {}, [](EditSession &s) { s.Flash(); }},
        {EditorCommandId::DrawColour, "Button4", nullptr, {},
            [](EditSession &s) { s.ChooseDrawColor(); }},
        {EditorCommandId::BaseColour, "Button5", nullptr, {},
            [](EditSession &s) { s.ChooseBaseColor(); }},
        {EditorCommandId::ReWrite, "Button6", nullptr, {}, [](EditSession &s) { s.ReWrite(); }},
        {EditorCommandId::Undo, nullptr, "Undo", {"Ctrl+Z"}, [](EditSession &s) { s.Undo(); }},
        {EditorCommandId::Redo, nullptr, "Redo", {"Ctrl+Shift+Z", "Ctrl+Y"},
            [](EditSession &s) { s.Redo(); }},
        {EditorCommandId::NextInFolder, nullptr, nullptr, {"PgDown"},
            [](EditSession &s) { s.Page(1); }},
        {EditorCommandId::PreviousInFolder, nullptr, nullptr, {"PgUp"},
            [](EditSession &s) { s.Page(-1); }},
        {EditorCommandId::Close, nullptr, nullptr, {"Ctrl+Q", "Ctrl+W"},
            [](EditSession &s) { s.RequestClose(); }},
    };
    return commands;
}

const EditorCommand &FindEditorCommand(EditorCommandId id)
{
    const auto &commands = EditorCommands();
    return *std::find_if(
        commands.begin(), commands.end(), [&](const EditorCommand &c) { return c.id == id; });
}

} // namespace vexa
