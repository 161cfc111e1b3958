/*
 * Describes one build's window as plain data: controls, fonts, tab order, file filters, timer
 * interval and swatches. The table is built on the first call and shared read-only by later ones,
 * so changing a position here is enough to move a control.
 */
#include "window/form_layout.h"

namespace vexa {

namespace {
// Also the font of each control written with an empty {}, whose null family falls back to the
// window's font.
constexpr const char kPGothic[] = "ＭＳ Ｐゴシック";
constexpr const char kGothic[] = "ＭＳ ゴシック";
} // namespace

// The reference stays valid until the program exits. Room is kept by hand: sixteen palette colours
// in 2 columns make 8 rows, ending at 44 + 7 * 22 + 20 = 218, above the buttons at 224.
const FormLayout &vexa16Layout()
{
    using K = ControlKind;
    // A table, laid out by hand.
    // clang-format off
    static const FormLayout layout{
        "VEXA16 ",
        194, 177,         // position
        401, 327,         // outer frame
        385, 289,         // client area
        clSilver,
        {kPGothic, 12, clWindowText, false},
        {
            {"Label1", K::Label, 24, 24, 0, 0, "", {}},
            {"Label2", K::Label, 18, 8, 0, 0, "Tavolin Ⅰ  ", {kPGothic, 15, clBlue}},
            {"Label3", K::Label, 6, 269, 0, 0, "First choose a colour with Color, then click or drag.",
             {kPGothic, 12, clBlue, true}},
            {"Label4", K::Label, 264, 8, 0, 0, "16×16 Dot", {kGothic, 15, clRed}},
            {"Label5", K::Label, 243, 158, 0, 0, "Memo", {kPGothic, 13, clGreen, true}},
            {"Button1", K::Button, 243, 58, 62, 26, "Load", {}, 0},
            {"Edit1", K::Edit, 243, 27, 49, 20, "Edit1", {}, 1},
            {"Button2", K::Button, 243, 90, 62, 26, "Save", {}, 2},
            {"Button3", K::Button, 243, 122, 62, 26, "Flash", {}, 3},
            {"Memo1", K::Memo, 243, 174, 100, 83, "", {kPGothic, 64, clBlack}, 4},
            {"Button4", K::Button, 21, 224, 60, 20, "Color", {}, 5},
            {"Button5", K::Button, 93, 224, 60, 20, "BaseColor", {}, 6},
            {"Button6", K::Button, 165, 224, 60, 20, "ReWrite", {}, 7},
        },
        {"Font File 16×16(*.L16)", "*.L16"},
        {"Font File16×16(*.L16)", "*.L16"},
        100,
        {315, 122, 26, 32}, // beside Flash
        {4, 44, 20, 22, 2}, // the palette, left of the grid
    };
    // clang-format on
    return layout;
}

} // namespace vexa
