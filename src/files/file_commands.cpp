#include "files/file_commands.h"

#include "files/c_export.h"
#include "files/dot_file.h"
#include "files/names.h"
#include "files/replace_file.h"

namespace vexa {

CommandResult LoadCommand(DotGrid &grid, FileChooser &chooser, ErrorReporter &errors)
{
    const auto path = chooser.ChooseFile();
    if (!path)
        return CommandResult::Cancelled;
    std::string error;
    if (!LoadDotFile(*path, grid, error)) {
        errors.ReportError(error);
        return CommandResult::Failed;
    }
    return CommandResult::Done;
}

CommandResult SaveCommand(DotGrid &grid, const GlyphKind &kind, FileChooser &chooser,
    EventPump &pump, ErrorReporter &errors)
{
    const auto chosen = chooser.ChooseFile();
    if (!chosen)
        return CommandResult::Cancelled;
    const SaveNames names = DeriveSaveNames(*chosen, kind);

    // The window stays live while the name is looked at: one round of pending events per byte
    // examined, the terminating zero included. A dot toggled meanwhile is saved in its new colour.
    const std::size_t examined = chosen->substr(0, chosen->find('\0')).size() + 1;
    for (std::size_t i = 0; i < examined; ++i)
        pump.PumpEvents();

    // Both names share a folder, which is flushed once after both files are in place.
    FolderSync folders;
    SaveOptions options;
    options.folders = &folders;
    std::string bytes;
    std::string error;
    WriteDotFile(bytes, grid);
    bool ok = ReplaceFile(names.dotPath, bytes, error, options);
    if (ok) {
        bytes.clear();
        WriteCArrayExport(bytes, grid, names.exportPath);
        ok = ReplaceFile(names.exportPath, bytes, error, options);
    }
    std::string syncError;
    if (!folders.SyncAll(syncError) && ok) {
        error = syncError;
        ok = false;
    }
    if (!ok) {
        errors.ReportError(error);
        return CommandResult::Failed;
    }
    return CommandResult::Done;
}

} // namespace vexa
