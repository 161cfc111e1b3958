// vexa-glyph: loads neither libpng nor Qt, and hands the picture commands to the helpers.
#include "program.h"

namespace vexa::tool {

const Program &ThisProgram()
{
    static const Program program;
    return program;
}

} // namespace vexa::tool
