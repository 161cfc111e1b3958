// The 16 × 16 editor.
#include "window/editor_app.h"

// Runs the shared editor with kVexa16 and its layout, returning its status.
int main(int argc, char **argv)
{
    return vexa::runEditor(argc, argv, vexa::kVexa16, vexa::vexa16Layout());
}
