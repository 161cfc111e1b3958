#pragma once

#include "grid/color.h"

#include <vector>

namespace vexa {

/// A stand-in for the Windows system colour of window text.
constexpr TColor clWindowText = 0xFF000008;

/// A font as the layout asks for it; a null family means the window's font.
struct FontSpec {
    const char *family = nullptr;
    int pixelSize = 0;
    TColor color = clWindowText;
    bool bold = false;
};

enum class ControlKind { Label, Button, Edit, Memo };

/// One control of the window: where it stands, what it shows, its font and place in the tab order.
struct ControlSpec {
    const char *name;
    ControlKind kind;
    int left, top, width, height; ///< labels size themselves: width and height 0
    const char *text;
    FontSpec font;
    int tabOrder = -1; ///< -1: not in the tab order
    int maxLength = 0; ///< memo only; 0 for no limit
};

/// A file dialog filter entry, written "description|pattern".
struct DialogFilter {
    const char *description;
    const char *pattern;
};

/// The whole window of one build, as data.
struct FormLayout {
    const char *caption;
    int left, top;
    int frameWidth, frameHeight; ///< the outer frame the layout was drawn for
    int clientWidth, clientHeight; ///< the client area that frame holds
    TColor color;
    FontSpec font;
    std::vector<ControlSpec> controls; ///< in creation order
    DialogFilter openFilter;
    DialogFilter saveFilter;
    int timerInterval; ///< milliseconds
    /// Where the drawing and the base colour are shown, in room the controls leave: the first
    /// swatch's corner, each swatch's side, and the step to the second.
    struct {
        int left, top, size, step;
    } swatches;
    /// The palette of the sixteen coded colours, in code order, row by row: the first swatch's
    /// corner, each one's side, the step between them and how many a row.
    struct {
        int left, top, size, step, columns;
    } palette;
};

const FormLayout &vexa32Layout();
const FormLayout &vexa16Layout();

} // namespace vexa
