/*
 * Carries out an editor's commands on its glyph: loading, saving, paging through a folder, undo,
 * colours, transforms, the clipboard and the onion skin. Commands that change dots first end any
 * open gesture. They then either work on the lifted selection through onSelection, or drop it and
 * run inside a single history step, after which the view is brought up to date. Loading and saving
 * each have one shared routine, and the callers differ in the chooser that supplies the name.
 * Outcomes are kept in m_result, from which StatusLine makes its text.
 */
#include "edit/edit_session.h"

#include "edit/editor_commands.h"

#include "files/dot_file.h"
#include "files/file_errors.h"
#include "files/folder_pages.h"
#include "files/names.h"
#include "grid/glyph_transforms.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vexa {

namespace {

/// Passes on what another chooser answers, and keeps it.
struct RememberingChooser : FileChooser {
    explicit RememberingChooser(FileChooser &chooser)
        : m_chooser(chooser)
    {
    }
    // Kept even if the command then fails, so load can still name the file it tried; it stays
    // empty after a cancel.
    std::optional<std::string> ChooseFile() override { return chosen = m_chooser.ChooseFile(); }
    std::optional<std::string> chosen;

private:
    // Only referred to, so the chooser must outlive this wrapper. In load and save the wrapper is
    // a local, which ensures that.
    FileChooser &m_chooser;
};

/// Answers with one name, without a dialog.
struct FixedChooser : FileChooser {
    explicit FixedChooser(std::string name)
        : m_name(std::move(name))
    {
    }
    std::optional<std::string> ChooseFile() override { return m_name; }

private:
    std::string m_name;
};

/// One undo step around a change of the dots, however the change ends.
class HistoryStep
{
public:
    // Begin runs here and End in the destructor, so a return or an exception in between still
    // closes the step. Any gesture must be finished before one of these is made, or its open step
    // would overlap this one.
    HistoryStep(EditHistory &history, const DotGrid &grid, const char *what)
        : m_history(history)
        , m_grid(grid)
        , m_what(what)
    {
        m_history.Begin(m_grid);
    }
    ~HistoryStep() { m_history.End(m_grid, m_what); }
    // A copy would call End a second time for the same Begin.
    HistoryStep(const HistoryStep &) = delete;
    HistoryStep &operator=(const HistoryStep &) = delete;

private:
    EditHistory &m_history;
    const DotGrid &m_grid;
    // Held as a bare pointer until the destructor runs; callers pass string literals.
    const char *m_what;
};

std::string shownName(const std::string &path)
{
    return TerminalSafe(fileNameOf(path));
}

} // namespace

// Replaces both texts together, so the detail of an earlier failure does not linger beside a new
// result.
void EditSession::said(std::string result, std::string detail)
{
    m_result = std::move(result);
    m_detail = std::move(detail);
}

// Empty until a command has said something. Afterwards it reads, for example, "a.L16 (changed) —
// Drew the grid again".
std::string EditSession::StatusLine() const
{
    if (m_result.empty())
        return {};
    const std::string file = CurrentName().empty() ? "No file yet" : shownName(CurrentName());
    return file + (HasUnsavedChanges() ? " (changed)" : "") + " \u2014 " + m_result;
}

// m_grid and m_history are taken from m_document, and m_view is built on m_grid. Members are built
// in the order the class declares them, whatever the order here, so that declaration order must be
// kept.
EditSession::EditSession(
    const BuildConfig &build, GridCanvas &canvas, const SessionServices &services)
    : m_build(build)
    , m_services(services)
    , m_document(build.GridSize)
    , m_grid(m_document.grid())
    , m_history(m_document.history())
    , m_view(m_grid, canvas, *services.beeper)
{
}

// The shared part of Load and Open. It does not ask about unsaved changes; that is left to the
// callers.
CommandResult EditSession::load(FileChooser &chooser)
{
    FinishStroke();
    DropSelection();
    // Lives until the function returns, so the step also spans the change of file made by Become.
    HistoryStep step(m_history, m_grid, "a load");
    RememberingChooser remembering(chooser);
    const CommandResult result = LoadCommand(m_grid, remembering, *m_services.errors);
    // Noted for failed loads too: Page starts from this name when no file is open.
    if (remembering.chosen)
        m_attempted = *remembering.chosen;
    // A cancelled load is redrawn as well; only a failed one leaves the view alone.
    if (result != CommandResult::Failed)
        m_view.RedrawGrid();
    if (result == CommandResult::Done) {
        // Undoing the load gives back the file that was open, as it stood.
        m_document.Become(*remembering.chosen);
        // Paging does not count as choosing a file, so m_chosen keeps the last one opened or saved
        // on purpose.
        if (!m_paging)
            m_chosen = CurrentName();
        readNeighbours();
        said("Loaded " + shownName(CurrentName()));
    } else {
        said(result == CommandResult::Cancelled
                ? "Load cancelled"
                : "Could not load " + shownName(*remembering.chosen));
    }
    return result;
}

CommandResult EditSession::Load()
{
    FinishStroke();
    if (!MayDiscard("opening another glyph")) {
        said("Load cancelled");
        return CommandResult::Cancelled;
    }
    return load(*m_services.openChooser);
}

// Replaces the open glyph without asking. A caller that must protect changes calls MayDiscard
// first, as Page does.
CommandResult EditSession::Open(const std::string &path)
{
    FixedChooser chooser(path);
    return load(chooser);
}

// One chosen name yields two files, the dot file and the C array, with both names derived by
// DeriveSaveNames. The dot file becomes the current file, even if the name was chosen in another
// form.
CommandResult EditSession::save(FileChooser &chooser)
{
    FinishStroke();
    RememberingChooser remembering(chooser);
    const CommandResult result
        = SaveCommand(m_grid, m_build, remembering, *m_services.pump, *m_services.errors);
    if (result != CommandResult::Failed)
        m_view.RedrawGrid();
    if (result == CommandResult::Done) {
        const SaveNames names = DeriveSaveNames(*remembering.chosen, m_build);
        m_document.Saved(names.dotPath);
        m_chosen = names.dotPath;
        readNeighbours();
        // Within this block the name means the message; the return at the end gives back the
        // command's result.
        std::string result
            = "Saved " + shownName(names.dotPath) + " and " + shownName(names.exportPath);
        // What the C array loses, said now that it has been written as it always was.
        int uncoded = 0;
        // The negation counts 1 for a dot whose colour has no name and 0 for any other.
        for (int c = 0; c < m_grid.GridSize; ++c)
            for (int r = 0; r < m_grid.GridSize; ++r)
                uncoded += !ColorName(m_grid.Dots[c][r]);
        if (uncoded)
            result += "; " + std::to_string(uncoded) + (uncoded == 1 ? " dot" : " dots")
                + " of no coded colour went into the C array as 0";
        const std::string array = ArrayName(names.exportPath);
        // An empty answer means the name can be used as it is.
        if (!identifierProblem(array).empty())
            result += "; the array's name " + TerminalSafe(array)
                + " is no C identifier, so the C "
                  "array will not compile as it is";
        said(result);
    } else {
        said(result == CommandResult::Cancelled ? "Save cancelled" : "Could not save the glyph");
    }
    return result;
}

CommandResult EditSession::Save()
{
    return save(*m_services.saveChooser);
}

CommandResult EditSession::SaveToCurrent()
{
    // A glyph without a file has nowhere to go yet, so the dialog is opened instead.
    if (CurrentName().empty())
        return Save();
    FixedChooser chooser(CurrentName());
    return save(chooser);
}

// True means the caller may replace the glyph. Choosing to save is enough only if the save is
// really done; a cancelled dialog or a failed write holds the action back just as Cancel does.
bool EditSession::MayDiscard(const std::string &action)
{
    if (!HasUnsavedChanges())
        return true;
    const std::string question
        = (CurrentName().empty() ? std::string("The glyph") : shownName(CurrentName()))
        + " has changes. Save them before " + action + "?";
    switch (m_services.askDiscard(question)) {
    case CloseChoice::Discard: return true;
    case CloseChoice::Save: return SaveToCurrent() == CommandResult::Done;
    case CloseChoice::Cancel: break;
    }
    return false;
}

// Finds the target first, asks about changes second and opens last. Trying the files beforehand
// means the user is not asked to give up changes when there is nothing to page to.
void EditSession::Page(int step)
{
    FinishStroke();
    // The next entry that loads: a folder, a pipe, a link loop or a file of the wrong size on the
    // way is passed over, and said once, so that it never bars the files after it.
    // From the current file, or else from the last one a load tried (a file named on the
    // command line that could not be loaded still says which folder to page through).
    // With neither, the folder remembered from the last run: from its first glyph or its last.
    const std::string &from = CurrentName().empty() ? m_attempted : CurrentName();
    std::optional<std::string> next = !from.empty() ? m_pages.Neighbour(from, m_build, step)
        : !m_pagingFolder.empty()                   ? m_pages.End(m_pagingFolder, m_build, step)
                                                    : std::nullopt;
    // Files are tried in this separate grid, so the glyph being edited is untouched until one is
    // known to load.
    DotGrid probe(m_grid.GridSize);
    std::vector<std::string> skipped;
    std::string firstReason;
    // Ends either at the first file that loads or with next empty at the end of the folder.
    for (; next; next = m_pages.Neighbour(*next, m_build, step)) {
        std::string error;
        if (LoadDotFile(*next, probe, error))
            break;
        skipped.push_back(TerminalSafe(fileNameOf(*next)));
        // Only the first file's reason is kept, as the detail of the message.
        if (firstReason.empty())
            firstReason = error;
    }
    std::string skippedText;
    if (!skipped.empty()) {
        skippedText = "skipped ";
        // Names three files at most: five skipped files read "skipped a, b, c and 2 more, which
        // cannot be loaded".
        for (std::size_t i = 0; i < skipped.size() && i < 3; ++i)
            skippedText += (i ? ", " : "") + skipped[i];
        if (skipped.size() > 3)
            skippedText += " and " + std::to_string(skipped.size() - 3) + " more";
        skippedText += ", which cannot be loaded";
    }
    if (!next) {
        m_services.beeper->Beep();
        said(skippedText.empty() ? std::string(step > 0 ? "No next glyph in the folder"
                                                        : "No glyph before this one in the folder")
                                 : "S" + skippedText.substr(1),
            firstReason);
        return;
    }
    if (!MayDiscard(step > 0 ? "opening the next glyph" : "opening the previous glyph"))
        return;
    // Set only around Open, so that load leaves m_chosen as it is.
    m_paging = true;
    const CommandResult opened = Open(*next);
    m_paging = false;
    if (opened != CommandResult::Done)
        return;
    // Where the page stands in the folder: "Loaded b.L16, 12 of 1000".
    if (const auto place = m_pages.PlaceOf(CurrentName(), m_build))
        m_result += ", " + std::to_string(place->at) + " of " + std::to_string(place->of);
    // The load has already put its message in m_result, so the note on skipped files is added to
    // it.
    if (!skippedText.empty())
        said(m_result + "; " + skippedText, firstReason);
}

void EditSession::RequestClose()
{
    FinishStroke();
    // The host supplies the window actions and may leave them unset; the command then has no
    // effect beyond ending the gesture. The four commands below work the same way.
    if (m_services.closeWindow)
        m_services.closeWindow();
}

void EditSession::ShowKeys()
{
    FinishStroke();
    if (m_services.showKeys)
        m_services.showKeys(KeyList());
}

void EditSession::ShowPreview()
{
    FinishStroke();
    if (m_services.showPreview)
        m_services.showPreview();
}

void EditSession::ShowTextLine()
{
    FinishStroke();
    if (m_services.showTextLine)
        m_services.showTextLine();
}

void EditSession::ShowRecent()
{
    FinishStroke();
    if (m_services.showRecent)
        m_services.showRecent();
}

void EditSession::Flash()
{
    FinishStroke();
    DropSelection();
    HistoryStep step(m_history, m_grid, "Flash");
    FlashCommand(m_grid, m_view);
    said("Filled the glyph with the base colour");
}

void EditSession::ChooseDrawColor()
{
    const TColor before = m_grid.DrawColor;
    ColorCommand(m_grid, *m_services.colorChooser, *m_services.beeper);
    // The outcome is read from the grid. An unchanged colour is reported as staying, except black,
    // which is announced as the drawing colour either way.
    said(m_grid.DrawColor == before && before != clBlack
            ? "The drawing colour stays " + ColorDescription(before)
            : "Drawing colour " + ColorDescription(m_grid.DrawColor));
}

void EditSession::ChooseBaseColor()
{
    FinishStroke();
    DropSelection();
    HistoryStep step(m_history, m_grid, "BaseColor");
    if (BaseColorCommand(m_grid, *m_services.colorChooser, *m_services.beeper, m_view))
        said("Base colour " + ColorDescription(m_grid.BaseColor));
    else
        said("BaseColor cancelled; the base colour stays " + ColorDescription(m_grid.BaseColor));
}

// Only paints the dots again and changes none, so it needs no history step and leaves an open
// gesture running.
void EditSession::ReWrite()
{
    m_view.ReWrite(m_build.ReWriteBeeps);
    said("Drew the grid again");
}

void EditSession::Undo()
{
    travel(true);
}

void EditSession::Redo()
{
    travel(false);
}

// Finishing the gesture first makes it the newest step, and so the one that Undo takes back. The
// selection has to go as well: m_under and m_lift describe the glyph before the step, and the next
// stamp would write those old dots back over the result.
void EditSession::travel(bool back)
{
    FinishStroke();
    DropSelection();
    // Still null after Travel when there was no step to take.
    const char *what = nullptr;
    const Cells cells = m_document.Travel(back, what);
    if (m_view.GridShown) // before the first tick, the tick draws the grid
        m_view.PaintCells(cells);
    if (what)
        said(std::string(back ? "Undid " : "Redid ") + what);
    else
        said(back ? "Nothing to undo" : "Nothing to redo");
}

// The shared path for commands on the whole glyph. The change passed in touches only the data;
// history, redrawing and the message are handled here.
template <typename Change>
void EditSession::change(const char *what, const std::string &result, Change c)
{
    FinishStroke();
    DropSelection();
    {
        // The inner block closes the step before the grid is redrawn and the result is said.
        HistoryStep step(m_history, m_grid, what);
        c();
    }
    if (m_view.GridShown)
        m_view.RedrawGrid();
    said(result);
}

void EditSession::New()
{
    FinishStroke();
    if (!MayDiscard("starting a new glyph"))
        return;
    change("a new glyph", "New glyph of the base colour", [&] {
        m_grid.FillWithBase();
        // Inside the step, as in load, so undoing New gives back the file as well as its dots.
        m_document.Become(std::string());
    });
}

// With a selection the same keys move only that. For the message a sideways step takes precedence
// over a vertical one.
void EditSession::Shift(int dx, int dy)
{
    if (m_selection) {
        MoveSelection(dx, dy);
        return;
    }
    const char *way = dx < 0 ? "left" : dx > 0 ? "right" : dy < 0 ? "up" : "down";
    change("a shift", std::string("Shifted the glyph ") + way, [&] { ShiftDots(m_grid, dx, dy); });
}

void EditSession::FlipHorizontally()
{
    if (onSelection("a flip", "Flipped the selection left to right",
            [](std::vector<TColor> &dots, CellBox &box) {
                // Row r occupies w dots from r * w on, and reversing each row by itself mirrors
                // the box.
                for (int r = 0; r < box.h; ++r)
                    std::reverse(dots.begin() + r * box.w, dots.begin() + (r + 1) * box.w);
            }))
        return;
    // The qualifier is needed because the method hides the free function of the same name.
    change("a flip", "Flipped the glyph left to right", [&] { vexa::FlipHorizontally(m_grid); });
}

void EditSession::FlipVertically()
{
    if (onSelection("a flip", "Flipped the selection top to bottom",
            [](std::vector<TColor> &dots, CellBox &box) {
                // Swaps rows from the outside in and goes only halfway, since going on would swap
                // them back. With 5 rows, 0 trades with 4 and 1 with 3, and row 2 stays.
                for (int r = 0; r < box.h / 2; ++r)
                    std::swap_ranges(dots.begin() + r * box.w, dots.begin() + (r + 1) * box.w,
                        dots.begin() + (box.h - 1 - r) * box.w);
            }))
        return;
    change("a flip", "Flipped the glyph top to bottom", [&] { vexa::FlipVertically(m_grid); });
}

void EditSession::Rotate(bool clockwise)
{
    if (onSelection("a rotation",
            clockwise ? "Turned the selection clockwise" : "Turned the selection anticlockwise",
            [clockwise](std::vector<TColor> &dots, CellBox &box) {
                // The selection keeps its top left corner; its width and height trade places.
                std::vector<TColor> turned(dots.size());
                for (int r = 0; r < box.h; ++r)
                    for (int c = 0; c < box.w; ++c) {
                        // The turned box is h wide, so its rows are h dots apart. In a box 3 wide
                        // and 2 high, the top left dot turned clockwise gets nc = 1 and nr = 0:
                        // index 1, the new top right.
                        const int nc = clockwise ? box.h - 1 - r : r;
                        const int nr = clockwise ? c : box.w - 1 - c;
                        turned[std::size_t(nr * box.h + nc)] = dots[std::size_t(r * box.w + c)];
                    }
                dots = std::move(turned);
                std::swap(box.w, box.h);
            }))
        return;
    change("a rotation",
        clockwise ? "Turned the glyph clockwise" : "Turned the glyph anticlockwise",
        [&] { RotateQuarter(m_grid, clockwise); });
}

void EditSession::SwapColors()
{
    // Taken by value for the selection's pass. Each dot is judged once by its old colour, so one
    // that has just become b is not turned back to a.
    const TColor a = m_grid.DrawColor, b = m_grid.BaseColor;
    if (onSelection("a colour swap", "Swapped the drawing and the base colour in the selection",
            [a, b](std::vector<TColor> &dots, CellBox &) {
                for (TColor &dot : dots)
                    dot = dot == a ? b : dot == b ? a : dot;
            }))
        return;
    change("a colour swap", "Swapped the drawing and the base colour in the glyph",
        [&] { vexa::SwapColors(m_grid, m_grid.DrawColor, m_grid.BaseColor); });
}

void EditSession::Copy()
{
    FinishStroke();
    if (m_selection) {
        // Lifting only reads the glyph into m_lift. A selection hanging over the edge is therefore
        // copied whole, including the dots out of sight.
        liftSelection();
        std::vector<std::uint32_t> pixels;
        for (TColor dot : m_lift)
            pixels.push_back(rgbValue(dot));
        m_services.clipboard->PutPicture(
            m_selection->w, m_selection->h, pixels, rgbValue(m_grid.BaseColor));
        said("Copied the selection, a picture of " + std::to_string(m_selection->w) + "\u00D7"
            + std::to_string(m_selection->h) + " dots");
        return;
    }
    std::string dots;
    WriteDotFile(dots, m_grid);
    std::vector<std::uint32_t> pixels;
    // The picture goes row by row while Dots is indexed by column first, which is why r is the
    // outer loop.
    for (int r = 0; r < m_grid.GridSize; ++r)
        for (int c = 0; c < m_grid.GridSize; ++c)
            pixels.push_back(rgbValue(m_grid.Dots[c][r]));
    m_services.clipboard->Put(m_grid.GridSize, dots, pixels, rgbValue(m_grid.BaseColor));
    said("Copied the glyph, as a glyph and as a picture");
}

// Tries three forms in order: a glyph of this size, a picture of exactly this size, and a smaller
// picture, which becomes a selection. Anything else is reported and changes nothing. The first two
// are read into a separate grid and reach the glyph through change at the end.
void EditSession::Paste(bool transparent)
{
    FinishStroke();
    const ClipboardContent clip = m_services.clipboard->Get();
    // What a transparent paste leaves out: the picture's base colour, or this glyph's.
    const std::optional<TColor> clear = transparent
        ? std::optional<TColor>(clip.base ? rgbColor(int(*clip.base >> 16 & 0xFF),
                                    int(*clip.base >> 8 & 0xFF), int(*clip.base & 0xFF))
                                          : m_grid.BaseColor)
        : std::nullopt;
    const int n = m_grid.GridSize;
    DotGrid pasted(n);
    // The loops below index pixels by width and height, so the count must match before the picture
    // is used. The product is taken in std::size_t, where large sizes do not overflow an int.
    const bool picture = clip.width > 0 && clip.height > 0
        && clip.pixels.size() == std::size_t(clip.width) * std::size_t(clip.height);
    // ReadDotFile gets a bare pointer without a length, so the size is checked here first.
    if (clip.glyphSize == n && clip.dots.size() == DotFileSize(n)) {
        ReadDotFile(reinterpret_cast<const unsigned char *>(clip.dots.data()), pasted);
    } else if (picture && clip.width == n && clip.height == n) {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const std::uint32_t rgb = clip.pixels[std::size_t(r * n + c)];
                pasted.Dots[c][r] = rgbColor(int(rgb >> 16), int(rgb >> 8), int(rgb));
            }
    } else if (picture && clip.width <= n && clip.height <= n) {
        // A smaller picture (part of a glyph, or a smaller glyph) comes in as a selection, at
        // the keyboard cursor or the top left, to be moved where it belongs.
        DropSelection();
        {
            HistoryStep step(m_history, m_grid, "a paste");
            const Cell at = m_keyCursor.value_or(Cell {0, 0});
            // Pulled back so that the picture fits: 8 dots wide at column 30 of a 32 grid starts
            // at column 24.
            m_selection = CellBox {std::min(at.c, n - clip.width), std::min(at.r, n - clip.height),
                clip.width, clip.height};
            // The glyph as it stands, without a hole in it, because these dots come from the
            // clipboard and were not lifted out of it.
            m_under = m_grid.Dots;
            m_lift.clear();
            for (std::uint32_t rgb : clip.pixels)
                m_lift.push_back(rgbColor(int(rgb >> 16), int(rgb >> 8), int(rgb)));
            // Marks the dots as already lifted; otherwise the first move would replace them with
            // what lies in the box.
            m_lifted = true;
            m_transparent = clear;
            // With this tool, the next press inside the box drags it.
            m_tool = DrawTool::Select;
            stampSelection();
        }
        if (m_view.GridShown)
            m_view.RedrawGrid();
        said("Pasted a picture of " + std::to_string(clip.width) + "\u00D7"
            + std::to_string(clip.height) + " dots as a selection"
            + (clear ? ", its base colour clear" : "") + ": drag it, or move it with the arrows");
        return;
    } else {
        const std::string size = std::to_string(n);
        std::string message = "The clipboard holds ";
        // The glyph is named before the picture, so a clipboard holding both is described by its
        // glyph size.
        if (clip.glyphSize)
            message += "a " + std::to_string(clip.glyphSize) + "\u00D7"
                + std::to_string(clip.glyphSize) + " glyph; this " + size + "\u00D7" + size
                + " editor pastes a larger one only as " + "a picture of " + size + "\u00D7" + size
                + " pixels.";
        else if (clip.width > 0)
            message += "a picture of " + std::to_string(clip.width) + "\u00D7"
                + std::to_string(clip.height) + " pixels; a " + size + "\u00D7" + size
                + " glyph takes one of at most " + size + "\u00D7" + size + ".";
        else
            message += "no glyph and no picture.";
        m_services.errors->ReportError(message);
        said("Nothing pasted");
        return;
    }
    change("a paste",
        std::string(clip.glyphSize == n ? "Pasted a glyph" : "Pasted a picture")
            + (clear ? ", its base colour clear" : ""),
        [&] {
            // Dots of the clear colour leave the glyph's own dots showing. Without a clear colour
            // the comparison holds for each dot and the whole glyph is replaced.
            for (int c = 0; c < n; ++c)
                for (int r = 0; r < n; ++r)
                    if (pasted.Dots[c][r] != clear)
                        m_grid.Dots[c][r] = pasted.Dots[c][r];
        });
}

void EditSession::SetDrawColor(TColor color)
{
    m_grid.SetDrawColor(color);
    said("Drawing colour " + ColorDescription(color));
}

// Changes only the colour itself: dots in the old base colour keep it, no history step is made and
// the selection stays.
void EditSession::SetBaseColor(TColor color)
{
    m_grid.BaseColor = color;
    said("Base colour " + ColorDescription(color) + " (the glyph as it was)");
}

void EditSession::StepColor(bool base, int step)
{
    const TColor now = base ? m_grid.BaseColor : m_grid.DrawColor;
    const TColor *const begin = std::begin(kCodedColors), *const end = std::end(kCodedColors);
    const TColor *found = std::find(begin, end, now);
    const int count = int(end - begin);
    // The remainder of a negative number is negative in C++, so count is added and the remainder
    // taken again: in a list of 8, one step back from 0 gives 7. A colour outside the list enters
    // at the first entry going forward and at the last going back.
    const int at = found == end ? (step > 0 ? 0 : count - 1)
                                : ((int(found - begin) + step) % count + count) % count;
    if (base)
        SetBaseColor(kCodedColors[at]);
    else
        SetDrawColor(kCodedColors[at]);
}

void EditSession::ToggleOnionSkin()
{
    SetOnionSkin(!m_onion);
    said(m_onion ? "Onion skin on: the glyphs before and after this one, faintly"
                 : "Onion skin off");
}

// Makes no message, unlike the toggle. Turning it off also lets go of the glyphs that were read.
void EditSession::SetOnionSkin(bool on)
{
    m_onion = on;
    readNeighbours();
}

void EditSession::SetPagingFolder(const std::string &folder)
{
    m_pagingFolder = folder;
}

void EditSession::readNeighbours()
{
    m_previousGlyph.reset();
    m_nextGlyph.reset();
    const std::string &from = CurrentName();
    // Noted before the early return, so OnionDots can tell when the open file has changed since.
    m_neighboursOf = from;
    if (!m_onion || from.empty())
        return;
    for (const int step : {-1, 1}) {
        std::optional<std::string> next = m_pages.Neighbour(from, m_build, step);
        // The nearest that loads, as paging would open it; a few tries at most.
        for (int tries = 0; next && tries < 8;
             ++tries, next = m_pages.Neighbour(*next, m_build, step)) {
            // A fresh grid for each try, so a file that fails halfway leaves nothing in the next
            // one.
            DotGrid glyph(m_grid.GridSize);
            std::string error;
            if (LoadDotFile(*next, glyph, error)) {
                (step < 0 ? m_previousGlyph : m_nextGlyph).emplace(glyph);
                break;
            }
        }
    }
}

// Lists the dots of the two neighbouring glyphs to show faintly, those of the previous one first.
// The same cell can appear once for each neighbour.
std::vector<OnionDot> EditSession::OnionDots()
{
    std::vector<OnionDot> dots;
    if (!m_onion)
        return dots;
    // Another file since they were read (an undone load, New): its own neighbours.
    if (CurrentName() != m_neighboursOf)
        readNeighbours();
    const int n = m_grid.GridSize;
    for (const std::optional<DotGrid> *glyph : {&m_previousGlyph, &m_nextGlyph}) {
        if (!*glyph)
            continue;
        // Its background: the colour most of its dots have.
        std::map<TColor, int> counts;
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                ++counts[(**glyph).Dots[c][r]];
        // If two colours are equally frequent, the one with the lower value wins, as the map is
        // sorted and max_element returns the first largest.
        const TColor background
            = std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
                  return a.second < b.second;
              })->first;
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                const TColor dot = (**glyph).Dots[c][r];
                // Shown only where this glyph has its base colour, so that the skin does not cover
                // a drawn dot.
                if (dot != background && m_grid.Dots[c][r] == m_grid.BaseColor)
                    dots.push_back({{c, r}, dot, glyph == &m_previousGlyph});
            }
    }
    return dots;
}

// Trades the two current colours and leaves the dots alone, whereas SwapColors recolours the dots.
void EditSession::ExchangeColors()
{
    std::swap(m_grid.DrawColor, m_grid.BaseColor);
    said("Drawing colour " + ColorDescription(m_grid.DrawColor) + ", base colour "
        + ColorDescription(m_grid.BaseColor));
}

// The cell is not checked here, so it must lie inside the grid, as the clamped keyboard cursor in
// Arrow does.
std::string EditSession::DotDescription(Cell cell) const
{
    return "Column " + std::to_string(cell.c) + ", row " + std::to_string(cell.r) + ": "
        + ColorDescription(m_grid.at(cell));
}

} // namespace vexa
