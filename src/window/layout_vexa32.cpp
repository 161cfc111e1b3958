/*
 * Describes the larger window as plain data, in the same form as the 16-dot one, so the code that
 * builds a window can take either. A single static table is filled on the first call and handed
 * out by const reference after that.
 */
#include "window/form_layout.h"

namespace vexa {

namespace {
// The window's own font as well, so controls with an empty {} font depend on this name too.
constexpr const char kPGothic[] = "ＭＳ Ｐゴシック";
constexpr const char kGothic[] = "ＭＳ ゴシック";
} // namespace

// Entries stand in creation order, and tab order is the separate number after the font. Memo2
// alone goes on to set a length limit, 10. The palette's 4 columns end at 432 + 3 * 26 + 22 = 532,
// level with the right edge of Memo1, 432 + 100.
const FormLayout &vexa32Layout()
{
    using K = ControlKind;
    // A table, laid out by hand.
    // clang-format off
    static const FormLayout layout{
        "VEXA32",
        194, 177,         // position
        587, 493,         // outer frame
        571, 455,         // client area
        clSilver,
        {kPGothic, 12, clWindowText, false},
        {
            {"Label2", K::Label, 24, 8, 0, 0, "Tavolin Ⅰ ", {kPGothic, 15, clBlue}},
            {"Label3", K::Label, 6, 437, 0, 0,
             "First choose a drawing colour with Color, then click or drag over the dots.",
             {kPGothic, 12, clBlue, true}},
            {"Label4", K::Label, 213, 8, 0, 0, "32×32 Dot", {kGothic, 15, clRed}},
            {"Label5", K::Label, 432, 197, 0, 0, "Memo", {kPGothic, 13, clGreen, true}},
            {"Button1", K::Button, 432, 54, 62, 27, "Load", {}, 0},
            {"Edit1", K::Edit, 440, 14, 49, 20, "Edit1", {}, 1},
            {"Button2", K::Button, 432, 94, 62, 27, "Save", {}, 2},
            {"Button3", K::Button, 432, 134, 62, 27, "Flash", {}, 3},
            {"Memo1", K::Memo, 432, 219, 100, 83, "", {kPGothic, 64, clBlack}, 4},
            {"Button4", K::Button, 19, 397, 60, 26, "Color", {}, 5},
            {"Button5", K::Button, 90, 397, 60, 26, "BaseColor", {}, 6},
            {"Button6", K::Button, 160, 397, 60, 26, "ReWrite", {}, 7},
            {"Memo2", K::Memo, 230, 398, 104, 33, "", {kPGothic, 13, clWindowText}, 8, 10},
        },
        {"Font File 32×32(*.L32)", "*.L32"},
        {"Font File32×32(*.L32)", "*.L32"},
        100,
        {504, 134, 26, 32}, // beside Flash
        {432, 312, 22, 26, 4}, // the palette, under the memo
    };
    // clang-format on
    return layout;
}

} // namespace vexa
