#pragma once

#include "edit/edit_session.h"

#include <string>
#include <vector>

namespace vexa {

/// One command of the editor, as the window binds it: the button of the layout that runs it,
/// its keys, and what it does to the session.
struct EditorCommand {
    const char *name; ///< distinct, as "undo", for lookups
    const char *button; ///< the layout's name of its button ("Button1"), or nullptr
    const char *caption; ///< that button's caption, for the key list
    /// The platform's own keys for it ("Undo", "Redo": Qt's standard keys), or nullptr; the keys
    /// below are added after them.
    const char *standardKeys;
    std::vector<const char *> keys; ///< in Qt's portable text, "Ctrl+Shift+S"
    void (*run)(EditSession &);
    const char *does; ///< what it does, for its tooltip and the key list
};

/// Every command, each once. A new command is one row here and its function in the session.
const std::vector<EditorCommand> &EditorCommands();
/// The command of that name; it must be one.
const EditorCommand &FindEditorCommand(const std::string &name);
/// The palette's bracket keys are matched by the character typed, not bound as shortcuts: on
/// most layouts Shift+] types }, and shortcuts for ] and Shift+] would both take that key. The
/// command a typed character (with Shift held or not) runs, or none.
const EditorCommand *TypedCommand(char typed, bool shift);
/// Whether a key of the table is one of those.
bool IsTypedKey(const std::string &key);

/// A mouse gesture on the grid and what it does, for the key list.
struct EditorGesture {
    const char *gesture;
    const char *does;
};
const std::vector<EditorGesture> &EditorGestures();

/// "Load a dot file (Ctrl+O)": what a command does and its first key.
std::string CommandTip(const EditorCommand &command);
/// Every gesture and every command with its keys, a line each, as F1 shows them.
std::string KeyList();

} // namespace vexa
