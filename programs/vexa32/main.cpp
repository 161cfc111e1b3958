// The 32 × 32 editor.
#include "window/editor_app.h"

// Runs the shared editor with kVexa32 and its layout, returning its status.
int main(int argc, char **argv)
{
    return vexa::runEditor(argc, argv, vexa::kVexa32, vexa::vexa32Layout());
}
